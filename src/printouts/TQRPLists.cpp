// The plain lists: readings by day (07), the cost analysis (08), the daily meal plan (09) and
// the assignments (10).

#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"
#include "report/Format.h"

namespace kzm::printouts {

namespace {

constexpr Tenths width = 1900;
constexpr int right = Qt::AlignRight | Qt::AlignVCenter;

// A line of sums under the summed columns, with its caption at the left.
void Sums(report::Report& r, Band& band, const QString& caption, const std::vector<Column>& columns,
          const std::vector<QString>& summed, report::Band* resetAfter,
          const std::function<fb::Value(const QString&)>& value = {}) {
    band.height = Line + 15;
    band.addLine(QRect(0, 3, width, 0));
    // The caption sits in the first column's box, made 15 narrower.
    band.addLabel(QStringLiteral("caption"), QRect(0, 8, columns.front().width - 15, Line), caption)
        .font = Font(8, true);
    // Boxes are laid out from the columns passed in, 8 below the band top, so each sum lands under
    // its column.
    const std::vector<QRect> boxes = ColumnBoxes(columns, 0, 8);
    for (size_t i = 0; i < columns.size(); ++i) {
        // Only columns whose field appears in summed get an aggregate and a label.
        if (std::find(summed.begin(), summed.end(), columns[i].field) == summed.end())
            continue;
        // With a value function the sum adds what that function returns for the field on each row;
        // without one it adds the field itself. resetAfter is passed on unchanged, and it is
        // nullptr for report totals.
        report::Aggregate& a =
            value ? r.sum([&r, value, f = columns[i].field] { return value(f); }, resetAfter)
                  : r.sum(columns[i].field, resetAfter);
        report::Label& l = band.addExpression(
            QStringLiteral("suma_") + columns[i].field, boxes[i],
            [&a, mask = columns[i].mask.isEmpty() ? QStringLiteral("0") : columns[i].mask] {
                return report::FormatScaled(a.scaled(), mask);
            });
        l.alignment = right;
        l.font = Font(8, true);
    }
}

} // namespace

// One row per date with the counts from SN, OB and KO, and a Razem line totalling those three
// columns.
TQRP07::TQRP07(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    ListPageHeader(r, width, data.title, VersionLabel(data.report()), {});
    const std::vector<Column> columns = {
        {.caption = QStringLiteral("Data"), .field = QStringLiteral("DATA"), .width = 400},
        {.caption = QStringLiteral("Śniadania"),
         .field = QStringLiteral("SN"),
         .width = 300,
         .mask = QStringLiteral("0"),
         .alignment = right},
        {.caption = QStringLiteral("Obiady"),
         .field = QStringLiteral("OB"),
         .width = 300,
         .mask = QStringLiteral("0"),
         .alignment = right},
        {.caption = QStringLiteral("Kolacje"),
         .field = QStringLiteral("KO"),
         .width = 300,
         .mask = QStringLiteral("0"),
         .alignment = right}};
    ColumnCaptions(r, width, columns);
    r.detail().height = Line;
    FieldsOf(r.detail(), columns);
    // Replaces the detail format of DATA so the date prints as dd.MM.yyyy.
    r.detail().label(QStringLiteral("DATA"))->format = [](const fb::Value& v) {
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    };
    Sums(r, r.summary(), QStringLiteral("Razem"), columns,
         {QStringLiteral("SN"), QStringLiteral("OB"), QStringLiteral("KO")}, nullptr);
}

TQRp08::TQRp08(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    ListPageHeader(r, width, data.title, VersionLabel(data.report()), {});
    const QString money = QStringLiteral("# ### ##0.00");
    const std::vector<Column> columns = {
        {.caption = QStringLiteral("Nazwa"), .field = QStringLiteral("NAZWA"), .width = 520},
        {.caption = QStringLiteral("Ilość"),
         .field = QStringLiteral("ILOSC"),
         .width = 160,
         .mask = QStringLiteral("0"),
         .alignment = right},
        {.caption = QStringLiteral("Stawka"),
         .field = QStringLiteral("STAWKA"),
         .width = 180,
         .mask = money,
         .alignment = right},
        {.caption = QStringLiteral("Wartość"),
         .field = QStringLiteral("WARTOSCS"),
         .width = 260,
         .mask = money,
         .alignment = right},
        {.caption = QStringLiteral("Narzut"),
         .field = QStringLiteral("NARZUT"),
         .width = 180,
         .mask = money,
         .alignment = right},
        {.caption = QStringLiteral("Wartość"),
         .field = QStringLiteral("WARTOSCN"),
         .width = 260,
         .mask = money,
         .alignment = right},
        {.caption = QStringLiteral("Razem wartość"),
         .field = QStringLiteral("WARTOSC"),
         .width = 340,
         .mask = money,
         .alignment = right}};
    ColumnCaptions(r, width, columns);

    report::Group& event = r.addGroup(QStringLiteral("zdarzenie"), QStringLiteral("IDZDARZ"));
    // The header takes no space; it exists for its afterPrint, which clears afterMain_ at each new
    // IDZDARZ.
    event.header.height = 0;
    // Rows of the current event, counted against its footer and used to decide whether the footer
    // prints.
    report::Aggregate& rows = r.count(&event.footer);
    event.header.afterPrint = [this](bool) { afterMain_ = false; };
    Band& detail = r.detail();
    detail.height = Line;
    FieldsOf(detail, columns);
    // A row with WSK "A" is a main position; the other rows of the event are its parts.
    const auto isMain = [&r] {
        return r.value(QStringLiteral("WSK")).toString() == QLatin1String("A");
    };
    for (const char* f : {"STAWKA", "NARZUT", "WARTOSCS", "WARTOSCN", "WARTOSC"}) {
        report::Label* l = detail.label(QString::fromLatin1(f));
        // Main rows print no money values; part rows print theirs with the money mask.
        l->format = [isMain, money](const fb::Value& v) {
            return isMain() ? QString() : report::FormatValue(v, money);
        };
    }
    // After a main row has printed in this event, NAZWA is left blank. For main, part, part only
    // the main row shows a name.
    detail.label(QStringLiteral("NAZWA"))->format = [this](const fb::Value& v) {
        return afterMain_ ? QString() : v.toString();
    };
    // Set after the main row prints and cleared by the next event header.
    detail.afterPrint = [this, isMain](bool) {
        if (isMain())
            afterMain_ = true;
    };
    // Quantities count the parts, not the position they split.
    const auto value = [&r](const QString& field) {
        // Only ILOSC of a main row counts as 0; its money fields go into the sums as read. A main
        // row of 1 with parts of 2 and 3 gives 5 in the ILOSC sum.
        if (field == QLatin1String("ILOSC") &&
            r.value(QStringLiteral("WSK")).toString() == QLatin1String("A"))
            return fb::Value(0);
        return r.value(field);
    };
    const std::vector<QString> summed = {QStringLiteral("ILOSC"), QStringLiteral("WARTOSCS"),
                                         QStringLiteral("WARTOSCN"), QStringLiteral("WARTOSC")};
    Sums(r, event.footer, QStringLiteral("Razem"), columns, summed, &event.footer, value);
    // The event total prints only for events with more than one row.
    event.footer.beforePrint = [&rows] { return rows.count() > 1; };
    Sums(r, r.summary(), QStringLiteral("Ogółem"), columns, summed, nullptr, value);
}

TQRP09::TQRP09(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    // This list has no title; the description goes into the page header.
    ListPageHeader(r, width, {}, VersionLabel(data.report()), data.description);
    std::vector<Column> columns = {{.caption = QStringLiteral("Numer "),
                                    .field = QStringLiteral("NR_OPER"),
                                    .width = 250,
                                    .mask = QStringLiteral("0"),
                                    .alignment = right},
                                   {.caption = QStringLiteral("Śn"),
                                    .field = QStringLiteral("SN"),
                                    .width = 120,
                                    .alignment = Qt::AlignCenter},
                                   {.caption = QStringLiteral("Ob"),
                                    .field = QStringLiteral("OB"),
                                    .width = 120,
                                    .alignment = Qt::AlignCenter},
                                   {.caption = QStringLiteral("Ko"),
                                    .field = QStringLiteral("KO"),
                                    .width = 120,
                                    .alignment = Qt::AlignCenter}};
    // The names column is added only with options.withNames.
    if (data.options.withNames)
        columns.push_back({.caption = QStringLiteral("Nazwisko"),
                           .field = QStringLiteral("NAZWISKO"),
                           .width = 900});
    ColumnCaptions(r, width, columns);
    Band& detail = r.detail();
    detail.height = Line + 5;
    FieldsOf(detail, columns);
    // SN, OB and KO print their own field name in lower case when the value is 1 (e.g. "ob") and
    // nothing otherwise.
    for (const char* f : {"SN", "OB", "KO"})
        detail.label(QString::fromLatin1(f))->format =
            [name = QString::fromLatin1(f).toLower()](const fb::Value& v) {
                return v.toInt() == 1 ? name : QString();
            };
    if (data.options.underlined) {
        // The underline ends at the last column: 250 + 3·120 = 610 without names, 1510 with them.
        Tenths end = 0;
        for (const Column& c : columns)
            end += c.width;
        detail.addLine(QRect(0, Line + 2, end, 0));
    }
    // The sums use a copy so the detail keeps its own columns. In the copy every column except
    // NR_OPER and NAZWISKO gets mask 0.
    std::vector<Column> sums = columns;
    for (Column& c : sums)
        if (c.field != QLatin1String("NR_OPER") && c.field != QLatin1String("NAZWISKO"))
            c.mask = QStringLiteral("0");
    Sums(r, r.summary(), QStringLiteral("Razem"), sums,
         {QStringLiteral("SN"), QStringLiteral("OB"), QStringLiteral("KO")}, nullptr);
}

TQRP10::TQRP10(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    // No title and no version label; only the description goes into the page header.
    ListPageHeader(r, width, {}, {}, data.description);
    const std::vector<Column> columns = {
        {.caption = QStringLiteral("Numer "),
         .field = QStringLiteral("NR_OPER"),
         .width = 220,
         .mask = QStringLiteral("0"),
         .alignment = right},
        {.caption = QStringLiteral("Nazwisko"), .field = QStringLiteral("NAZWISKO"), .width = 700},
        {.caption = QStringLiteral("Od kiedy"), .field = QStringLiteral("OD_KIEDY"), .width = 250},
        {.caption = QStringLiteral("Jednostka"), .field = QStringLiteral("NAZWA"), .width = 450},
        {.caption = QStringLiteral("Stawka "), .field = QStringLiteral("STAWKA"), .width = 200}};
    ColumnCaptions(r, width, columns);
    // Rows are grouped by NR_OPER; the header takes no space and is kept for its afterPrint.
    report::Group& person = r.addGroup(QStringLiteral("osoba"), QStringLiteral("NR_OPER"));
    person.header.height = 0;
    Band& detail = r.detail();
    detail.height = Line;
    FieldsOf(detail, columns);
    // The person only on the first row of the person's assignments.
    person.header.afterPrint = [this](bool) { personFirst_ = true; };
    // Each wrapper keeps the format that FieldsOf installed and calls it on the first row, falling
    // back to toString when there is none. On later rows it returns an empty text.
    for (const char* f : {"NR_OPER", "NAZWISKO"}) {
        report::Label* l = detail.label(QString::fromLatin1(f));
        // The old format is copied before it is replaced, so the wrapper does not call itself.
        auto format = l->format;
        l->format = [this, format](const fb::Value& v) {
            if (!personFirst_)
                return QString();
            return format ? format(v) : v.toString();
        };
    }
    detail.label(QStringLiteral("OD_KIEDY"))->format = [](const fb::Value& v) {
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    };
    // STAWKA shows four dashes on rows whose NAZWA is NIEAKTYWNY, and the value otherwise.
    detail.label(QStringLiteral("STAWKA"))->format = [&r](const fb::Value& v) {
        return r.value(QStringLiteral("NAZWA")).toString() == QLatin1String("NIEAKTYWNY")
                   ? QStringLiteral("----")
                   : v.toString();
    };
    // Cleared after every row, so only the row printed right after the person header shows the
    // person.
    detail.afterPrint = [this](bool) { personFirst_ = false; };
}

} // namespace kzm::printouts
