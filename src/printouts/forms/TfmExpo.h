#pragma once

#include "printouts/StateExport.h"
#include "ui/FunctionWindow.h"
#include "ui/WindowHost.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace kzm {

// The state export ("Eksport danych z kartoteki osobowej"): the persons of the ticked units on
// a day, with the ticked columns in the chosen order, into a workbook or as a printed list. It
// opens over the persons window, which waits until it is closed; its choices are kept in
// KZM.ini for the next opening.
class TfmExpo : public FunctionWindow {
    Q_OBJECT
public:
    explicit TfmExpo(WindowHost& host);
    ~TfmExpo() override;

    // Opens the window modally over `over`.
    static TfmExpo* Pokaz(WindowHost& host, QWidget* over);

    // The choice "Wykonaj" runs with.
    printouts::ExportChoice choice() const;
    void BitBtn1Click(); // "Wykonaj"
    // Ticks all units (1), none (0) or inverts the ticks (-1): the unit list's menu.
    void tickUnits(int how);
    // The message of the last run ("Brak danych", "Powstał plik …"), for the tests.
    const QString& lastMessage() const { return lastMessage_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuildSorts();
    void sortChosen(int index);
    void showForm();
    printouts::ExportState state() const;
    QString fileOf(const QString& name) const;
    void say(const QString& text, bool warning);

    QListWidget* lbPola_ = nullptr;
    QListWidget* lbJedn_ = nullptr;
    QDateEdit* deDzien_ = nullptr;
    QGroupBox* rgSort_ = nullptr;
    QButtonGroup* sort_ = nullptr;
    QGroupBox* rgForma_ = nullptr;
    QButtonGroup* forma_ = nullptr;
    QLineEdit* edTytul_ = nullptr;
    QWidget* pnlPlik_ = nullptr;
    QLineEdit* edPlik_ = nullptr;
    std::vector<printouts::ExportSort> sorts_;
    QString sortCaption_; // the choice in force, empty for none
    QString lastMessage_;
};

} // namespace kzm
