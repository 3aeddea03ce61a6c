// raport: the canteen's printouts from a shell, prepared and laid out as the report window
// does, to a PDF file and/or the report's rows as text.

#include "AdminCommand.h"
#include "core/Session.h"
#include "core/Work.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "printouts/Layouts.h"
#include "printouts/ReportData.h"
#include "report/Printing.h"

#include <QFileInfo>

namespace kzm::admin {
namespace {

using namespace kzm::printouts;

// An empty or missing option gives def. Bounds are inclusive, so --miesiac 13 throws with
// "(1..12)".
int IntOption(const AdminContext& c, const QString& name, int def, int low, int high) {
    const QString text = c.option(name);
    if (text.isEmpty())
        return def;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        throw UsageError{
            QStringLiteral("Błędna wartość %1: %2 (%3..%4)").arg(name, text).arg(low).arg(high)};
    return v;
}

// The window's options from the command line, its defaults where an option is missing.
ReportOptions OptionsOf(const AdminContext& c, int report) {
    Tdm& dm = *c.dm;
    // The session's work date is used when it is valid, otherwise today.
    const QDate work = c.session->workDate.isValid() ? c.session->workDate : QDate::currentDate();
    // Every option starts at the window's defaults, built from the work date and the latest date
    // in the price list, and each command-line option below overrides only its own field.
    ReportOptions o = DefaultOptions(
        work, dm.ReadDate(QStringLiteral("dt"),
                          QStringLiteral("select max(od_kiedy) as dt from kzm_cennik")));
    o.report = report;
    o.day = c.date(QStringLiteral("--dzien"), o.day);
    o.range.od = c.date(QStringLiteral("--od"), o.range.od);
    o.range.dd = c.date(QStringLiteral("--do"), o.range.dd);
    o.month = IntOption(c, QStringLiteral("--miesiac"), o.month, 1, 12);
    o.year = IntOption(c, QStringLiteral("--rok"), o.year, 2000, 3000);
    // The whole-year report follows --rok, or the default year.
    o.wholeYear = o.year;
    o.stateOn = c.date(QStringLiteral("--stan-na"), o.stateOn);
    o.moreThanOne = c.flag(QStringLiteral("--wiecej-przydzialow"));
    o.corrections.od = c.date(QStringLiteral("--korekty-od"), o.corrections.od);
    o.corrections.dd = c.date(QStringLiteral("--korekty-do"), o.corrections.dd);
    o.ratesOf = c.date(QStringLiteral("--stawki-z"), o.ratesOf);
    o.civilians = c.flag(QStringLiteral("--cywile"));
    o.alphabetical = c.flag(QStringLiteral("--alfabetycznie"));
    o.allRows = c.flag(QStringLiteral("--wszystkie-pozycje"));
    o.withNames = c.flag(QStringLiteral("--nazwiska"));
    // Underlining is on by default, and only --bez-podkreslen turns it off.
    o.underlined = !c.flag(QStringLiteral("--bez-podkreslen"));
    // Units: all, the one of the number given, or, as the window opens, the first of the list.
    const QString number = c.option(QStringLiteral("--jednostka"));
    // --wszystkie wins when --jednostka is also given.
    if (c.flag(QStringLiteral("--wszystkie"))) {
        o.unit = -1;
    } else if (!number.isEmpty()) {
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("Błędny numer jednostki: ") + number};
        // -2 marks a number with no unit, which becomes ReportRefused and exit 1, not a usage
        // error.
        o.unit = dm.ReadInteger(
            QStringLiteral("ID"),
            QStringLiteral("select id from kzm_jednostki where numer=") + QString::number(n), -2);
        if (o.unit == -2)
            throw ReportRefused(QStringLiteral("Brak jednostki o numerze ") + number);
    } else {
        // The first unit by number in group 1 for --cywile, otherwise in group 0. When the group
        // has none, this gives -1, the value --wszystkie sets.
        o.unit =
            dm.ReadInteger(QStringLiteral("ID"),
                           QStringLiteral("select first 1 id from kzm_jednostki where grupa= ") +
                               (o.civilians ? QStringLiteral("1") : QStringLiteral("0")) +
                               QStringLiteral(" order by numer"),
                           -1);
    }
    return o;
}

int Raport(AdminContext& c) {
    bool ok = false;
    // "07" parses as 7, so numbers may be given with or without a leading zero.
    const int report = c.args[2].toInt(&ok);
    const QString pdf = c.option(QStringLiteral("--pdf"));
    const QString csv = c.option(QStringLiteral("--csv"));
    if (!ok || report < 1 || report > ReportCount) {
        Err(QStringLiteral("Nieznany numer raportu: %1 (01..11)").arg(c.args[2]));
        return Failed;
    }
    // At least one output file is required, or nothing would be produced.
    if (pdf.isEmpty() && csv.isEmpty()) {
        Err(QStringLiteral("Podaj plik wydruku (--pdf) lub plik danych (--csv)"));
        return Failed;
    }
    try {
        // OptionsOf runs inside the try block, so its UsageError exits with 2 and its
        // ReportRefused exits with 1.
        const PreparedReport r = PrepareReport(*c.dm, OptionsOf(c, report), NoProgress());
        // A report with no rows writes no file and exits with 1.
        if (r.empty()) {
            Err(QStringLiteral("Brak danych"));
            return Refused;
        }
        if (!csv.isEmpty()) {
            // The CSV is written before the PDF. A CSV that reports 0 counts as a write failure
            // and exits with 2.
            if (WriteReportCsv(r, csv) == 0) {
                Err(QStringLiteral("Nie można zapisać pliku ") + csv);
                return Failed;
            }
            Out(QStringLiteral("Powstał plik ") + QFileInfo(csv).absoluteFilePath());
        }
        if (!pdf.isEmpty()) {
            // The layout is built only when a PDF is asked for. If the PDF then fails, a CSV
            // written above stays on disk.
            const report::PageModel pages = LayOut(r);
            if (!report::WritePdf(pages, pdf)) {
                Err(QStringLiteral("Nie można zapisać pliku ") + pdf);
                return Failed;
            }
            Out(QStringLiteral("Wydruk zapisano w pliku %1 (stron: %2)")
                    .arg(QFileInfo(pdf).absoluteFilePath())
                    .arg(pages.pageCount()));
        }
    } catch (const UsageError& e) {
        Err(e.message);
        return Failed;
    } catch (const ReportRefused& e) {
        Err(e.message());
        return Refused;
    } catch (const std::exception& e) {
        Err(ErrorMessage(e));
        return Failed;
    }
    return Done;
}

// drawing runs the command under the off-screen GUI application that the PDF layout draws with.
const AdminCommand raport{
    {.name = "raport",
     .usage = "raport ŚCIEŻKA NN [--pdf PLIK] [--csv PLIK] [--dzien D] [--od D --do D] "
              "[--miesiac M] [--rok R] [--stan-na D] [--wiecej-przydzialow] [--korekty-od D "
              "--korekty-do D] [--stawki-z D] [--jednostka NUMER | --wszystkie] [--cywile] "
              "[--alfabetycznie] [--wszystkie-pozycje] [--nazwiska] [--bez-podkreslen]",
     .database = CommandDef::Db::Connected,
     .drawing = true,
     .minArgs = 3,
     .run = Raport}};

} // namespace
} // namespace kzm::admin
