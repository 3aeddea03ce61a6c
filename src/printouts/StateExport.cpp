/*
 * Builds and runs the state export. The ticked columns give the select list and the sort orders
 * that may be offered. The window's choices go to and from the ExpoStan section of the ini file.
 * RunStateExport feeds the procedure's rows either to the workbook writer or to the printed list.
 * Column flags are indexed 0 to 2 in ExportColumn order throughout, matching fieldNames, the
 * indices stored under Pola and the printout's column table.
 */
#include "printouts/StateExport.h"

#include "core/IniFile.h"
#include "db/Tdm.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "printouts/LayoutKit.h"
#include "report/Report.h"
#include "xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kzm::printouts {

namespace {

const QString section = QStringLiteral("ExpoStan");

// The procedure's column of each export column.
const char* const fieldNames[] = {"NR_OPER", "NAZWISKO", "NAZWAJEDN"};

} // namespace

// Keeps the fixed column order whatever was ticked: surname and unit alone give
// "nazwisko,nazwajedn", and nothing ticked gives an empty string.
QString ExportColumnList(const ExportColumns& columns) {
    QStringList list;
    for (int c = 0; c < 3; ++c)
        if (columns[size_t(c)])
            list << QString::fromLatin1(fieldNames[c]).toLower();
    return list.join(u',');
}

// Offers a unit order only together with a column that orders persons inside a unit. For example,
// number and unit ticked give "numer" then "jednostka,numer", while the surname alone gives just
// "nazwisko". A stored sort index therefore means a different order when the ticked columns
// change.
std::vector<ExportSort> ExportSorts(const ExportColumns& columns) {
    const bool numer = columns[ExpNrOper], nazwisko = columns[ExpNazwisko],
               jednostka = columns[ExpJednostka];
    std::vector<ExportSort> sorts;
    const auto add = [&sorts](const char* caption, const char* order) {
        sorts.push_back({QString::fromLatin1(caption),
                         QStringLiteral(" order by ") + QString::fromLatin1(order)});
    };
    if (numer)
        add("numer", "nr_oper");
    if (nazwisko)
        add("nazwisko", "nazwisko");
    if (jednostka && numer)
        add("jednostka,numer", "NazwaJedn,nr_oper");
    if (jednostka && nazwisko)
        add("jednostka,nazwisko", "NazwaJedn,nazwisko");
    return sorts;
}

QString ExportTitle(const QDate& day) {
    return QStringLiteral("Stan na dzień ") + day.toString(QStringLiteral("dd.MM.yyyy"));
}

// Pola holds the ticked indices, each followed by a comma: "0,2," ticks number and unit, and a
// missing key ticks nothing. Any RGF value other than 1 is read as 0, the Excel form.
ExportState LoadExportState(const IniFile& ini, const QDate& today) {
    ExportState state;
    const QString ticked = ini.readString(section, QStringLiteral("Pola"), QString());
    for (int c = 0; c < 3; ++c)
        state.columns[size_t(c)] = ticked.contains(QString::number(c) + u',');
    state.sort = ini.readInteger(section, QStringLiteral("RGS"), -1);
    state.title = ini.readString(section, QStringLiteral("Tytul"), ExportTitle(today));
    state.file = ini.readString(section, QStringLiteral("Pth"), QStringLiteral("Stan.xls"));
    state.form = ini.readInteger(section, QStringLiteral("RGF"), 0) == 1 ? 1 : 0;
    return state;
}

// Writes the comma-terminated form that LoadExportState parses, so an all-unticked state is stored
// as an empty Pola.
void SaveExportState(IniFile& ini, const ExportState& state) {
    QString ticked;
    for (int c = 0; c < 3; ++c)
        if (state.columns[size_t(c)])
            ticked += QString::number(c) + u',';
    ini.writeString(section, QStringLiteral("Pola"), ticked);
    ini.writeInteger(section, QStringLiteral("RGS"), state.sort);
    ini.writeString(section, QStringLiteral("Tytul"), state.title);
    ini.writeString(section, QStringLiteral("Pth"), state.file);
    ini.writeInteger(section, QStringLiteral("RGF"), state.form);
}

