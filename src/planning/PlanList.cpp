/*
 * Implements the plan window's list logic and its side lists. `openUnit` and `search` set the
 * view, period, filter and order, and `viewSelect` turns them into the select that is handed to
 * `setSelect` and opened. Marks are kept as a set of row IDs rather than row numbers, so a re-sort
 * keeps them, while re-opening a view clears them. A change goes `modify` → `refusal` → `targets`
 * → `runChange`, which runs one statement per target ID in the write transaction and commits;
 * `change` and `enter` then re-open the view. `PlanSideLists` holds five read-only queries in one
 * transaction of their own, opened and closed together.
 */
#include "planning/PlanList.h"

#include "core/Dates.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "planning/PlanGeneration.h"

#include <algorithm>

namespace kzm {

namespace {

// The unit view's whole select. DATA is selected twice, the second time under the name DZIEN.
const QString unitColumns = QStringLiteral(
    "select ID,NR_OPER,DATA,Data as DZIEN,IDJEDN,IDZDARZ,IDPOPR,S5,STOPIEN,NAZWISKO,SN,OB,KO,"
    "WODA,STAWKA,STAWKA_DW,STAWKA_110,STAWKA_DW110,POPRAWKA,IDSTAWKA,DATA_POPR,MIEJSCE "
    "from kzm_Dane");
// The search view's column list, without select or from. `viewSelect` uses it as it stands for a
// number search, and rewrites it for the surname join.
const QString searchColumns =
    QStringLiteral("ID,NR_OPER,DATA,Data as DZIEN,IDJEDN,GRUPA,IDZDARZ,IDPOPR,S5,STOPIEN,"
                   "NAZWISKO,STAWKA,SN,OB,KO,WODA,STAWKA_DW,POPRAWKA,IDSTAWKA,DATA_POPR,MIEJSCE");
// Orders by the second and third selected columns. In both column lists these are NR_OPER and
// DATA, so the default order is by person, then day.
const QString firstOrder = QStringLiteral("2,3");

// The alias prefixes only the date column. The text starts with " where ", so callers append
// conditions with " and ". Example: alias "d." gives " where d.data between <od> and <dd>", with
// both ends included.
QString PeriodWhere(const Period& p, const QString& alias = QString()) {
    return QStringLiteral(" where ") + alias + QStringLiteral("data between ") + SqlDate(p.od) +
           QStringLiteral(" and ") + SqlDate(p.dd);
}

} // namespace

// The select is empty at construction; each view sets its own before opening. The key field is ID,
// which `rowKey` and the marks rely on.
PlanList::PlanList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, QString(), QStringLiteral("ID"), 0) {}

// ---- short codes

void PlanList::loadCodes() {
    // Cleared first so that codes no longer in the tables do not survive a reload.
    eventCodes_.clear();
    correctionCodes_.clear();
    ReadRows(dm(), QStringLiteral("select id,skrot from kzm_zdarz"),
             [&](fb::Query& q) { eventCodes_[q.field(0).asInteger()] = q.field(1).asString(); });
    ReadRows(dm(), QStringLiteral("select id,skrot from kzm_szkody_2"), [&](fb::Query& q) {
        correctionCodes_[q.field(0).asInteger()] = q.field(1).asString();
    });
}

// ID 0 and unknown IDs both show as empty, even if some code had ID 0.
QString PlanList::eventCode(int id) const {
    const auto it = eventCodes_.find(id);
    return id == 0 || it == eventCodes_.end() ? QString() : it->second;
}

QString PlanList::correctionCode(int id) const {
    const auto it = correctionCodes_.find(id);
    return id == 0 || it == correctionCodes_.end() ? QString() : it->second;
}

// ---- views

