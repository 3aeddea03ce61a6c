#pragma once

#include "planning/PlanImport.h"
#include "ui/Actions.h"
#include "ui/FunctionWindow.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLineEdit;
class QProgressBar;

namespace kzm {

class DbGrid;

// The import of plan data: a text file read into the staging table, its days, the units of a
// day and their event types shown, and the marked units of the day applied to the plan. The
// decisions are PlanImport's; the window holds the widgets. While it is open the data hub's
// button column is hidden.
class TfmImp : public FunctionWindow {
    Q_OBJECT
public:
    TfmImp(WindowHost& host, const QString& caption = QStringLiteral("Import"));
    ~TfmImp() override;

    PlanImport& import() { return *import_; }
    ImportLists& lists() { return *lists_; }

    void btnFileClick();        // the file choice beside the file field
    void btnWczytajClick();     // "Wczytaj plik źródłowy"
    void btnImportujClick();    // "Importuj"
    void btnNieustaloneClick(); // "Nieustalone"
    // The units list's menu.
    void markAll();
    void unmarkAll();
    void invertMarks();
    // A click on a unit's mark box.
    void toggleMark(int row);

    // The last message shown in the confirmation dialog, line by line.
    const QStringList& lastMessage() const { return lastMessage_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTop();
    QWidget* buildLists();
    void say(const QStringList& lines);
    void dayChosen();
    void unitChosen();
    void refreshUnits(int keep);
    void storeFileName(const QString& name);

    std::unique_ptr<PlanImport> import_;
    std::unique_ptr<ImportLists> lists_;
    ActionTable actions_;
    QLineEdit* eFile_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    DbGrid* dbgDni_ = nullptr;
    DbGrid* dbgJedn_ = nullptr;
    DbGrid* dbgZdarz_ = nullptr;
    QStringList lastMessage_;
};

} // namespace kzm
