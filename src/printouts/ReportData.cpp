/*
 * Turns the report window's options into a PreparedReport that holds every row a layout or CSV
 * export needs. PrepareReport first checks the options and opens a snapshot transaction. For 02
 * and 11 it fills the payout work table, then runs the report's data statement and copies all rows
 * into memory. It then adds facts tied to the report: count columns and group names for 01, 05 and
 * 06, the number of lists for 02, 03 and 11, and drink names for 03. CountColumns and
 * WriteReportCsv work only on the in-memory result.
 */
#include "printouts/ReportData.h"

#include "core/Dates.h"
#include "core/Literals.h"
#include "core/Work.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "fb/Transaction.h"
#include "printouts/Payouts.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace kzm::printouts {

namespace {

QString Day(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The data statement of a report, with the period and options written into it.
QString DataStatement(const ReportOptions& o, const Period& p) {
    // The unit goes in as its number, so -1 passes straight into the procedures' argument lists.
    const QString unit = QString::number(o.unit);
    const QString order = o.order();
    switch (o.report) {
    case Rp01Dzienne:
        return QStringLiteral("select * from PKZM_RP01_2(") + SqlDate(p.od, false) + unit +
               QStringLiteral(") order by nr, grw,lpw");
    case Rp02Wyplaty:
    case Rp11Korekty:
        // KZM_W11 holds only rows written earlier in the same transaction by ComputePayouts or
        // ComputeCorrections.
        return QStringLiteral("select * from KZM_W11 order by numer,idstawka,") + order;
    case Rp03Napoje:
        return QStringLiteral("select * from PKZM_RP03(") + SqlDate(p.dd, false) + unit +
               QStringLiteral(",") + (o.allRows ? QStringLiteral("1") : QStringLiteral("0")) +
               QStringLiteral(") where nr_oper ") +
               (o.civilians ? QStringLiteral(">=") : QStringLiteral("<")) +
               QStringLiteral(" 5000 order by numer,") + order + QStringLiteral(",idnapoj");
    case Rp04Szczegolowe:
        return QStringLiteral("select * from PKZM_RP04_2(") + SqlDate(p.od, false) +
               SqlDate(p.dd, false) + unit + QStringLiteral(") order by numer,wsk,") +
               (order == QLatin1String("nr_oper") ? QStringLiteral("nr_oper,nazwisko") : order);
    case Rp05Miesieczne:
        return QStringLiteral("select * from PKZM_RP05_3(") + SqlDate(p.od, false) + SqlDate(p.dd) +
               QStringLiteral(") order by nr, grw,lpw");
    case Rp06Roczne:
        return QStringLiteral("select * from PKZM_RP06_3(") + SqlDate(p.od, false) +
               QStringLiteral("-1) order by nr, grw,lpw");
    case Rp07Odczyty:
        return QStringLiteral("select * from PKZM_RP07(") + SqlDate(p.od, false) + SqlDate(p.dd) +
               QStringLiteral(") ");
    case Rp08Analiza:
        return QStringLiteral("select * from PKZM_RP08(") + SqlDate(p.od, false) + SqlDate(p.dd) +
               QStringLiteral(")");
    case Rp09Plan:
        return QStringLiteral("select nr_oper,nazwisko,sn,ob,ko from KZM_DANE where data=") +
               SqlDate(p.od) + QStringLiteral(" and (sn<>0 or ob<>0 or ko<>0) order by ") +
               (order == QLatin1String("nazwisko") ? QStringLiteral("2") : QStringLiteral("1"));
    case Rp10Przydzialy:
        return QStringLiteral("select * from PKZM_RP12(") + SqlDate(o.stateOn, false) +
               (o.moreThanOne ? QStringLiteral("1") : QStringLiteral("0")) +
               QStringLiteral(") order by ") +
               (order == QLatin1String("nazwisko") ? QStringLiteral("2") : QStringLiteral("1")) +
               QStringLiteral(",3");
    default:
        return {};
    }
}

QString Title(const ReportOptions& o, const Period& p, const QString& unitName) {
    switch (o.report) {
    case Rp01Dzienne:
        // The unit name is added only for a single chosen unit. If the unit's id was not found,
        // only a trailing space is added.
        return QStringLiteral("Zestawienie za dzień ") + Day(p.od) +
               (o.unit != -1 ? QStringLiteral(" ") + unitName : QString());
    case Rp05Miesieczne:
        return QStringLiteral("Zestawienie za miesiąc %1 %2")
            .arg(o.month, 2, 10, QLatin1Char('0'))
            .arg(o.year);
    case Rp06Roczne:
        return QStringLiteral("Zestawienie za rok %1").arg(o.wholeYear);
    case Rp07Odczyty:
        return QStringLiteral("Rejestracja odczytów ") +
               (p.od != p.dd
                    ? QStringLiteral("za okres ") + Day(p.od) + QStringLiteral(" - ") + Day(p.dd)
                    : QStringLiteral("za dzień ") + Day(p.od));
    case Rp08Analiza:
        return QStringLiteral("Analiza finansowa %1 %2")
            .arg(o.month, 2, 10, QLatin1Char('0'))
            .arg(o.year);
    default:
        return {};
    }
}

QString Description(const ReportOptions& o, const Period& p) {
    if (o.report == Rp09Plan)
        return QStringLiteral("Zestawienie za dzień ") + Day(p.od);
    if (o.report == Rp10Przydzialy)
        return QStringLiteral("Zestawienie przydziałów na dzień") + Day(o.stateOn);
    return {};
}

// The event types' short codes by print group and column.
QMap<std::pair<int, int>, QString> EventCodes(fb::Transaction& tr) {
    QMap<std::pair<int, int>, QString> codes;
    fb::Query q(tr);
    q.setSql(QStringLiteral("select grw, lpw, skrot from kzm_zdarz"));
    // Each group and column pair keeps the code of the last row read for it.
    for (q.open(); !q.eof(); q.next())
        codes.insert({q.field(0).asInteger(), q.field(1).asInteger()}, q.field(2).asString());
    return codes;
}

QMap<int, QString> UnitNames(fb::Transaction& tr) {
    QMap<int, QString> names;
    fb::Query q(tr);
    q.setSql(QStringLiteral("select numer, nazwa from kzm_jednostki where numer is not null"));
    for (q.open(); !q.eof(); q.next())
        names.insert(q.field(0).asInteger(), q.field(1).asString());
    return names;
}

} // namespace

std::vector<CountColumn> CountColumns(const PreparedReport& r,
                                      const QMap<std::pair<int, int>, QString>& eventCodes) {
    const int cGrw = r.column(QStringLiteral("GRW"));
    const int cLpw = r.column(QStringLiteral("LPW"));
    const int cIle = r.column(QStringLiteral("ILE"));
    // The std::map keeps the keys sorted by group and then by column, so the count columns come
    // out in that order whatever order the rows have. For example, rows (1, 5, 2) and (1, 5, 3)
    // give a total of 5 for key (1, 5).
    std::map<std::pair<int, int>, double> totals;
    for (const auto& row : r.rows)
        totals[{row[size_t(cGrw)].toInt(), row[size_t(cLpw)].toInt()}] +=
            row[size_t(cIle)].toDouble();
    std::vector<CountColumn> out;
    for (const auto& [key, total] : totals) {
        // Only group 4 drops columns whose total is zero; other groups keep them.
        if (key.first == 4 && total == 0)
            continue;
        const QString caption = CountCaption(key.second, eventCodes.value(key));
        // The caption splits into two heading lines, so "020 60%" gives "020" and "60%". A
        // one-word caption leaves the second line empty.
        const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
        out.push_back({key.first, key.second, words.value(0), words.value(1)});
        // Past 100 columns, the keys that sort later are dropped.
        if (out.size() == 100)
            break;
    }
    return out;
}

int PreparedReport::column(const QString& name) const {
    // Matches regardless of case and returns the first match, or -1 when no column has the name.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString CountCaption(int lpw, const QString& eventCode) {
    static const QStringList rates = {QStringLiteral("020 60%"),  QStringLiteral("020 100%"),
                                      QStringLiteral("020 200%"), QStringLiteral("030 60%"),
                                      QStringLiteral("030 100%"), QStringLiteral("110 70%"),
                                      QStringLiteral("110 150%")};
    // Codes are padded or cut to eight characters. Columns 101 to 107 take the rate captions in
    // order (103 gives "020 200%"), and 108 to 199 give an empty caption. A column of 301 gives
    // "S1". Any column outside every range, such as 0, 200 or 400, gives "PSY".
    if (lpw >= 1 && lpw <= 100)
        return eventCode.leftJustified(8, u' ', true);
    if (lpw >= 101 && lpw <= 199)
        return rates.value(lpw - 101);
    if (lpw == 201)
        return QStringLiteral("WODA 166%");
    if (lpw == 202)
        return QStringLiteral("WODA 160%");
    if (lpw >= 203 && lpw <= 299)
        return {};
    if (lpw >= 301 && lpw <= 399)
        return QStringLiteral("S") + QString::number(lpw - 300);
    return QStringLiteral("PSY");
}

PreparedReport PrepareReport(Tdm& dm, const ReportOptions& options, WorkProgress& progress) {
    PreparedReport r;
    r.options = options;
    const QString refusal = RefusalOf(options);
    if (!refusal.isEmpty())
        throw ReportRefused(refusal);
    const Period period = ReportPeriod(options);
    r.period = options.report == Rp11Korekty ? options.corrections : period;

    // A snapshot that waits for other workstations' locks: the work tables' rows of this run
    // are seen by this transaction alone and go with its rollback.
    fb::Transaction tr(dm.IBBaza);
    tr.setOptions({.readCommitted = false, .wait = true});
    fb::TransactionGuard guard(tr);

    // Unit names for the reports of units: their lines, list heads and title.
    QString unitName;
    // The names are keyed by the unit's numer, while the single unit's name below is looked up by
    // its id.
    if (Shows(options.report, Panel::Jedn))
        r.unitNames = UnitNames(tr);
    if (Shows(options.report, Panel::Jedn) && options.unit != -1) {
        fb::Query q(tr);
        q.setSql(QStringLiteral("select nazwa from kzm_jednostki where id = :ID"));
        q.setParam(QStringLiteral("ID"), options.unit);
        q.open();
        if (!q.eof())
            unitName = q.field(0).asString();
    }

    if (options.report == Rp02Wyplaty) {
        progress.step(QStringLiteral("Obliczanie należności"));
        // The work table must be filled before the data statement reads it. The number of rows
        // written is not used.
        ComputePayouts(tr, r.period, options.unit);
    } else if (options.report == Rp11Korekty) {
        progress.step(QStringLiteral("Obliczanie korekt należności"));
        ComputeCorrections(tr, r.period, options.ratesOf, options.unit);
    }

    progress.step(QStringLiteral("Przygotowanie danych"));
    // The statement gets the run's period, not r.period; the report 11 statement uses no period.
    r.sql = DataStatement(options, period);
    r.title = Title(options, period, unitName);
    r.description = Description(options, period);
    {
        fb::Query q(tr);
        q.setSql(r.sql);
        q.open();
        // Names and types come from the open query, so each row below has exactly fieldCount
        // values, in the same column order.
        for (int c = 0; c < q.fieldCount(); ++c) {
            r.names << q.field(c).name();
            r.types.push_back(q.field(c).type());
        }
        q.fetchAll();
        r.rows.reserve(static_cast<size_t>(q.fetchedRows()));
        for (int i = 0; i < q.fetchedRows(); ++i) {
            std::vector<fb::Value> row(static_cast<size_t>(q.fieldCount()));
            for (int c = 0; c < q.fieldCount(); ++c)
                row[static_cast<size_t>(c)] = q.value(i, c);
            r.rows.push_back(std::move(row));
        }
    }

    // The lists that will be printed: each unit and rate (02, 11) or each unit (03) of the rows.
    if (options.report == Rp02Wyplaty || options.report == Rp11Korekty ||
        options.report == Rp03Napoje) {
        const int cNumer = r.column(QStringLiteral("NUMER"));
        const int cRate = options.report == Rp03Napoje ? -1 : r.column(QStringLiteral("IDSTAWKA"));
        QSet<std::pair<qint64, qint64>> lists;
        // A null unit number counts as -1, and report 03 uses rate 0 throughout, so only its units
        // count. For example, rows for unit and rate pairs 3/20, 3/30 and 5/20 give three lists.
        for (const auto& row : r.rows)
            lists.insert({row[size_t(cNumer)].isNull() ? -1 : row[size_t(cNumer)].toInt64(),
                          cRate < 0 ? 0 : row[size_t(cRate)].toInt64()});
        r.lists = static_cast<int>(lists.size());
    }
    if (options.report == Rp01Dzienne || options.report == Rp05Miesieczne ||
        options.report == Rp06Roczne) {
        r.columns = CountColumns(r, EventCodes(tr));
        for (int g = 1; g <= 4; ++g)
            r.groupNames << Tdmu::DajNazweGrw(g);
    }
    if (options.report == Rp03Napoje) {
        fb::Query q(tr);
        q.setSql(QStringLiteral("select nazwa from kzm_napoje order by id"));
        // At most five drink names are read, in id order.
        for (q.open(); !q.eof() && r.drinks.size() < 5; q.next())
            r.drinks << q.field(0).asString();
    }
    return r; // the guard rolls the transaction back
}

int WriteReportCsv(const PreparedReport& report, const QString& fileName) {
    // next lives across the callback's calls. Each call copies the next stored row until all have
    // been given, and then returns false.
    size_t next = 0;
    return Tdmu::WriteCSV(fileName, report.names, report.types, [&](std::vector<fb::Value>& row) {
        if (next >= report.rows.size())
            return false;
        row = report.rows[next++];
        return true;
    });
}

} // namespace kzm::printouts