QString PlanList::viewSelect() const {
    // `order_` is appended verbatim: "2,3", or a column with an optional " DESC".
    const QString order = QStringLiteral(" order by ") + order_;
    if (view_ == View::Unit)
        return unitColumns + PeriodWhere(period_) + QStringLiteral(" and idjedn=") + SqlInt(unit_) +
               order;
    // `filter_` starts with '%' only for a surname pattern; a number filter starts with " and".
    if (filter_.startsWith(u'%')) {
        // A surname: the persons joined in, not a list of their numbers, which the server
        // refuses beyond a few thousand. The search shows its columns; the rows it orders hold
        // every column a title may order by.
        QString columns = searchColumns;
        // Renamed so the date alias is already qualified. The loop then leaves it alone and takes
        // "DZIEN" as its shown name, while a plain "NR_OPER" becomes "d.NR_OPER" inside and
        // "NR_OPER" outside.
        columns.replace(QStringLiteral("Data as DZIEN"), QStringLiteral("d.Data as DZIEN"));
        QStringList qualified;
        QStringList shown;
        for (const QString& c : columns.split(u',')) {
            qualified << (c.startsWith(QStringLiteral("d.")) ? c : QStringLiteral("d.") + c);
            shown << c.section(u' ', -1);
        }
        // The order is applied to the outer select, so "2,3" counts the outer shown columns,
        // NR_OPER and DATA, just as in the unit view.
        qualified << QStringLiteral("d.STAWKA_110") << QStringLiteral("d.STAWKA_DW110");
        return QStringLiteral("select ") + shown.join(u',') + QStringLiteral(" from (select ") +
               qualified.join(u',') +
               QStringLiteral(" from kzm_Dane d join kzm_kart k on k.nr_oper=d.nr_oper") +
               PeriodWhere(period_, QStringLiteral("d.")) +
               QStringLiteral(" and k.nazwisko like ") + SqlStr(filter_) + u')' + order;
    }
    // Number search or empty text: the filter is " and nr_oper=N", or nothing, after the period
    // condition.
    return QStringLiteral("select ") + searchColumns + QStringLiteral(" from kzm_Dane") +
           PeriodWhere(period_) + filter_ + order;
}

// Starts a fresh unit view: the filter goes, the order and marks are reset, and the result is that
// of `open()`.
bool PlanList::openUnit(int idjedn, const Period& p) {
    view_ = View::Unit;
    unit_ = idjedn;
    period_ = p;
    filter_.clear();
    order_ = firstOrder;
    marks_.clear();
    setSelect(viewSelect());
    return open();
}

bool PlanList::search(const QString& text, const Period& p) {
    // Closed first, so every `return false` below leaves the view Closed.
    closePlan();
    const QString t = text.trimmed();
    period_ = p;
    order_ = firstOrder;
    // Empty text: every row of the period.
    if (t.isEmpty()) {
        filter_.clear();
    } else if (IsDigits(t)) {
        // The number read as an integer, so leading zeros drop; one too long for a number
        // finds nobody.
        bool ok = false;
        // Example: "000123" searches for 123. "99999999999" does not fit an int, so it returns
        // false with the plan already closed.
        const int nr = t.toInt(&ok);
        if (!ok)
            return false;
        filter_ = QStringLiteral(" and nr_oper=") + SqlInt(nr);
    } else {
        // The '%' on both sides makes a contains match. `viewSelect` quotes the pattern through
        // `SqlStr`.
        filter_ = u'%' + t + u'%';
    }
    view_ = View::Search;
    setSelect(viewSelect());
    // A search without rows counts as a failure, so the Search view is never left open and empty.
    if (!open() || !hasRows()) {
        closePlan();
        return false;
    }
    return true;
}

int PlanList::firstRowUnit() const {
    if (!hasRows())
        return -1;
    // Reads row 0, not the current row.
    return query().value(0, query().fieldByName(QStringLiteral("IDJEDN")).index()).toInt();
}

void PlanList::closePlan() {
    ListController::close();
    view_ = View::Closed;
    marks_.clear();
}

// Key -1 means the current row. The select is rebuilt from the current state before re-opening.
void PlanList::reopenView(int key) {
    if (view_ == View::Closed)
        return;
    if (key == -1)
        key = currentKey();
    marks_.clear();
    setSelect(viewSelect());
    reopen(key);
}

// ---- sorting

QString PlanList::SortOrder(const QString& request) {
    // Only the test is uppercased; any other request is returned as given. Example: "nr_oper desc"
    // gives "NR_OPER, DATA", and "NR_OPER" gives "NR_OPER DESC, DATA".
    const QString r = request.toUpper();
    if (r.contains(QLatin1String("NR_OPER")))
        return r.contains(QLatin1String("DESC")) ? QStringLiteral("NR_OPER, DATA")
                                                 : QStringLiteral("NR_OPER DESC, DATA");
    return request;
}

