// eksport: the state export from a shell, for scheduled jobs: the persons of chosen units on a
// day into the same workbook the export window writes.

#include "AdminCommand.h"
#include "db/Tdm.h"
#include "printouts/StateExport.h"

#include <QFileInfo>

namespace kzm::admin {
namespace {

using namespace kzm::printouts;

// With no --pola, every column is exported. With it, only the named columns are, with case and
// surrounding spaces ignored; for example "Nazwisko, jednostka" gives {false, true, true}.
ExportColumns ColumnsOf(const AdminContext& c) {
    const QString given = c.option(QStringLiteral("--pola"));
    // The check is on the flag, not the value. So --pola with nothing after it yields no names and
    // ends in the second UsageError.
    if (!c.flag(QStringLiteral("--pola")))
        return {true, true, true};
    ExportColumns columns{false, false, false};
    const QStringList names = {QStringLiteral("nr_oper"), QStringLiteral("nazwisko"),
                               QStringLiteral("jednostka")};
    for (const QString& name : given.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype at = names.indexOf(name.trimmed().toLower());
        if (at < 0)
            throw UsageError{
                QStringLiteral("Nieznane pole %1 (nr_oper, nazwisko, jednostka)").arg(name)};
        // The position in names is the index into columns, so the names list keeps the order of
        // the columns.
        columns[size_t(at)] = true;
    }
    // This also covers a list with only empty parts, such as "--pola ,".
    if (!columns[0] && !columns[1] && !columns[2])
        throw UsageError{
            QStringLiteral("Podaj pola do eksportu (--pola nr_oper,nazwisko,jednostka)")};
    return columns;
}

// The units' keys of the numbers given.
QList<int> UnitsOf(const AdminContext& c) {
    QList<int> units;
    // Each --jednostka occurrence adds one unit, in the order given.
    for (const QString& number : c.options(QStringLiteral("--jednostka"))) {
        bool ok = false;
        const int n = number.toInt(&ok);
        // Text that is not a number gives -1 without a query, and a number with no unit gives the
        // default -1. The query is built from the parsed int, so "07" looks up numer=7.
        const int id = ok ? c.dm->ReadInteger(QStringLiteral("ID"),
                                              QStringLiteral("select id from kzm_jednostki "
                                                             "where numer=") +
                                                  QString::number(n),
                                              -1)
                          : -1;
        if (id < 0)
            throw UsageError{QStringLiteral("Brak jednostki o numerze ") + number};
        units << id;
    }
    return units;
}

int Eksport(AdminContext& c) {
    // The path is made absolute, so the message names the full path.
    const QString file = QFileInfo(c.args[2]).absoluteFilePath();
    try {
        ExportChoice choice;
        choice.columns = ColumnsOf(c);
        choice.day = c.date(QStringLiteral("--dzien"), QDate::currentDate());
        choice.units = UnitsOf(c);
        // The default title is built from the day, so it reads --dzien only after that has been
        // parsed.
        const QString title = c.option(QStringLiteral("--tytul"), ExportTitle(choice.day));
        bool removedOld = false;
        // No progress object is given. removedOld is filled by the export and passed on to the
        // message.
        const int rows = ExportStateWorkbook(*c.dm, choice, file, title, nullptr, &removedOld);
        const QString message = StateWorkbookMessage(rows, file, removedOld);
        if (rows == 0) {
            // When no rows are exported, the message goes to standard error and the exit status is
            // 1.
            Err(message);
            return Refused;
        }
        Out(message);
    } catch (const UsageError& e) {
        Err(e.message);
        return Failed;
    } catch (const std::exception& e) {
        Err(ErrorMessage(e));
        return Failed;
    }
    return Done;
}

const AdminCommand eksport{{.name = "eksport",
                            .usage = "eksport ŚCIEŻKA PLIK.xls [--dzien D] [--jednostka NUMER]... "
                                     "[--pola nr_oper,nazwisko,jednostka] [--tytul T]",
                            .database = CommandDef::Db::Connected,
                            .minArgs = 3,
                            .run = Eksport}};

} // namespace
} // namespace kzm::admin
