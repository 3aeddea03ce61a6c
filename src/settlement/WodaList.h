#pragma once

#include "core/Work.h"
#include "lists/KeyMarks.h"
#include "lists/ListController.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kzm {

// The days a drinks settlement works with: the month's first day, the day before it (the
// previous month's closing day, whose balances carry over) and the settlement date, the month's
// last day.
struct WodaDays {
    QDate dtp;
    QDate dstp;
    QDate dtk;
};
WodaDays DaysOf(const QDate& settlementDate);
// The settlement date of the month of a day: its last day.
QDate SettlementDate(const QDate& day);

// The drinks given out to one person in the month, for the panel beside the settlement.
class WodaDrinks {
public:
    explicit WodaDrinks(Tdm& dm);
    ~WodaDrinks();
    WodaDrinks(const WodaDrinks&) = delete;
    WodaDrinks& operator=(const WodaDrinks&) = delete;

    // The person's drinks of the settlement date: "KOD", "ILOSC", "CENA", "WARTOSC".
    void open(const QDate& settlementDate, int nrOper);
    void close();
    fb::Query& query() { return q_; }

private:
    fb::Transaction tr_;
    fb::Query q_;
};

// The drinks and water settlement of a month: its rows (one a person below 6000) for one unit or
// all, their marks, and the runs of the settlement procedures. Every run sets the drinks' prices
// and shares of the settlement's month first, in the same transaction as the settlement it
// precedes, so a month is settled at its own prices whatever month another workstation or an
// earlier run priced; the drinks' price rows stay locked until the run commits, so two
// workstations settling at once take turns.
class WodaList : public ListController {
public:
    WodaList(Tdm& dm, Tdmu& dmu);

    const QDate& date() const { return date_; }
    // The settlement date: the last day of the month of the day given. Nothing is opened.
    void setDate(const QDate& day);
    // The month after (1) or before (-1), at its last day. Nothing is opened.
    void stepMonth(int direction);
    WodaDays days() const { return DaysOf(date_); }
    int unit() const { return unit_; }
    // -1 for every unit. Nothing is opened.
    void setUnit(int idjedn) { unit_ = idjedn; }

    // Opening the month: the month's prices set, every person below 6000 without a row for the
    // month given one, settled at once, the other rows following their persons' units; then the
    // list opened. A failure of the prices leaves the list closed ("Błąd w procedurze ustalania
    // cen"); a failure of the settlement is shown ("Błąd w procedurze PKZM_OPEN_WODA_1") and the
    // list opens with the rows that were there. Either failure leaves nothing of the run.
    ListResult openData(WorkProgress& progress = NoProgress());
    // The month's rows of the chosen unit, ordered by unit number and person; nothing is
    // computed. The marks go.
    bool openList();

    // "Rozlicz": the marked rows (the current row when none is) settled again from the current
    // plan and the month's prices, the opening balance taken from the previous month, all in one
    // transaction. Then the list re-opened on the row that was current and the marks cleared; on
    // an error nothing changed, the marks stay and "Błąd w procedurze PKZM_INIT_WODA0_1" is given.
    ListResult settle(WorkProgress& progress = NoProgress());
    // "Powtórz tworzenie rozliczenia": the month's rows thrown away and created again for
    // everybody at the month's prices, in one transaction; then the list opened. On an error
    // nothing changed and the list stays closed.
    ListResult recreate(WorkProgress& progress = NoProgress());
    // The question "Powtórz tworzenie rozliczenia" asks first.
    QString recreateQuestion() const;

    KeyMarks& marks() { return marks_; }
    // The person of the current row; -1 without one.
    int currentPerson() const;

    static const QString title; // "Rozliczenie napojów"

private:
    QString listSelect() const;
    void runPrices(fb::Transaction& tr);
    void runOpen(fb::Transaction& tr, int wskDel);
    // The month's prices, then PKZM_OPEN_WODA_1 with `wskDel`, in one transaction committed
    // together; the list closed. The name of the procedure that failed, empty when both ran.
    QString create(int wskDel, WorkProgress& progress);

    QDate date_;
    int unit_ = -1;
    KeyMarks marks_;
};

} // namespace kzm
