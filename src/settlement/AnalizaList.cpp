/*
 * Keeps a month's cost analysis in KZM_ANALIZA: opening the month from a stored procedure, typing
 * amounts, splitting lines into parts, adding and deleting positions. The main list is the
 * controller's query over top-level rows (IDA = −1) dated on the month's last day. parts_ reads
 * the rows whose IDA is one line's ID, in its own read transaction partsTr_. Each change runs in
 * the shared write transaction: it is rolled back first, then committed through a guard, and
 * afterwards the list is reopened on a key. Amounts travel as integer hundredths and are checked
 * against the NUMERIC(6,2) limit before any write.
 */
#include "settlement/AnalizaList.h"

#include "core/Dates.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "settlement/WorkLock.h"

#include <cmath>

namespace kzm {

namespace {

// NUMERIC(6,2): the largest rate, markup and value a line holds.
constexpr std::int64_t maxCents = 999999;

// Hundredths become a decimal of scale 2: 12345 is 123.45.
fb::Decimal Money(std::int64_t cents) {
    return {cents, 2};
}

// A stored amount in hundredths.
std::int64_t Cents(const fb::Value& v) {
    // The stored decimal is brought to scale 2. A scale-1 value of 15 (1.5) becomes 150, and a
    // scale-3 value of 12345 becomes 1234, with integer division truncating toward zero.
    fb::Decimal d = v.toDecimal();
    for (; d.scale < 2; ++d.scale)
        d.units *= 10;
    for (; d.scale > 2; --d.scale)
        d.units /= 10;
    return d.units;
}

// Unreadable text gives 0, as does "1.5", since only whole numbers parse.
int WholeNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : 0;
}

// The quantity the line has not yet given to its parts, read in the transaction.
int Remaining(fb::Transaction& tr, int id) {
    // The line's quantity less the sum of its 'D' parts. coalesce makes a line with no parts give
    // its whole quantity, and an absent line gives 0.
    fb::Query q(tr);
    q.setSql(QStringLiteral(
        "select a.ILOSC - coalesce((select sum(p.ILOSC) from KZM_ANALIZA p where p.IDA=a.ID and "
        "p.WSK='D'), 0) from KZM_ANALIZA a where a.ID=:id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    const int left = q.isEmpty() ? 0 : q.field(0).asInteger();
    q.close();
    return left;
}

// What is wrong with the amounts of a line; empty when they fit.
QString AmountRefusal(std::int64_t stawka, std::int64_t narzut, std::int64_t wartosc) {
    // Rate and markup must each lie from 0 to 999999 hundredths. The value is only checked against
    // its upper limit.
    if (stawka < 0 || narzut < 0 || stawka > maxCents || narzut > maxCents)
        return QStringLiteral("Stawka i narzut mogą wynosić od 0.00 do 9999.99");
    if (wartosc > maxCents)
        return QStringLiteral("Wartość pozycji może wynosić najwyżej 9999.99");
    return QString();
}

} // namespace

const QString AnalizaList::title = QStringLiteral("Analiza finansowa");

std::int64_t TypedCents(const QString& text) {
    // For example, "3.5" is read as 3.5 and becomes 350.
    return std::llround(RoundTo(ParseDecimal(text, 0), 2) * 100);
}

// Rate 1000, markup 250 and quantity 3 give 3750, that is 37.50.
std::int64_t LineValue(std::int64_t stawka, std::int64_t narzut, int ilosc) {
    return (stawka + narzut) * ilosc;
}

// date_ starts on the last day of the current month. marks_ is keyed by ID over the list query.
// parts_ is bound to partsTr_, which is declared before it and so exists when parts_ is built.
AnalizaList::AnalizaList(Tdm& dm, Tdmu& dmu)
    : ListController(dm, dmu, QString(), QStringLiteral("ID"), 0),
      date_(AnalysisDate(QDate::currentDate().month(), QDate::currentDate().year())),
      marks_(query(), QStringLiteral("ID")), partsTr_(dm.IBBaza), parts_(partsTr_) {}

// Closing the parts rolls back their read transaction as well.
AnalizaList::~AnalizaList() {
    closeParts();
}

// Month 2 of a leap year gives day 29. Month 13 makes `first` invalid, so an invalid date is
// returned.
QDate AnalizaList::AnalysisDate(int month, int year) {
    const QDate first(year, month, 1);
    return first.isValid() ? first.addDays(first.daysInMonth() - 1) : QDate();
}

QString AnalizaList::monthLabel() const {
    return u' ' + MonthName(date_) + u' ' + QString::number(date_.year()) + u' ';
}

// Marks are cleared because keys from another month no longer name rows of this list. Only
// top-level rows dated exactly date_ appear, ordered by lpw and then id.
bool AnalizaList::openList(const QDate& date) {
    date_ = date;
    marks_.clear();
    setSelect(QStringLiteral("select * from kzm_analiza where ida=-1 and data=") + SqlDate(date_) +
              QStringLiteral(" order by lpw, id"));
    return open();
}

void AnalizaList::runOpen(fb::Transaction& tr) {
    fb::Query q(tr);
    // The procedure gets the month's first day and its analysis date as its range.
    q.setSql(QStringLiteral("execute procedure PKZM_OPEN_ANALIZA :Dtp, :Dtk"));
    q.setParam(QStringLiteral("Dtp"), FirstOfMonth(date_));
    q.setParam(QStringLiteral("Dtk"), date_);
    q.execSql();
}

// An invalid month is refused before anything is closed. The parts and the list are closed before
// the month's write begins.
ListResult AnalizaList::openMonth(int month, int year) {
    const QDate date = AnalysisDate(month, year);
    if (!date.isValid())
        return ListResult(ListResult::Kind::Refused, QStringLiteral("Błędny miesiąc lub rok"),
                          title);
    closeParts();
    ListController::close();
    date_ = date;
    return prepareMonth(false);
}

// With again false, the procedure runs only when no row of the date exists. With again true, it
// always runs. The check and the run both happen under the "ANALIZA" lock, so two workstations
// cannot both open the same month. On an error the failure is logged and the list is still opened,
// showing whatever rows exist.
ListResult AnalizaList::prepareMonth(bool again) {
    Session& s = dm().session();
    try {
        BusyCursor busy(s);
        fb::Transaction& tr = writeTransaction();
        // Whoever opens the month second waits for the first and then finds its lines.
        RunLocked(tr, QStringLiteral("ANALIZA"), [&] {
            bool opened = false;
            if (!again) {
                fb::Query any(tr);
                any.setSql(QStringLiteral("select first 1 ID from KZM_ANALIZA where DATA=:d"));
                any.setParam(QStringLiteral("d"), date_);
                any.open();
                opened = !any.isEmpty();
            }
            if (!opened)
                runOpen(tr);
        });
    } catch (const fb::Error& e) {
        s.WriteHist(QStringLiteral("PKZM_OPEN_ANALIZA ") + e.text());
        openList(date_);
        return ListResult(ListResult::Kind::Failed,
                          QStringLiteral("Błąd w procedurze PKZM_OPEN_ANALIZA"), title);
    }
    openList(date_);
    return ListResult(ListResult::Kind::Done);
}

QString AnalizaList::refreshQuestion() const {
    return QStringLiteral("Czy naprawdę odświeżyć wykaz za ") + monthLabel().trimmed() +
           QStringLiteral("?\rWpisane stawki, narzuty, podziały i dopisane pozycje miesiąca "
                          "zostaną utracone.");
}

ListResult AnalizaList::refreshMonth() {
    closeParts();
    ListController::close();
    return prepareMonth(true);
}

// Values are read by row without moving the current row. A closed query or a row outside the
// fetched rows gives the default line with id −1, which callers treat as no line.
AnalizaLine AnalizaList::lineAt(int row) const {
    AnalizaLine line;
    const fb::Query& q = query();
    if (!q.isOpen() || row < 0 || row >= q.fetchedRows())
        return line;
    const auto v = [&](const char* field) {
        return q.value(row, q.fieldByName(QString::fromLatin1(field)).index());
    };
    line.id = v("ID").toInt();
    line.ilosc = v("ILOSC").toInt();
    line.idzdarz = v("IDZDARZ").toInt();
    line.grw = v("GRW").toInt();
    line.lpw = v("LPW").toInt();
    line.wsk = v("WSK").toString().trimmed();
    return line;
}

// The read runs in a short transaction of its own that is rolled back afterwards, leaving the
// write transaction untouched.
int AnalizaList::remaining(int id) {
    fb::Transaction tr(dm().IBBaza);
    const int left = Remaining(tr, id);
    tr.rollbackQuietly();
    return left;
}

// ---- typing

bool AnalizaList::canType(int row, const QString& field) const {
    const AnalizaLine line = lineAt(row);
    if (line.id < 0 || line.split())
        return false;
    // Field names are compared in upper case, so any spelling of the field name's case matches.
    const QString f = field.toUpper();
    const bool rate = f == QLatin1String("STAWKA") || f == QLatin1String("NARZUT");
    if (line.added())
        return rate || f == QLatin1String("NAZWA") || f == QLatin1String("ILOSC");
    return rate && line.ilosc != 0;
}

ListResult AnalizaList::storeTyped(int row, const QString& field, const QString& text) {
    if (!canType(row, field))
        return ListResult(ListResult::Kind::Nothing);
    const fb::Query& q = query();
    const auto v = [&](const char* name) {
        return q.value(row, q.fieldByName(QString::fromLatin1(name)).index());
    };
    const int id = v("ID").toInt();
    QString nazwa = v("NAZWA").toString();
    std::int64_t stawka = Cents(v("STAWKA"));
    std::int64_t narzut = Cents(v("NARZUT"));
    int ilosc = v("ILOSC").toInt();
    const QString f = field.toUpper();
    if (f == QLatin1String("NAZWA"))
        nazwa = text.trimmed().toUpper().left(30);
    else if (f == QLatin1String("STAWKA"))
        stawka = TypedCents(text);
    else if (f == QLatin1String("NARZUT"))
        narzut = TypedCents(text);
    else
        ilosc = WholeNumber(text);
    const std::int64_t wartosc = LineValue(stawka, narzut, ilosc);
    const QString refused = AmountRefusal(stawka, narzut, wartosc);
    if (!refused.isEmpty())
        return ListResult(ListResult::Kind::Refused, refused, title);
    fb::Transaction& tr = writeTransaction();
    // Anything left uncommitted on the shared write transaction is dropped before this change
    // starts.
    tr.rollbackQuietly();
    try {
        fb::TransactionGuard guard(tr);
        fb::Query u(tr);
        u.setSql(QStringLiteral("update KZM_ANALIZA set NAZWA=:nazwa, STAWKA=:stawka, "
                                "NARZUT=:narzut, ILOSC=:ilosc, WARTOSC=:wartosc where ID=:id"));
        u.setParam(QStringLiteral("nazwa"), nazwa);
        u.setParam(QStringLiteral("stawka"), Money(stawka));
        u.setParam(QStringLiteral("narzut"), Money(narzut));
        u.setParam(QStringLiteral("ilosc"), ilosc);
        u.setParam(QStringLiteral("wartosc"), Money(wartosc));
        u.setParam(QStringLiteral("id"), id);
        u.execSql();
        u.close();
        guard.commit();
    } catch (const fb::Error& e) {
        dm().session().WriteHist(QStringLiteral("Analiza ") + e.text());
        return ListResult(ListResult::Kind::Failed, RefusalMessage(e), title);
    }
    // The list is reopened on the edited row's key so the cursor stays on that row.
    reopen(id);
    return ListResult(ListResult::Kind::Done);
}

// ---- splitting

void AnalizaList::openParts(int id) {
    // The query is closed and its transaction rolled back, so the reopened parts are read in a
    // fresh transaction.
    parts_.close();
    partsTr_.rollbackQuietly();
    parts_.setSql(QStringLiteral("select * from kzm_analiza where ida =") + SqlInt(id) +
                  QStringLiteral(" order by id"));
    parts_.open();
}

void AnalizaList::closeParts() {
    parts_.close();
    partsTr_.rollbackQuietly();
}

ListResult AnalizaList::savePart(int mainId, int partId, const QString& ilosc,
                                 const QString& stawka, const QString& narzut) {
    const int quantity = WholeNumber(ilosc);
    const std::int64_t rate = TypedCents(stawka);
    const std::int64_t markup = TypedCents(narzut);
    const std::int64_t value = LineValue(rate, markup, quantity);
    fb::Transaction& tr = writeTransaction();
    tr.rollbackQuietly();
    try {
        fb::TransactionGuard guard(tr);
        // The line is split first: its row stays locked until the part is saved, so two
        // workstations never give away the same quantity.
        fb::Query main(tr);
        // The IDA = −1 condition means only a top-level line can be split. No row affected means
        // the line is gone, and the early return leaves the guard uncommitted.
        main.setSql(QStringLiteral("update KZM_ANALIZA set WSK='A', STAWKA=0, NARZUT=0, "
                                   "WARTOSC=0 where ID=:id and IDA=-1"));
        main.setParam(QStringLiteral("id"), mainId);
        main.execSql();
        if (main.rowsAffected() != 1)
            return ListResult(ListResult::Kind::Refused,
                              QStringLiteral("Pozycji nie ma już w analizie"), title);
        main.close();
        int own = 0;
        // The part's own quantity is added back because Remaining already counts it. For a line of
        // 10 with parts of 3 and 4, Remaining is 3. Editing the part of 4 allows up to 7, while a
        // new part allows up to 3.
        if (partId >= 0) {
            fb::Query part(tr);
            // The part must still belong to this line.
            part.setSql(QStringLiteral("select ILOSC from KZM_ANALIZA where ID=:id and IDA=:ida"));
            part.setParam(QStringLiteral("id"), partId);
            part.setParam(QStringLiteral("ida"), mainId);
            part.open();
            if (part.isEmpty())
                return ListResult(ListResult::Kind::Refused,
                                  QStringLiteral("Tej części nie ma już w podziale"), title);
            own = part.field(0).asInteger();
            part.close();
        }
        const int limit = Remaining(tr, mainId) + own;
        // A quantity of 0, which includes unreadable text, is refused.
        if (quantity < 1 || quantity > limit)
            return ListResult(ListResult::Kind::Refused,
                              QStringLiteral("Ilość może być od 1 do ") + QString::number(limit),
                              title);
        const QString refused = AmountRefusal(rate, markup, value);
        if (!refused.isEmpty())
            return ListResult(ListResult::Kind::Refused, refused, title);
        fb::Query q(tr);
        if (partId < 0) {
            // A new part copies the date, event and groups of its line, is marked 'D' with IDA set
            // to the line's ID, and has a blank name.
            q.setSql(QStringLiteral(
                "insert into KZM_ANALIZA (DATA,IDZDARZ,ILOSC,STAWKA,NARZUT,WARTOSC,WSK,IDA,GRW,"
                "LPW,NAZWA) select DATA,IDZDARZ,:ilosc,:stawka,:narzut,:wartosc,'D',ID,GRW,LPW,'' "
                "from KZM_ANALIZA where ID=:ida"));
            q.setParam(QStringLiteral("ida"), mainId);
        } else {
            q.setSql(QStringLiteral("update KZM_ANALIZA set ILOSC=:ilosc, STAWKA=:stawka, "
                                    "NARZUT=:narzut, WARTOSC=:wartosc where ID=:id"));
            q.setParam(QStringLiteral("id"), partId);
        }
        q.setParam(QStringLiteral("ilosc"), quantity);
        q.setParam(QStringLiteral("stawka"), Money(rate));
        q.setParam(QStringLiteral("narzut"), Money(markup));
        q.setParam(QStringLiteral("wartosc"), Money(value));
        q.execSql();
        if (q.rowsAffected() != 1)
            return ListResult(ListResult::Kind::Failed,
                              QStringLiteral("Błąd zapisu podziału pozycji"), title);
        q.close();
        guard.commit();
    } catch (const fb::Error& e) {
        dm().session().WriteHist(QStringLiteral("Podział pozycji ") + e.text());
        return ListResult(ListResult::Kind::Failed,
                          QStringLiteral("Błąd zapisu podziału pozycji\r\n") + CrLf(e.text()),
                          title);
    }
    // After the save, the cursor goes to the edited part, or to the last row of the id-ordered
    // parts for a new one.
    reopen(mainId);
    openParts(mainId);
    if (partId >= 0)
        parts_.locate(QStringLiteral("ID"), partId);
    else
        parts_.last();
    return ListResult(ListResult::Kind::Done);
}

// ---- adding and deleting

ListResult AnalizaList::addPosition(const QString& nazwa, const QString& ilosc,
                                    const QString& stawka, const QString& narzut) {
    // The amounts are checked before the database is touched. The current key is kept so the list
    // reopens on the row the cursor was on, not on the new position.
    const int quantity = WholeNumber(ilosc);
    const std::int64_t rate = TypedCents(stawka);
    const std::int64_t markup = TypedCents(narzut);
    const std::int64_t value = LineValue(rate, markup, quantity);
    const QString refused = AmountRefusal(rate, markup, value);
    if (!refused.isEmpty())
        return ListResult(ListResult::Kind::Refused, refused, title);
    const int current = currentKey();
    fb::Transaction& tr = writeTransaction();
    tr.rollbackQuietly();
    try {
        fb::TransactionGuard guard(tr);
        fb::Query q(tr);
        // GRW 99 is what added() recognises. IDA −1 makes the row a top-level position, so it
        // shows in the list.
        q.setSql(QStringLiteral(
            "insert into KZM_ANALIZA (DATA,IDZDARZ,ILOSC,STAWKA,NARZUT,WARTOSC,WSK,IDA,GRW,LPW,"
            "NAZWA) values (:data,99,:ilosc,:stawka,:narzut,:wartosc,'',-1,99,0,:nazwa)"));
        q.setParam(QStringLiteral("data"), date_);
        q.setParam(QStringLiteral("ilosc"), quantity);
        q.setParam(QStringLiteral("stawka"), Money(rate));
        q.setParam(QStringLiteral("narzut"), Money(markup));
        q.setParam(QStringLiteral("wartosc"), Money(value));
        q.setParam(QStringLiteral("nazwa"), nazwa.trimmed().toUpper().left(30));
        q.execSql();
        q.close();
        guard.commit();
    } catch (const fb::Error& e) {
        dm().session().WriteHist(QStringLiteral("Dopisanie pozycji ") + e.text());
        return ListResult(ListResult::Kind::Failed,
                          QStringLiteral("Błąd zapisu pozycji\r\n") + CrLf(e.text()), title);
    }
    reopen(current);
    return ListResult(ListResult::Kind::Done);
}

QString AnalizaList::deleteMarkedQuestion() const {
    // A single target gets the singular question.
    const size_t n = marks_.targets().size();
    return n > 1 ? QStringLiteral("Czy naprawdę skasować zaznaczone pozycje (") +
                       QString::number(n) + QStringLiteral(") razem z ich podziałem?")
                 : QStringLiteral("Czy naprawdę skasować pozycję razem z jej podziałem?");
}

// One prepared statement deletes each target line together with its parts (IDA = id), limited to
// the month. The commit is reached only after every id has been run. Marks are then cleared and
// the parts closed, since both may name deleted rows.
ListResult AnalizaList::deleteMarked() {
    if (!hasRows())
        return ListResult(ListResult::Kind::Nothing);
    const std::vector<int> ids = marks_.targets();
    const int current = currentKey();
    Session& s = dm().session();
    BusyCursor busy(s);
    fb::Transaction& tr = writeTransaction();
    tr.rollbackQuietly();
    try {
        fb::TransactionGuard guard(tr);
        fb::Query q(tr);
        q.setSql(QStringLiteral("delete from KZM_ANALIZA where DATA=:d and (ID=:id or IDA=:id)"));
        q.prepare();
        for (int id : ids) {
            q.setParam(QStringLiteral("d"), date_);
            q.setParam(QStringLiteral("id"), id);
            q.execSql();
        }
        q.close();
        guard.commit();
    } catch (const fb::Error& e) {
        s.WriteHist(QStringLiteral("Procedura kasowania ") + e.text());
        return ListResult(ListResult::Kind::Failed, QStringLiteral("Błąd w procedurze kasowania"),
                          title);
    }
    marks_.clear();
    closeParts();
    reopen(current);
    return ListResult(ListResult::Kind::Done);
}

} // namespace kzm
