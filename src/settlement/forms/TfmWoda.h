#pragma once

#include "settlement/WodaList.h"
#include "ui/Actions.h"
#include "ui/FunctionWindow.h"

#include <QString>
#include <memory>

class QDateEdit;
class QPushButton;
class QWidget;

namespace kzm {

class DbGrid;
class UnitChooser;

// The drinks and water settlement of a month: the month's rows of one unit or all, settled
// again for the marked rows or created again for everybody, with the drinks the current person
// was given. The decisions are WodaList's; the window holds the widgets.
class TfmWoda : public FunctionWindow {
    Q_OBJECT
public:
    TfmWoda(WindowHost& host, const QString& caption = WodaList::title);

    WodaList& woda() { return *woda_; }
    QDate date() const;

    // The month of the day: its settlement date shown and the month opened.
    void chooseDate(const QDate& day);
    void step(int direction); // the month buttons: the next (1) or previous (-1) month, opened
    void BitBtn1Click();      // refresh: the month opened again
    void aRozlExecute();      // "Rozlicz"
    void BitBtn2Click();      // "Pokaż rozliczenia" / "Ukryj rozliczenia"
    void BitBtn4Click();      // "Powtórz tworzenie rozliczenia"

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTop();
    void buildGrids();
    void declareActions();
    void openData();
    void openList();
    void showDrinks();
    // The navigator: the first (-2), previous (-1), next (1) or last (2) row.
    void marksChanged();
    void present(const ListResult& r);

    std::unique_ptr<WodaList> woda_;
    std::unique_ptr<WodaDrinks> drinks_;
    ActionTable actions_;
    QDateEdit* deData_ = nullptr;
    UnitChooser* cbJedn_ = nullptr;
    QPushButton* btnPokaz_ = nullptr;
    DbGrid* dbg_ = nullptr;
    DbGrid* dbgNapoje_ = nullptr;
    QWidget* pnNapoje_ = nullptr;
};

} // namespace kzm
