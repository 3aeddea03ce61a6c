/*
 * Builds the landscape list of persons entitled to meals for a period, one unit per page. Rows are
 * grouped by NUMER. The unit header starts a new page, repeats on following pages, and carries the
 * captions for the name column and for 36 narrow cells. The detail prints a running number, the
 * person and cells D01 to D36. The header's afterPrint restarts the numbering for each new unit.
 */
#include "core/Dates.h"
#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"

namespace kzm::printouts {

namespace {

constexpr Tenths lpWidth = 60;
constexpr Tenths nameWidth = 560;
constexpr Tenths cellWidth = 59;
constexpr double points = 6.5;

// Cell i starts after the number and name columns, 620 from the left: cell 35 starts at 620 +
// 35·59 = 2685, and each cell is 55 wide.
QRect CellBox(int i) {
    return QRect(lpWidth + nameWidth + i * cellWidth, 0, cellWidth - 4, Line);
}

QString Title(const Period& p) {
    // A whole month starts on day 1 and ends the day before the same day of the next month, e.g.
    // 01.02 to 28.02 in a non-leap year. Such a period is titled with the month name and year; any
    // other period is titled with its two dates.
    const bool wholeMonth = p.od.day() == 1 && p.dd == p.od.addMonths(1).addDays(-1);
    if (wholeMonth)
        return QStringLiteral("WYKAZ UPRAWNIOWYCH DO WYŻYWIENIA W MIESIĄCU ") + MonthName(p.od) +
               QStringLiteral(" ") + QString::number(p.od.year());
    return QStringLiteral("WYKAZ UPRAWNIOWYCH DO WYŻYWIENIA W OKRESIE ") +
           p.od.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
           p.dd.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TQRP04::TQRP04(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    r.orientation = QPageLayout::Landscape;
    const Tenths width = r.paperWidth() - 2 * r.marginLeft;
    ListPageHeader(r, width, Title(data.period), VersionLabel(data.report()), {});

    report::Group& unit = r.addGroup(QStringLiteral("jednostka"), QStringLiteral("NUMER"));
    unit.repeatHeader = true;
    Band& head = unit.header;
    head.newPageBefore = true;
    head.height = 2 * Line + 20;
    head.addExpression(QStringLiteral("jednostka"), QRect(0, 0, width, Line),
                       [this, &r] {
                           const qint64 n = r.value(QStringLiteral("NUMER")).toInt64();
                           // A NUMER of one million or more prints a fixed text instead of the
                           // unit line.
                           if (n >= 1000000)
                               return QStringLiteral("PSY");
                           return UnitLine(static_cast<int>(n),
                                           data_.unitNames.value(static_cast<int>(n)));
                       })
        .font = Font(9, true);
    const auto caption = [&](const QString& name, const QRect& box, const QString& text) {
        report::Label& l = head.addLabel(name, box.translated(0, Line + 5), text);
        l.font = Font(points, true);
        l.alignment = Qt::AlignCenter;
        l.text = Fitted(l, text, points, 4.5);
    };
    caption(QStringLiteral("k_lp"), QRect(0, 0, lpWidth - 4, Line), QStringLiteral("LP "));
    caption(QStringLiteral("k_nazwisko"), QRect(lpWidth, 0, nameWidth - 4, Line),
            QStringLiteral("Nazwisko i imię           Stopień Nr oper."));
    head.label(QStringLiteral("k_nazwisko"))->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QStringList summary = {QStringLiteral("60%"), QStringLiteral("100%"),
                                 QStringLiteral("NAP"), QStringLiteral("70%"),
                                 QStringLiteral("150%")};
    // Cells 0 to 30 are captioned 01 to 31, and cells 31 to 35 take the five summary captions, so
    // summary[i - 31] stays within 0 to 4.
    for (int i = 0; i < 36; ++i)
        caption(QStringLiteral("k_d%1").arg(i + 1), CellBox(i),
                i < 31 ? QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                       : summary[i - 31]);
    head.addLine(QRect(0, 2 * Line + 10, width, 0));
    head.addLine(QRect(0, Line + 2, width, 0));

    // The running number counts the persons of a unit.
    report::Aggregate& lp = r.count();
    // Reset only when the header really printed and is not a repetition on a following page.
    // Numbering therefore restarts with each unit and runs on across that unit's pages.
    head.afterPrint = [&lp, &r](bool printed) {
        if (printed && !r.repeatingHeader())
            lp.reset();
    };
    Band& detail = r.detail();
    detail.height = Line;
    detail
        .addExpression(QStringLiteral("lp"), QRect(0, 0, lpWidth - 10, Line),
                       [&r, &lp] {
                           // Only rows with WSK 0 get a number; other rows leave the LP cell
                           // blank.
                           return r.value(QStringLiteral("WSK")).toInt() == 0
                                      ? QString::number(lp.count())
                                      : QString();
                       })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    report::Label& name =
        detail.addLabel(QStringLiteral("nazwisko"), QRect(lpWidth, 0, nameWidth - 4, Line));
    name.expression = [&r, &name] {
        const QString who = r.value(QStringLiteral("NAZWISKO")).toString();
        // Rows with WSK 0 show rank and operational number after the name; other rows show the
        // name alone.
        const QString text =
            r.value(QStringLiteral("WSK")).toInt() == 0
                ? who + QStringLiteral("  ") + r.value(QStringLiteral("STOPIEN")).toString() +
                      QStringLiteral("  ") + r.value(QStringLiteral("NR_OPER")).toString()
                : who;
        return Fitted(name, text, 7, 5);
    };
    for (int i = 0; i < 36; ++i) {
        report::Label& cell =
            detail.addLabel(QStringLiteral("D%1").arg(i + 1, 2, 10, QLatin1Char('0')), CellBox(i));
        cell.alignment = Qt::AlignCenter;
        // The label's own name, D01 to D36, is also the field it reads. The value is trimmed
        // before fitting.
        cell.expression = [&r, &cell, field = cell.name] {
            return Fitted(cell, r.value(field).toString().trimmed(), points, 4);
        };
    }
    detail.addLine(QRect(0, Line, width, 0));
}

} // namespace kzm::printouts