// Example: with the default "2,3" (number ascending), a click requests "NR_OPER", which
// `SortOrder` turns into "NR_OPER DESC, DATA". A second click requests "NR_OPER DESC", which goes
// back to ascending.
QString PlanList::sortRequest(const QString& field) const {
    const QString f = field.toUpper();
    if (f == QLatin1String("NR_OPER"))
        return order_.startsWith(QLatin1String("NR_OPER DESC")) ? QStringLiteral("NR_OPER DESC")
                                                                : QStringLiteral("NR_OPER");
    // An exact match with `order_`: "KO" becomes "KO DESC", and "KO DESC" becomes "KO".
    return order_ == f ? f + QStringLiteral(" DESC") : f;
}

// Unlike `reopenView`, this does not clear `marks_`. The marks are row IDs, so they still match
// after the rows move.
void PlanList::sort(const QString& request) {
    if (view_ == View::Closed)
        return;
    order_ = SortOrder(request);
    setSelect(viewSelect());
    reopen(currentKey());
}

QString PlanList::orderColumn(bool* descending) const {
    bool desc = false;
    QString column = QStringLiteral("DATA");
    // The default order and both NR_OPER orders report DATA ascending. Example: "KO DESC" gives
    // "KO" with `descending` true.
    if (order_ != firstOrder && !order_.startsWith(QLatin1String("NR_OPER"))) {
        column = order_;
        if (column.endsWith(QLatin1String(" DESC"))) {
            column.chop(5);
            desc = true;
        }
    }
    if (descending)
        *descending = desc;
    return column;
}

// ---- marks

int PlanList::rowKey(int row) const {
    const fb::Query& q = query();
    // Rows not fetched yet, and a closed query, give -1. Callers treat that as no row.
    if (!q.isOpen() || row < 0 || row >= q.fetchedRows())
        return -1;
    return q.value(row, q.fieldByName(keyField()).index()).toInt();
}

bool PlanList::isMarked(int row) const {
    const int key = rowKey(row);
    return key >= 0 && marks_.count(key) > 0;
}

void PlanList::setMarked(int row, bool marked) {
    const int key = rowKey(row);
    if (key < 0)
        return;
    if (marked)
        marks_.insert(key);
    else
        marks_.erase(key);
}

void PlanList::markAll() {
    if (!hasRows())
        return;
    // Rows arrive lazily and `fetchedRows` counts only those fetched so far, so everything is
    // fetched first to mark every row.
    query().fetchAll();
    for (int row = 0; row < query().fetchedRows(); ++row)
        marks_.insert(rowKey(row));
}

void PlanList::unmarkAll() {
    marks_.clear();
}

void PlanList::invertMarks() {
    if (!hasRows())
        return;
    query().fetchAll();
    for (int row = 0; row < query().fetchedRows(); ++row) {
        const int key = rowKey(row);
        // `erase` returns how many it removed. Zero means the key was unmarked, so it is inserted:
        // a toggle.
        if (!marks_.erase(key))
            marks_.insert(key);
    }
}

