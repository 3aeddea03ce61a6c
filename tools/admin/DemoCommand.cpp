// raport-demo: a query's rows as a list in a PDF file, the report engine from a shell.

#include "AdminCommand.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "report/Export.h"
#include "report/ListLayout.h"
#include "report/Printing.h"

namespace kzm::admin {
namespace {

// The demonstration list: the persons by unit, or the rows of the query given.
int RaportDemo(AdminContext& c) {
    const QString sql = c.option(
        QStringLiteral("--sql"),
        QStringLiteral("select j.NAZWA as JEDNOSTKA, k.NR_OPER, k.NAZWISKO from KZM_KART k "
                       "left join KZM_JEDNOSTKI j on j.ID = k.IDJEDN "
                       "order by j.NUMER, k.NAZWISKO"));
    // With no --sql, the list is grouped by the default query's JEDNOSTKA column. Once --sql is
    // given, there is no grouping unless --grupa names a column.
    const QString group =
        c.option(QStringLiteral("--grupa"),
                 c.flag(QStringLiteral("--sql")) ? QString() : QStringLiteral("JEDNOSTKA"));
    const QString title = c.option(QStringLiteral("--tytul"), QStringLiteral("Wykaz osób"));
    // minArgs 3 in the definition below asks for this argument.
    const QString pdf = c.args[2];
    try {
        // The query runs in a transaction on the data module's connection and is opened before the
        // list is laid out from it.
        fb::Transaction tr(c.dm->IBBaza);
        fb::Query q(tr);
        q.setSql(sql);
        q.open();
        const kzm::report::PageModel pages =
            kzm::report::ListaZapytania(q, title, group, c.option(QStringLiteral("--kwota")));
        if (!kzm::report::WritePdf(pages, pdf)) {
            Err(QStringLiteral("Nie można zapisać pliku ") + pdf);
            return Refused;
        }
        Out(QStringLiteral("Wydruk zapisano w pliku %1 (stron: %2)")
                .arg(pdf)
                .arg(pages.pageCount()));
        // The CSV is optional and written only after the PDF has been saved. A PDF that cannot be
        // written exits with 1 before the CSV is attempted.
        const QString csv = c.option(QStringLiteral("--csv"));
        if (!csv.isEmpty()) {
            // The CSV rows come from the same opened query, through QuerySource.
            kzm::report::QuerySource rows(q);
            Out(QStringLiteral("Wiersze zapisano w pliku %1 (wierszy: %2)")
                    .arg(csv)
                    .arg(kzm::report::ExportCsv(rows, csv)));
        }
    } catch (const std::exception& e) {
        Err(kzm::ErrorMessage(e));
        // An error from the query, the layout or the export ends with Refused (1), not Failed.
        return Refused;
    }
    return Done;
}

// unreachable Refused makes a database that cannot be reached exit with 1. drawing runs the
// command under the off-screen GUI application the report engine draws with.
const AdminCommand demo{{.name = "raport-demo",
                         .usage = "raport-demo ŚCIEŻKA PLIK.pdf [--sql ZAPYTANIE] [--grupa POLE] "
                                  "[--kwota POLE] [--tytul TYTUŁ] [--csv PLIK]",
                         .database = CommandDef::Db::Connected,
                         .unreachable = Refused,
                         .drawing = true,
                         .minArgs = 3,
                         .run = RaportDemo}};

} // namespace
} // namespace kzm::admin
