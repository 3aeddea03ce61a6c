/*
 * Builds a plain list report: a page header with page number, print time and title, column
 * captions, detail rows with a running number, totals under the summed columns, an optional group
 * header and footer, and an optional amount in words. ColumnsOf derives the columns from a
 * source's fields, the constructor runs build once over them, and ListaZapytania ties both to a
 * query and runs the report. Many bands hold lambdas referring to the member report, so the layout
 * must stay in place until the run has finished.
 */
#include "report/ListLayout.h"

#include "report/Format.h"
#include "report/Slownie.h"

namespace kzm::report {

namespace {

constexpr Tenths lineHeight = 45;
// The width of the running-number column, which stands left of all the other columns.
constexpr Tenths numberWidth = 100;

bool isNumber(fb::FieldType type) {
    using fb::FieldType;
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::BigInt ||
           type == FieldType::Numeric || type == FieldType::Float || type == FieldType::Double;
}

} // namespace

ListLayout::ListLayout(const QString& title, std::vector<ListColumn> columns,
                       const QString& groupField, const QString& amountField)
    : columns_(std::move(columns)), groupField_(groupField), amountField_(amountField) {
    report.title = title;
    build();
}

// The group field is skipped, as it prints in the group header. Numeric, Double and Float columns
// get a two-decimal mask and are summed, the other number types get the mask "0" without a sum,
// and all the rest are text with no mask.
std::vector<ListColumn> ListLayout::ColumnsOf(DataSource& source, const QString& groupField,
                                              Tenths width) {
    std::vector<ListColumn> out;
    for (int c = 0; c < source.fieldCount(); ++c) {
        const QString name = source.fieldName(c);
        if (name.compare(groupField, Qt::CaseInsensitive) == 0)
            continue;
        ListColumn column;
        column.field = name;
        column.caption = name;
        const fb::FieldType type = source.fieldType(c);
        if (type == fb::FieldType::Numeric || type == fb::FieldType::Double ||
            type == fb::FieldType::Float) {
            column.mask = QStringLiteral("# ### ##0.00");
            column.summed = true;
        } else if (isNumber(type)) {
            column.mask = QStringLiteral("0");
        }
        out.push_back(column);
    }
    // Numbers take a fixed width; texts share what is left.
    constexpr Tenths numberColumn = 250;
    // For a width of 1900 with two number and three text columns: 1900 - 100 - 2 × 250 leaves
    // 1300, so each text column gets 433; max avoids a division by zero when there are no texts.
    Tenths left = width - numberWidth;
    int texts = 0;
    for (const ListColumn& column : out) {
        if (column.mask.isEmpty())
            ++texts;
        else
            left -= numberColumn;
    }
    for (ListColumn& column : out)
        column.width = !column.mask.isEmpty() ? numberColumn : left / std::max(texts, 1);
    return out;
}

void ListLayout::build() {
    Report& r = report;
    // The printable width takes the left margin off both sides.
    const Tenths width = r.paperWidth() - 2 * r.marginLeft;

    Band& page = r.pageHeader();
    page.height = 2 * lineHeight + 20;
    page.addExpression(QStringLiteral("strona"), QRect(0, 0, 400, lineHeight), [&r] {
        return QStringLiteral("Strona nr ") + QString::number(r.pageNumber());
    });
    page.addExpression(QStringLiteral("druk"), QRect(width - 600, 0, 600, lineHeight),
                       [&r] {
                           return QStringLiteral("Druk dn. ") +
                                  r.printTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
                       })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.addLabel(QStringLiteral("tytul"), QRect(0, lineHeight, width, lineHeight), r.title).font =
        ReportFont(11, true);

    // Captions, values and totals share the columns' places.
    std::vector<QRect> places;
    // Each place starts where the previous column ends, 20 narrower than its column to leave a
    // gap: a first column of 250 spans 100 to 330.
    Tenths x = numberWidth;
    for (const ListColumn& column : columns_) {
        places.emplace_back(x, 0, column.width - 20, lineHeight);
        x += column.width;
    }
    const auto alignmentOf = [](const ListColumn& column) {
        return column.mask.isEmpty() ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                     : int(Qt::AlignRight | Qt::AlignVCenter);
    };

    Band& captions = r.columnHeader();
    captions.height = lineHeight + 10;
    captions.addLabel(QStringLiteral("lp"), QRect(0, 0, numberWidth - 20, lineHeight),
                      QStringLiteral("LP"));
    for (size_t c = 0; c < columns_.size(); ++c) {
        Label& caption = captions.addLabel(columns_[c].field, places[c], columns_[c].caption);
        caption.font = ReportFont(9, true);
        caption.alignment = alignmentOf(columns_[c]);
    }
    captions.addLine(QRect(0, lineHeight + 5, width, 0));

    Group* group = nullptr;
    if (!groupField_.isEmpty()) {
        // The group's header repeats on each new page and shows the group field's value, with "
        // (cd.)" when it is repeated.
        group = &r.addGroup(QStringLiteral("grupa"), groupField_);
        group->repeatHeader = true;
        group->header.height = lineHeight + 10;
        group->header
            .addExpression(QStringLiteral("grupa"), QRect(0, 5, width, lineHeight),
                           [&r, field = groupField_] {
                               QString text = r.value(field).toString();
                               return r.repeatingHeader() ? text + QStringLiteral(" (cd.)") : text;
                           })
            .font = ReportFont(9, true);
    }

    // A count over the whole report, printed as "1.", "2." on each row; the group header below
    // resets it.
    Aggregate& lp = r.count();
    Band& detail = r.detail();
    detail.height = lineHeight;
    detail.addExpression(QStringLiteral("lp"), QRect(0, 0, numberWidth - 20, lineHeight),
                         [&lp] { return QString::number(lp.count()) + u'.'; });
    for (size_t c = 0; c < columns_.size(); ++c) {
        // Each value is bound to its field by name; masked columns go through FormatValue, text
        // columns print as they are.
        Label& value = detail.addField(columns_[c].field, places[c], columns_[c].field);
        value.alignment = alignmentOf(columns_[c]);
        if (!columns_[c].mask.isEmpty())
            value.format = [mask = columns_[c].mask](const fb::Value& v) {
                return FormatValue(v, mask);
            };
    }

    // Totals: the caption with the count of rows, and the sums under the summed columns. The
    // caption takes the room before the first sum; where that is too narrow for it, the sums go
    // on a line of their own below it.
    Tenths captionWidth = width;
    // The caption ends 20 before the first summed column; with no summed column it takes the whole
    // width.
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].summed) {
            captionWidth = places[c].x() - 20;
            break;
        }
    }
    // A first sum at x 100 leaves 80, below 300, so the sums drop to a second line and the caption
    // takes the full width; a first sum at 600 leaves 580 and they stay on one line.
    const Tenths sumsTop = captionWidth < 3 * numberWidth ? lineHeight + 5 : 5;
    if (sumsTop > 5)
        captionWidth = width;
    // The band grows by a line when the sums go below the caption; its count and sums reset after
    // resetAfter prints, or never when it is null.
    const auto totals = [&](Band& band, const QString& caption, Band* resetAfter) {
        band.height = sumsTop + lineHeight + 5;
        band.addLine(QRect(0, 2, width, 0));
        Aggregate& rows = r.count(resetAfter);
        band.addExpression(
                QStringLiteral("razem"), QRect(0, 5, captionWidth, lineHeight),
                [&rows, caption] { return caption + QStringLiteral(" (%1)").arg(rows.count()); })
            .font = ReportFont(9, true);
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (!columns_[c].summed)
                continue;
            Aggregate& sum = r.sum(columns_[c].field, resetAfter);
            Label& label = band.addExpression(
                columns_[c].field, places[c].translated(0, sumsTop),
                [&sum, mask = columns_[c].mask] { return FormatScaled(sum.scaled(), mask); });
            label.alignment = Qt::AlignRight | Qt::AlignVCenter;
            label.font = ReportFont(9, true);
        }
    };
    if (group) {
        // The group footer resets its own count and sums after it prints, so each group totals
        // only its own rows.
        totals(group->footer, QStringLiteral("Razem"), &group->footer);
        // The running number starts again with every group, not on its repeated header.
        group->header.afterPrint = [&r, &lp](bool printed) {
            if (printed && !r.repeatingHeader())
                lp.reset();
        };
    }
    // The summary totals all rows of the report.
    totals(r.summary(), QStringLiteral("Ogółem"), nullptr);

    if (!amountField_.isEmpty()) {
        // The amount summed over the whole report is put in words in a band under the summary.
        Aggregate& amount = r.sum(amountField_);
        Band& words = r.summary().addChild(QStringLiteral("slownie"));
        // One label for every line of the words, made when the report first needs it.
        words.beforePrint = [&words, &amount, width] {
            // Lines left over from an earlier, longer amount are cleared, and the band's height
            // fits the number of lines now in use.
            const QStringList lines = KwotaSlownie(amount.scaled(), 120, QStringLiteral("PLN"));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString name = QStringLiteral("slownie%1").arg(i + 1);
                Label* label = words.label(name);
                if (!label)
                    label =
                        &words.addLabel(name, QRect(0, Tenths(i) * lineHeight, width, lineHeight));
                label->text = (i == 0 ? QStringLiteral("Kwota słownie: ") : QString()) + lines[i];
            }
            for (qsizetype i = lines.size();
                 Label* rest = words.label(QStringLiteral("slownie%1").arg(i + 1)); ++i)
                rest->text.clear();
            words.height = Tenths(lines.size()) * lineHeight + 10;
            return true;
        };
    }
}

PageModel ListaZapytania(fb::Query& query, const QString& title, const QString& groupField,
                         const QString& amountField) {
    QuerySource source(query);
    // 2100 less two margins of 100 leaves 1900 for the columns.
    const Tenths width = 2100 - 2 * 100;
    ListLayout list(title, ListLayout::ColumnsOf(source, groupField, width), groupField,
                    amountField);
    return list.report.run(source);
}

} // namespace kzm::report