std::vector<int> PlanList::targets() {
    // With no marks, the current row is marked, and it stays in `marks_`. Later runs of the same
    // `enter` therefore reuse it. The IDs are sorted, so changes run in ascending ID order.
    if (marks_.empty() && hasRows())
        marks_.insert(currentKey());
    std::vector<int> ids(marks_.begin(), marks_.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// ---- changes

QString PlanList::LogText(PlanChange kind) {
    // The count is appended right after this text in `modify`. Example: deleting 5 rows logs
    // "kasowanie 5.poz".
    switch (kind) {
    case PlanChange::Events:
        return QStringLiteral("wpisanie zdarzeń");
    case PlanChange::Corrections:
        return QStringLiteral("wpisanie szkód ");
    case PlanChange::PersonalData:
        return QStringLiteral("zmiana danych osobowych");
    case PlanChange::Delete:
        return QStringLiteral("kasowanie ");
    case PlanChange::ClearEvents:
        return QStringLiteral("zerowanie zdarzeń ");
    case PlanChange::ClearCorrections:
        return QStringLiteral("zerowanie szkód ");
    case PlanChange::Rates:
        return QStringLiteral("wpisywanie stawek ");
    case PlanChange::Places:
        return QStringLiteral("wpisywanie miejsc ");
    }
    return QString();
}

// Events, and any value outside the enum, reach the return after the switch.
PlanChange PlanList::ChangeOf(PlanSide side) {
    switch (side) {
    case PlanSide::Events:
        break;
    case PlanSide::Corrections:
        return PlanChange::Corrections;
    case PlanSide::Rates:
        return PlanChange::Rates;
    case PlanSide::Places:
        return PlanChange::Places;
    }
    return PlanChange::Events;
}

// Only kinds 2 and 3 are refused. Every other kind with no marks runs on the current row through
// `targets`.
QString PlanList::refusal(PlanChange kind) const {
    if (!marks_.empty())
        return QString();
    if (kind == PlanChange::PersonalData)
        return QStringLiteral("Nie zaznaczono pozycji do zmiany");
    if (kind == PlanChange::Delete)
        return QStringLiteral("Nie zaznaczono pozycji do usunięcia");
    return QString();
}

void PlanList::runChange(PlanChange kind, const PlanEntry& entry, const std::vector<int>& ids) {
    // The rollback discards whatever the write transaction held, so the change starts in a fresh
    // transaction. Nothing is committed until `guard.commit()` at the end.
    fb::Transaction& tr = writeTransaction();
    tr.rollback();
    fb::TransactionGuard guard(tr);
    fb::Query q(tr);
    fb::Query row(tr);
    int changed = 0;
    // Prepares once, then binds and executes per ID; a binder returning false skips that ID. A
    // procedure call always counts as one changed row. A plain statement counts only when it
    // touched a row, so deleting an ID already gone counts nothing.
    const auto each = [&](const QString& sql, auto&& bind) {
        q.setSql(sql);
        q.prepare();
        for (int id : ids) {
            if (!bind(id))
                continue;
            q.execSql();
            const bool counted =
                !sql.startsWith(QLatin1String("execute")) ? q.rowsAffected() > 0 : true;
            changed += counted ? 1 : 0;
        }
    };
    const QString zdarz =
        QStringLiteral("execute procedure PKZM_ZMIEN_ZDARZ_2 :id_dane, :id_zdarz");
    const QString szkoda =
        QStringLiteral("execute procedure PKZM_ZMIEN_SZKODE :id_dane, :idp, :idS5, :datap");
    switch (kind) {
    case PlanChange::Events:
    case PlanChange::ClearEvents:
        each(zdarz, [&](int id) {
            q.setParam(QStringLiteral("id_dane"), id);
            // ClearEvents reuses the same procedure with event type 0.
            q.setParam(QStringLiteral("id_zdarz"), kind == PlanChange::Events ? entry.event : 0);
            return true;
        });
        break;
    case PlanChange::Corrections:
        // Only rows with an event type take a correction; what the row has now in the
        // database counts, an event entered by the same "Wpisz" included.
        row.setSql(QStringLiteral("select IDZDARZ, DATA from KZM_DANE where ID=:id"));
        each(szkoda, [&](int id) {
            row.close();
            row.setParam(QStringLiteral("id"), id);
            row.open();
            if (row.isEmpty() || row.field(0).asInteger() <= 0)
                return false;
            q.setParam(QStringLiteral("id_dane"), id);
            q.setParam(QStringLiteral("idp"), entry.correction);
            // Only correction 5 passes the entered event type on. Example: correction 5 with event
            // 12 passes 12; any other correction passes 0.
            q.setParam(QStringLiteral("idS5"), entry.correction == 5 ? entry.event : 0);
            // The correction date is the row's own day, read just above.
            q.setParam(QStringLiteral("datap"), row.field(1).asDate());
            return true;
        });
        break;
    case PlanChange::PersonalData:
        each(QStringLiteral("execute procedure PKZM_ZMIEN_DANE_OS_2 :id_dane"), [&](int id) {
            q.setParam(QStringLiteral("id_dane"), id);
            return true;
        });
        break;
    case PlanChange::Delete:
        each(QStringLiteral("delete from KZM_DANE where id=:id"), [&](int id) {
            q.setParam(QStringLiteral("id"), id);
            return true;
        });
        break;
    case PlanChange::ClearCorrections:
        each(szkoda, [&](int id) {
            q.setParam(QStringLiteral("id_dane"), id);
            q.setParam(QStringLiteral("idp"), 0);
            q.setParam(QStringLiteral("idS5"), 0);
            // Clearing passes ID 0 and the zero date for every target.
            q.setParam(QStringLiteral("datap"), ZeroDate());
            return true;
        });
        break;
    case PlanChange::Rates:
        each(QStringLiteral("execute procedure PKZM_ZMIEN_STAWKE_2 :id_dane, :id_stawka"),
             [&](int id) {
                 q.setParam(QStringLiteral("id_dane"), id);
                 q.setParam(QStringLiteral("id_stawka"), entry.rate);
                 return true;
             });
        break;
    case PlanChange::Places:
        each(QStringLiteral("update kzm_dane set miejsce=:miejsce where id=:id"), [&](int id) {
            q.setParam(QStringLiteral("miejsce"), entry.place);
            q.setParam(QStringLiteral("id"), id);
            return true;
        });
        break;
    }
    // Both queries are closed before the commit.
    row.close();
    q.close();
    guard.commit();
    // Set only after the commit. On an exception it keeps the 0 that `modify` set.
    lastChanged_ = changed;
}

ListResult PlanList::modify(PlanChange kind, const PlanEntry& entry) {
    // Reset first, so `lastChanged()` is 0 for a run that is refused or does nothing.
    lastChanged_ = 0;
    if (!hasRows())
        return ListResult(ListResult::Kind::Nothing);
    const QString refused = refusal(kind);
    if (!refused.isEmpty())
        return ListResult(ListResult::Kind::Refused, refused, QStringLiteral("Plan"));
    // A change that enters a row of a side list needs one.
    if ((kind == PlanChange::Events && entry.event < 0) ||
        (kind == PlanChange::Corrections && entry.correction < 0) ||
        (kind == PlanChange::Rates && entry.rate < 0) ||
        (kind == PlanChange::Places && entry.place < 0))
        return ListResult(ListResult::Kind::Nothing);
    const std::vector<int> ids = targets();
    Session& s = dm().session();
    BusyCursor busy(s);
    try {
        runChange(kind, entry, ids);
    } catch (const fb::Error& e) {
        // The kind is logged by its number. Example: a failed deletion logs "Modyfikacje 3
        // <error>".
        s.WriteHist(QStringLiteral("Modyfikacje ") + QString::number(static_cast<int>(kind)) +
                    u' ' + e.text());
        return ListResult(ListResult::Kind::Failed, RefusalMessage(e), QStringLiteral("Plan"));
    }
    if (lastChanged_ > 0)
        s.WriteHist(LogText(kind) + QString::number(lastChanged_) + QStringLiteral(".poz"));
    return ListResult(ListResult::Kind::Done);
}

ListResult PlanList::change(PlanChange kind, const PlanEntry& entry) {
    // The key is taken before the change, so the view re-opens on that row. Nothing and Refused
    // leave the view, and its marks, untouched.
    const int key = currentKey();
    ListResult r = modify(kind, entry);
    if (r.kind == ListResult::Kind::Done || r.kind == ListResult::Kind::Failed)
        reopenView(key);
    return r;
}

ListResult PlanList::enter(bool events, bool corrections, bool rates, bool places,
                           const PlanEntry& entry) {
    const int key = currentKey();
    // The fixed order puts events before corrections, so a correction sees an event entered by the
    // same run.
    const std::pair<bool, PlanChange> runs[] = {{events, PlanChange::Events},
                                                {corrections, PlanChange::Corrections},
                                                {rates, PlanChange::Rates},
                                                {places, PlanChange::Places}};
    ListResult last(ListResult::Kind::Nothing);
    for (const auto& [ticked, kind] : runs) {
        if (!ticked)
            continue;
        const ListResult r = modify(kind, entry);
        // A kind that does nothing, such as one with an empty side list, is passed over without
        // changing `last`. Any other result ends the loop.
        if (r.kind == ListResult::Kind::Done)
            last = r;
        else if (r.kind != ListResult::Kind::Nothing) {
            last = r;
            break;
        }
    }
    // Re-opened even when nothing ran, so the marks are cleared in every case.
    reopenView(key);
    return last;
}

// ---- the plan of a period

ListResult PlanList::makePlan(const Period& p, bool refresh, int reopenUnit,
                              WorkProgress& progress) {
    Session& s = dm().session();
    // A refresh widens the period to whole months for the procedure, but the log and the re-opened
    // unit use `p`.
    const Period days = refresh ? WholeMonths(p) : p;
    const PlanRunResult r = RunPlanProcedure(writeTransaction(), days, refresh, progress);
    if (!r.ok) {
        QString text = r.error;
        if (r.day.isValid())
            text = QStringLiteral("Błąd przy tworzeniu planu na dzień ") + DateText(r.day) +
                   QStringLiteral("\r\n") + CrLf(r.error);
        s.WriteHist(text);
        return ListResult(ListResult::Kind::Failed, text, QStringLiteral("Plan"));
    }
    // A stopped run logs the days it made.
    const Period made = r.stopped ? Period{p.od, r.lastDay} : p;
    s.WriteHist((refresh ? QStringLiteral(" Aktualizacja danych osobowych za okres: ")
                         : QStringLiteral(" Plan za okres: ")) +
                DateText(made.od) + QStringLiteral(" - ") + DateText(made.dd));
    // -1 leaves the view as it is. The error path has already returned before this.
    if (reopenUnit >= 0)
        openUnit(reopenUnit, p);
    return r.stopped ? ListResult(ListResult::Kind::Done, PlanStoppedText(r.lastDay),
                                  QStringLiteral("Plan"))
                     : ListResult(ListResult::Kind::Done);
}

// ---- the side lists

PlanSideLists::PlanSideLists(Tdm& dm)
    : dm_(dm), tr_(dm.IBBaza), zdarz_(tr_), miejsca_(tr_), szkody_(tr_), stawki_(tr_),
      jednostki_(tr_) {}

PlanSideLists::~PlanSideLists() {
    close();
}

bool PlanSideLists::open() {
    const std::pair<fb::Query*, const char*> lists[] = {
        {&zdarz_, "select id,skrot,nazwa from kzm_zdarz order by skrot"},
        {&miejsca_, "select id,miejsce from kzm_miejsca"},
        {&szkody_, "select id,skrot,iif(woda=0, cast('BEZ WODY ' as varchar(9)), cast('WODA ' as "
                   "varchar(9))) || "
                   "substring(cast(stawka_dw as varchar(20)) from 1 for 6) || '%' as nazwa "
                   "from kzm_szkody_2 order by id"},
        {&stawki_, "select id,kod from kzm_stawki where id<900"},
        {&jednostki_, "select id,numer,nazwa from kzm_jednostki order by numer"},
    };
    try {
        // All five lists share `tr_`, which is rolled back first so they read together. The first
        // failure closes every list.
        tr_.rollback();
        for (const auto& [q, sql] : lists) {
            q->setSql(QString::fromUtf8(sql));
            q->open();
        }
        return true;
    } catch (const fb::Error&) {
        close();
        return false;
    }
}

void PlanSideLists::close() {
    for (fb::Query* q : {&zdarz_, &miejsca_, &szkody_, &stawki_, &jednostki_})
        q->close();
    // Used both by the destructor and after a failed `open`.
    tr_.rollbackQuietly();
}

namespace {

int CurrentId(const fb::Query& q) {
    // -1 for a closed or empty list. This is the -1 that `modify` treats as nothing to enter.
    return q.isOpen() && !q.isEmpty() ? q.field(0).asInteger() : -1;
}

} // namespace

PlanEntry PlanSideLists::entry() const {
    // In `PlanEntry`'s field order: event, correction, rate, place.
    return {CurrentId(zdarz_), CurrentId(szkody_), CurrentId(stawki_), CurrentId(miejsca_)};
}

bool PlanSideLists::locateUnit(int id) {
    // False when the units list is not open.
    return jednostki_.isOpen() && jednostki_.locate(QStringLiteral("ID"), id);
}

int PlanSideLists::currentUnit() const {
    return CurrentId(jednostki_);
}

} // namespace kzm