int RunStateExport(Tdm& dm, const ExportChoice& choice,
                   const std::function<void(fb::Query&)>& use) {
    // With no column ticked nothing runs, and 0 comes back as if there were no rows.
    const QString list = ExportColumnList(choice.columns);
    if (list.isEmpty())
        return 0;
    // A snapshot of its own: the unit rows go into the work table under this connection's
    // number, are read by the procedure in the same transaction, and leave with its rollback.
    fb::Transaction tr(dm.IBBaza);
    tr.setOptions({.readCommitted = false, .wait = true});
    fb::TransactionGuard guard(tr);
    {
        fb::Query q(tr);
        // Clears whatever rows this connection's number already has in the work table before the
        // chosen units are added.
        q.setSql(QStringLiteral("delete from kzm_tmp where id = current_connection"));
        q.execSql();
        q.setSql(QStringLiteral("insert into kzm_tmp (id, ikod) values (current_connection, :U)"));
        // One execution of the same insert per unit key; with no keys, the table keeps no rows for
        // this connection.
        for (int unit : choice.units) {
            q.setParam(QStringLiteral("U"), unit);
            q.execSql();
        }
    }
    fb::Query q(tr);
    // Number and surname ticked and sorted by surname give "select nr_oper,nazwisko from
    // PKZM_EXPO_2(current_connection, :D) order by nazwisko".
    q.setSql(QStringLiteral("select ") + list +
             QStringLiteral(" from PKZM_EXPO_2(current_connection, :D)") + choice.order);
    q.setParam(QStringLiteral("D"), choice.day);
    q.open();
    // The last row's record number is taken as the row count. The cursor goes back to the first
    // row so that use starts there.
    q.last();
    const int rows = q.recNo();
    q.first();
    if (rows > 0 && use)
        use(q);
    q.close();
    return rows; // the guard rolls the transaction back
}

// The workbook is written by the callback while the export's transaction is still open. The
// removal check runs afterwards, and only when the procedure gave no rows.
int ExportStateWorkbook(Tdm& dm, const ExportChoice& choice, const QString& file,
                        const QString& title, ProgressGauge* gauge, bool* removedOld) {
    const int rows = RunStateExport(
        dm, choice, [&](fb::Query& q) { dm.ExportXls(q, file, gauge, false, title); });
    // No rows, with Stan.xls left by an earlier run, removes that file and sets removedOld; with
    // rows, the file just written stays.
    const bool old = rows == 0 && QFileInfo(file).isFile();
    if (old && !QFile::remove(file))
        throw xls::Error(QStringLiteral("Nie można usunąć poprzedniego pliku ") + file);
    if (removedOld)
        *removedOld = old;
    return rows;
}

// 42 rows into dane/Stan.xls give "Powstał plik dane\Stan.xls (42 poz.)" where the native
// separator is a backslash.
QString StateWorkbookMessage(int rows, const QString& file, bool removedOld) {
    const QString name = QDir::toNativeSeparators(file);
    if (rows > 0)
        return QStringLiteral("Powstał plik %1 (%2 poz.)").arg(name).arg(rows);
    return removedOld ? QStringLiteral("Brak danych\nPoprzedni plik %1 usunięto").arg(name)
                      : QStringLiteral("Brak danych");
}

// All three columns ticked take 200 + 60 + 950 + 500 = 1710 of the 1900 tenths.
report::PageModel StateListPrintout(report::DataSource& rows, const ExportColumns& columns,
                                    const QString& title, const std::function<QDateTime()>& clock) {
    report::Report r;
    // A clock from the caller replaces the report's own for the printed time.
    if (clock)
        r.clock = clock;
    constexpr Tenths width = 1900;
    ListPageHeader(r, width, title, {}, {});
    r.pageHeader().height += 10;

    const Column all[] = {
        {.caption = QStringLiteral("Numer "),
         .field = QStringLiteral("NR_OPER"),
         .width = 200,
         .mask = QStringLiteral("0"),
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.caption = QStringLiteral("Nazwisko"), .field = QStringLiteral("NAZWISKO"), .width = 950},
        {.caption = QStringLiteral("Jednostka"),
         .field = QStringLiteral("NAZWAJEDN"),
         .width = 500}};
    std::vector<Column> shown;
    for (int c = 0; c < 3; ++c)
        if (columns[size_t(c)]) {
            shown.push_back(all[c]);
            // A gap after the right-aligned number.
            if (c == ExpNrOper)
                shown.push_back({.width = 60});
        }
    ColumnCaptions(r, width, shown);
    Band& detail = r.detail();
    detail.height = Line;
    FieldsOf(detail, shown);

    // Closes the list with the number of rows printed, for example "42 poz.".
    CountLine(r, width,
              [](std::int64_t n) { return QString::number(n) + QStringLiteral(" poz."); });
    return r.run(rows);
}

} // namespace kzm::printouts
