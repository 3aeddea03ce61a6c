/*
 * Builds the registration viewer's printout on the report engine and runs it over the caller's
 * data source in one call. It sets up a list page header with a fixed caption and the designation,
 * and stacks one label per description entry under it. It then adds captions and a detail band for
 * eight columns, with date and time formatting for DATA and CZAS, and ends with a count line.
 */
#include "printouts/ReadingsPrintout.h"

#include "printouts/LayoutKit.h"
#include "report/Report.h"

namespace kzm::printouts {

report::PageModel ReadingsPrintout(report::DataSource& rows, const QString& designation,
                                   const QStringList& description,
                                   const std::function<QDateTime()>& clock) {
    report::Report r;
    // An empty clock leaves the Report's own clock in place.
    if (clock)
        r.clock = clock;
    constexpr Tenths width = 1900;
    ListPageHeader(r, width, QStringLiteral("( 2.3 [24.129]) RpRV   Rejestracja odczytów"),
                   designation, {});
    Band& page = r.pageHeader();
    // Each description line starts at the header's height before the loop plus i lines; for
    // example, the third (i = 2) sits two Line heights below it. The height grows only after the
    // loop, so every line shares the same base.
    for (qsizetype i = 0; i < description.size(); ++i)
        page.addLabel(QStringLiteral("opis%1").arg(i + 1),
                      QRect(0, page.height + Tenths(i) * Line, width, Line), description[i]);
    // The extra 10 leaves a gap between the description lines and the column captions.
    page.height += Tenths(description.size()) * Line + 10;

    constexpr int right = Qt::AlignRight | Qt::AlignVCenter;
    const std::vector<Column> columns = {
        {.caption = QStringLiteral("Karta"), .field = QStringLiteral("KARTA"), .width = 230},
        {.caption = QStringLiteral("Numer "),
         .field = QStringLiteral("NR_OPER"),
         .width = 150,
         .mask = QStringLiteral("0"),
         .alignment = right},
        {.caption = QStringLiteral("Nazwisko"), .field = QStringLiteral("NAZWISKO"), .width = 520},
        {.caption = QStringLiteral("Jednostka"),
         .field = QStringLiteral("NAZWAJEDN"),
         .width = 320},
        {.caption = QStringLiteral("Posiłek"), .field = QStringLiteral("RDPOS"), .width = 180},
        {.caption = QStringLiteral("Data"), .field = QStringLiteral("DATA"), .width = 190},
        {.caption = QStringLiteral("Czas"), .field = QStringLiteral("CZAS"), .width = 130},
        {.caption = QStringLiteral("Uwagi"), .field = QStringLiteral("WSKW"), .width = 180}};
    ColumnCaptions(r, width, columns);
    Band& detail = r.detail();
    detail.height = Line;
    FieldsOf(detail, columns);
    // The DATA and CZAS labels are the ones FieldsOf created from the columns' field names, so
    // these formats must be set after FieldsOf.
    detail.label(QStringLiteral("DATA"))->format = [](const fb::Value& v) {
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    };
    detail.label(QStringLiteral("CZAS"))->format = [](const fb::Value& v) {
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    };
    CountLine(r, width, [](std::int64_t n) { return QStringLiteral("Razem: %1").arg(n); });
    return r.run(rows);
}

} // namespace kzm::printouts
