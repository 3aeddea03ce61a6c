/*
 * Runs and shows the monthly drinks settlement. WodaList builds the month's list query from its
 * date and unit. Its create, settle and recreate each run PKZM_INIT_CENY_NAP and then one
 * settlement procedure, inside RunLocked under the lock row "WODA". Each turns a database error
 * into a ListResult with the message of the step that failed and writes the error to the session's
 * history. WodaDrinks keeps its own transaction and query for one person's drinks. Every date is
 * brought to the last day of its month, and DaysOf derives the other two days from it.
 */
#include "settlement/WodaList.h"

#include "core/Dates.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "settlement/WorkLock.h"

namespace kzm {

namespace {

const QString pricesFailed = QStringLiteral("Błąd w procedurze ustalania cen");
const QString pricesFailedAgain =
    QStringLiteral("Błąd w procedurze ustalania cen PKZM_INIT_CENY_NAP");
const QString openFailed = QStringLiteral("Błąd w procedurze PKZM_OPEN_WODA_1");
const QString settleFailed = QStringLiteral("Błąd w procedurze PKZM_INIT_WODA0_1");

} // namespace

const QString WodaList::title = QStringLiteral("Rozliczenie napojów");

// For a settlement date of the 31st, dtp is the 1st of the same month and dstp, one day earlier,
// the last day of the month before; the brace order follows the fields dtp, dstp, dtk.
WodaDays DaysOf(const QDate& settlementDate) {
    const QDate dtp = FirstOfMonth(settlementDate);
    return {dtp, dtp.addDays(-1), settlementDate};
}

// Adds the days left in the month: the 12th of a 30-day month gives 12 + (30 − 12), the 30th. An
// invalid date comes back unchanged.
QDate SettlementDate(const QDate& day) {
    return day.isValid() ? day.addDays(day.daysInMonth() - day.day()) : day;
}

// ---- the drinks of a person

WodaDrinks::WodaDrinks(Tdm& dm) : tr_(dm.IBBaza), q_(tr_) {
    q_.setSql(QStringLiteral(
        "select n.kod,r.ILOSC,r.CENA,r.WARTOSC from kzm_rzlwoda r left join kzm_napoje n on "
        "r.idnapoj=n.id where data=:data and nr_oper=:nr_oper order by n.kod"));
}

WodaDrinks::~WodaDrinks() {
    close();
}

void WodaDrinks::open(const QDate& settlementDate, int nrOper) {
    // Closing and rolling back first ends any earlier read, so each open reads the data as it is
    // now; all rows are then fetched at once.
    q_.close();
    tr_.rollbackQuietly();
    q_.setParam(QStringLiteral("data"), settlementDate);
    q_.setParam(QStringLiteral("nr_oper"), nrOper);
    q_.open();
    q_.fetchAll();
}

void WodaDrinks::close() {
    q_.close();
    tr_.rollbackQuietly();
}

// ---- the settlement

WodaList::WodaList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, QString(), QStringLiteral("ID"), 0),
      date_(SettlementDate(QDate::currentDate())), marks_(query(), QStringLiteral("ID")) {}

void WodaList::setDate(const QDate& day) {
    if (day.isValid())
        date_ = SettlementDate(day);
}

void WodaList::stepMonth(int direction) {
    // Steps from the 1st, then takes the last day again: from the 30th of a 30-day month, +1 gives
    // the 1st of the next month and then its 31st.
    date_ = SettlementDate(FirstOfMonth(date_).addMonths(direction));
}

QString WodaList::listSelect() const {
    QString sql =
        QStringLiteral(
            "select w.id, s.skrot, j.numer,w.nr_oper, k.nazwisko, w.stp, w.do_rozl, w.stk from "
            "kzm_rwoda w left join kzm_kart k on w.nr_oper=k.nr_oper left join kzm_stopnie s on "
            "s.id=k.idstopien left join kzm_jednostki j on j.id=w.idjedn where data=") +
        SqlDate(date_);
    if (unit_ != -1)
        sql += QStringLiteral(" and w.idJedn=") + SqlInt(unit_);
    // The left join to kzm_kart gives a null nr_oper for rows without a card; these and numbers
    // from 6000 up are left out. "order by 3,4" sorts on the unit number, then the person's
    // number.
    return sql + QStringLiteral(" and not k.nr_oper is null and k.nr_oper<6000 order by 3,4");
}

bool WodaList::openList() {
    marks_.clear();
    setSelect(listSelect());
    return open();
}

int WodaList::currentPerson() const {
    if (!hasRows())
        return -1;
    return query().fieldByName(QStringLiteral("NR_OPER")).asInteger();
}

void WodaList::runPrices(fb::Transaction& tr) {
    fb::Query q(tr);
    q.setSql(QStringLiteral("execute procedure PKZM_INIT_CENY_NAP :Dtk"));
    q.setParam(QStringLiteral("Dtk"), date_);
    q.execSql();
}

void WodaList::runOpen(fb::Transaction& tr, int wskDel) {
    const WodaDays d = days();
    fb::Query q(tr);
    q.setSql(QStringLiteral("execute procedure PKZM_OPEN_WODA_1 :Dstp, :Dtp, :Dtk, :wskDel"));
    q.setParam(QStringLiteral("Dstp"), d.dstp);
    q.setParam(QStringLiteral("Dtp"), d.dtp);
    q.setParam(QStringLiteral("Dtk"), d.dtk);
    q.setParam(QStringLiteral("wskDel"), wskDel);
    q.execSql();
}

