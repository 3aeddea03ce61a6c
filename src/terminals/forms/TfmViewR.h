#pragma once

#include "terminals/ReadingsView.h"
#include "ui/FunctionWindow.h"
#include "ui/WindowHost.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;

namespace kzm {

class DbGrid;

// The registration viewer ("Przeglądanie zarejestrowanych odczytów kart"): the readings of a
// period, narrowed to a unit, a meal or the cards of nobody, counted, browsed and printed.
class TfmViewR : public FunctionWindow {
    Q_OBJECT
public:
    TfmViewR(WindowHost& host, const QString& caption =
                                   QStringLiteral("Przeglądanie zarejestrowanych odczytów kart"));
    ~TfmViewR() override;

    ReadingsFilter filter() const;
    ReadingsView& view() { return view_; }
    void BitBtn2Click(); // show
    void BitBtn3Click(); // "Wydruk"
    const QString& countText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ReadingsView view_;
    QDateEdit* deOd_ = nullptr;
    QDateEdit* deDo_ = nullptr;
    QComboBox* cbJedn_ = nullptr;
    QButtonGroup* rgPosilki_ = nullptr;
    QCheckBox* cbNieznane_ = nullptr;
    QLabel* lbIle_ = nullptr;
    DbGrid* dbg_ = nullptr;
    QString countText_;
};

} // namespace kzm