QString WodaList::create(int wskDel, WorkProgress& progress) {
    // The list is closed and the marks dropped before the run, so nothing stays shown from rows
    // the procedures replace; create leaves the list closed.
    ListController::close();
    marks_.clear();
    Session& s = dm().session();
    BusyCursor busy(s);
    fb::Transaction& tr = writeTransaction();
    QString procedure;
    try {
        // RunLocked may run this body again after a lock conflict, so each step sets its procedure
        // name and progress anew; the name tells the catch which procedure raised the error.
        RunLocked(tr, QStringLiteral("WODA"), [&] {
            procedure = QStringLiteral("PKZM_INIT_CENY_NAP");
            progress.step(QStringLiteral("Ustalanie cen napojów"));
            progress.progress(0, 2);
            runPrices(tr);
            procedure = QStringLiteral("PKZM_OPEN_WODA_1");
            progress.step(QStringLiteral("Tworzenie rozliczenia napojów"));
            progress.progress(1, 2);
            runOpen(tr, wskDel);
        });
        progress.progress(2, 2);
    } catch (const fb::Error& e) {
        // The name is empty only when the error came before the prices ran, while the lock was
        // being taken; it is then reported as the prices' failure.
        if (procedure.isEmpty())
            procedure = QStringLiteral("PKZM_INIT_CENY_NAP");
        s.WriteHist(procedure + u' ' + e.text());
        return procedure;
    }
    return QString();
}

ListResult WodaList::openData(WorkProgress& progress) {
    const QString failed = create(0, progress);
    // A failure of the prices returns before openList, so the list stays closed as create left it;
    // a failure of PKZM_OPEN_WODA_1 still opens the list.
    if (failed == QLatin1String("PKZM_INIT_CENY_NAP"))
        return ListResult(ListResult::Kind::Failed, pricesFailed, title);
    openList();
    return failed.isEmpty() ? ListResult(ListResult::Kind::Done)
                            : ListResult(ListResult::Kind::Failed, openFailed, title);
}

ListResult WodaList::settle(WorkProgress& progress) {
    if (!hasRows())
        return ListResult(ListResult::Kind::Nothing);
    // The targets and the current key are taken before the run, because the list is reopened on
    // that key afterwards.
    const std::vector<int> ids = marks_.targets();
    const int current = currentKey();
    const WodaDays d = days();
    Session& s = dm().session();
    BusyCursor busy(s);
    fb::Transaction& tr = writeTransaction();
    QString procedure;
    try {
        RunLocked(tr, QStringLiteral("WODA"), [&] {
            procedure = QStringLiteral("PKZM_INIT_CENY_NAP");
            progress.step(QStringLiteral("Rozliczenie napojów"));
            runPrices(tr);
            procedure = QStringLiteral("PKZM_INIT_WODA0_1");
            fb::Query row(tr);
            // Each row's STP and NR_OPER are read inside the locked transaction rather than from
            // the list; a row deleted meanwhile is skipped.
            row.setSql(QStringLiteral("select STP, NR_OPER from KZM_RWODA where ID=:id"));
            fb::Query q(tr);
            q.setSql(QStringLiteral("execute procedure PKZM_INIT_WODA0_1 :Wska, :mStp, :IdWoda, "
                                    ":Nr_oper, :Dstp, :Dtp, :Dtk"));
            q.prepare();
            int done = 0;
            for (int id : ids) {
                progress.progress(done++, static_cast<int>(ids.size()));
                // The row as it stands now: another workstation may have settled it meanwhile.
                row.close();
                row.setParam(QStringLiteral("id"), id);
                row.open();
                if (row.isEmpty())
                    continue;
                q.setParam(QStringLiteral("Wska"), 0);
                q.setParam(QStringLiteral("mStp"), row.field(0).value().toDecimal());
                q.setParam(QStringLiteral("IdWoda"), id);
                q.setParam(QStringLiteral("Nr_oper"), row.field(1).asInteger());
                q.setParam(QStringLiteral("Dstp"), d.dstp);
                q.setParam(QStringLiteral("Dtp"), d.dtp);
                q.setParam(QStringLiteral("Dtk"), d.dtk);
                q.execSql();
            }
            row.close();
            q.close();
        });
    } catch (const fb::Error& e) {
        if (procedure.isEmpty())
            procedure = QStringLiteral("PKZM_INIT_CENY_NAP");
        s.WriteHist(procedure + u' ' + e.text());
        // On an error the list is neither cleared nor reopened, so the marks and the rows shown
        // stay as they were.
        return ListResult(
            ListResult::Kind::Failed,
            procedure == QLatin1String("PKZM_INIT_CENY_NAP") ? pricesFailed : settleFailed, title);
    }
    marks_.clear();
    reopen(current);
    s.WriteHist(QStringLiteral(" Rozliczenie wody: ") + DateText(date_));
    return ListResult(ListResult::Kind::Done);
}

QString WodaList::recreateQuestion() const {
    return QStringLiteral("Czy naprawdę powtórzyć tworzenie rozliczenia za ") + MonthName(date_) +
           u' ' + QString::number(date_.year()) +
           QStringLiteral("?\rRozliczenie wszystkich osób zostanie utworzone od nowa, a wpisane "
                          "bilanse otwarcia zostaną utracone.");
}

ListResult WodaList::recreate(WorkProgress& progress) {
    // wskDel is 1 here, against 0 in openData. Any failure returns before openList, which leaves
    // the list closed, and the prices' failure gets its own message.
    const QString failed = create(1, progress);
    if (!failed.isEmpty())
        return ListResult(
            ListResult::Kind::Failed,
            failed == QLatin1String("PKZM_INIT_CENY_NAP") ? pricesFailedAgain : openFailed, title);
    openList();
    return ListResult(ListResult::Kind::Done);
}

} // namespace kzm
