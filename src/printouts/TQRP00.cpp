/*
 * Lays out the cross table of the count reports: one line per unit, day or month down the page,
 * and one column per (print group, column) pair of PreparedReport::columns across it. The data
 * rows carry NR, GRW, LPW and a count ILE, and they are never printed. The detail handler writes
 * each count into the matching cell of the current line, the group footer prints the filled line,
 * and totals_ collects each column's sum for the "Razem" line. cells_ holds the footer's cell
 * labels, shared by the group header, detail and footer handlers.
 */
#include "core/Dates.h"
#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"
#include "report/Format.h"

namespace kzm::printouts {

namespace {

// The height of a table line and of the group-name line above the captions.
constexpr Tenths strip = Px(14);
constexpr Tenths firstColumn = Px(100);
constexpr double cellPoints = 7;

// Each column starts 28 px after the previous one and its cells are 26 px wide, leaving a 2 px gap
// where the rule is drawn 1 px before the cell. Column 0 starts at Px(100), and column 1 at
// Px(128) with its rule at Px(127).
Tenths ColumnX(size_t i) {
    return Px(100 + 28 * static_cast<int>(i));
}

QString WeekdayName(const QDate& day) {
    static const QStringList names = {QStringLiteral("poniedziałek"), QStringLiteral("wtorek"),
                                      QStringLiteral("środa"),        QStringLiteral("czwartek"),
                                      QStringLiteral("piątek"),       QStringLiteral("sobota"),
                                      QStringLiteral("niedziela")};
    // dayOfWeek runs from 1 (Monday) to 7, hence the -1; an invalid date such as 30 February gives
    // an empty name.
    return day.isValid() ? names.value(day.dayOfWeek() - 1) : QString();
}

// A line of the table: the row label and one cell per column, each with a line on its left.
std::vector<report::Label*> Cells(Band& band, size_t columns, bool bold) {
    std::vector<report::Label*> cells;
    for (size_t i = 0; i < columns; ++i) {
        report::Label& l =
            band.addLabel(QStringLiteral("c%1").arg(i + 1), QRect(ColumnX(i), 0, Px(26), strip));
        l.alignment = Qt::AlignCenter;
        l.font = Font(cellPoints, bold);
        band.addLine(QRect(ColumnX(i) - Px(1), 0, 0, strip));
        cells.push_back(&l);
    }
    // The closing rule on the right of the last cell.
    band.addLine(QRect(ColumnX(columns) - Px(1), 0, 0, strip));
    return cells;
}

} // namespace

TQRP00::TQRP00(const PreparedReport& data) : Layout(data) {
    report::Report& r = report;
    r.orientation = QPageLayout::Landscape;
    const Tenths width = r.paperWidth() - 2 * r.marginLeft;
    ListPageHeader(r, width, data.title, VersionLabel(data.report()), {});
    const std::vector<CountColumn>& columns = data.columns;
    // One running total per column, in the order of data.columns.
    totals_.assign(columns.size(), 0);

    // The group names over each group's first column, and the two caption lines.
    Band& head = r.columnHeader();
    // Room for the group-name line (strip) above two caption lines of Px(14) each, which start 2
    // below it.
    head.height = strip + Px(33) + 10;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Only the first column of each run of equal grw is handled; end stops past the run. A
        // group over columns 0 to 2 is labelled from ColumnX(0) to ColumnX(3), less the 2 px gap.
        if (i > 0 && columns[i].grw == columns[i - 1].grw)
            continue;
        size_t end = i;
        while (end < columns.size() && columns[end].grw == columns[i].grw)
            ++end;
        const int g = columns[i].grw;
        // Only groups 1 to 4 have names; any other grw, or an empty name, leaves the span without
        // a label.
        const QString name = g >= 1 && g <= 4 ? data.groupNames.value(g - 1) : QString();
        if (name.isEmpty())
            continue;
        report::Label& l =
            head.addLabel(QStringLiteral("g%1").arg(g),
                          QRect(ColumnX(i), 0, ColumnX(end) - ColumnX(i) - Px(2), strip));
        l.font = Font(cellPoints, true);
        l.text = Fitted(l, QStringLiteral(" ") + name + QStringLiteral(" "), cellPoints, 5);
    }
    // The caption over the row labels follows the row kind: days for 05, months for 06, units
    // otherwise.
    const QString first = data.report() == Rp05Miesieczne ? QStringLiteral("Dzień")
                          : data.report() == Rp06Roczne   ? QStringLiteral("Miesiąc")
                                                          : QStringLiteral("Jednostka");
    head.addLabel(QStringLiteral("kolumna0"), QRect(0, strip, firstColumn - 10, Px(33)), first)
        .font = Font(cellPoints, true);
    for (size_t i = 0; i < columns.size(); ++i) {
        for (int line = 0; line < 2; ++line) {
            report::Label& l =
                head.addLabel(QStringLiteral("k%1_%2").arg(i + 1).arg(line + 1),
                              QRect(ColumnX(i), strip + 2 + line * Px(14), Px(26), Px(14)));
            l.alignment = Qt::AlignCenter;
            l.text = Fitted(l, line == 0 ? columns[i].upper : columns[i].lower, cellPoints, 5);
        }
        head.addLine(QRect(ColumnX(i) - Px(1), strip, 0, Px(33)));
    }
    head.addLine(QRect(ColumnX(columns.size()) - Px(1), strip, 0, Px(33)));
    // The rule under the captions runs from the left edge to the last column's closing rule.
    head.addLine(QRect(0, strip + Px(33), ColumnX(columns.size()) - Px(1), 0));

    // A group is one line (a unit, a day or a month); its rows fill the line's cells and are
    // never printed themselves.
    report::Group& line = r.addGroup(QStringLiteral("nr"), QStringLiteral("NR"));
    // A new line starts whenever NR changes, so rows of one NR must come together or their line is
    // split. The header has no height; it only resets the cells and sets the label.
    line.header.height = 0;
    Band& footer = line.footer;
    footer.height = strip;
    report::Label& label =
        footer.addLabel(QStringLiteral("etykieta"), QRect(0, 0, firstColumn - 10, strip));
    label.font = Font(cellPoints);
    cells_ = Cells(footer, columns.size(), false);
    line.header.beforePrint = [this, &label, &r] {
        for (report::Label* cell : cells_)
            cell->text.clear();
        label.text = Fitted(label, rowLabel(r.value(QStringLiteral("NR")).toInt()), cellPoints, 5);
        return true;
    };
    r.detail().height = 0;
    // Returns false so the row itself never prints. A row whose (GRW, LPW) matches no column, such
    // as one in a dropped group-4 column, is skipped, and a zero count leaves its cell blank.
    r.detail().beforePrint = [this, &r, &columns] {
        const int grw = r.value(QStringLiteral("GRW")).toInt();
        const int lpw = r.value(QStringLiteral("LPW")).toInt();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].grw != grw || columns[i].lpw != lpw)
                continue;
            const std::int64_t ile = report::ScaledValue(r.value(QStringLiteral("ILE")));
            cells_[i]->text =
                ile == 0 ? QString()
                         : Fitted(*cells_[i], report::FormatScaled(ile, QStringLiteral("0")),
                                  cellPoints, 4.5);
            totals_[i] += ile;
            break;
        }
        return false;
    };
    // A line with no label and no counts is not printed, for example an unnamed unit whose counts
    // all fell into dropped columns.
    footer.beforePrint = [this, &label] {
        if (!label.text.isEmpty())
            return true;
        for (report::Label* cell : cells_)
            if (!cell->text.isEmpty())
                return true;
        return false;
    };

    Band& sum = r.summary();
    sum.height = strip + 10;
    sum.addLine(QRect(0, 0, ColumnX(columns.size()) - Px(1), 0));
    sum.addLabel(QStringLiteral("razem"), QRect(0, 5, firstColumn - 10, strip),
                 QStringLiteral("Razem"))
        .font = Font(cellPoints, true);
    // The totals line reuses the cell layout in bold, moved 5 down below the rule at the top of
    // the summary.
    std::vector<report::Label*> totals = Cells(sum, columns.size(), true);
    for (size_t i = 0; i < totals.size(); ++i) {
        totals[i]->box.translate(0, 5);
        // Evaluated when the summary prints, after every row has added to totals_; a zero total
        // stays blank.
        totals[i]->expression = [this, i, cell = totals[i]] {
            return totals_[i] == 0
                       ? QString()
                       : Fitted(*cell, report::FormatScaled(totals_[i], QStringLiteral("0")),
                                cellPoints, 4.5);
        };
    }
    // Resets totals_ at the start of every run, so running the report again does not add onto the
    // previous run's sums.
    r.beforeReport = [this] { std::fill(totals_.begin(), totals_.end(), 0); };
}

// For 05, nr 3 in March 2026 gives "03  wtorek"; for 06 the month's name. Otherwise the unit's
// name by number is used, which is empty for an unknown number, and 999 gives "PSY".
QString TQRP00::rowLabel(int nr) const {
    const ReportOptions& o = data_.options;
    switch (o.report) {
    case Rp05Miesieczne:
        return QStringLiteral("%1  ").arg(nr, 2, 10, QLatin1Char('0')) +
               WeekdayName(QDate(o.year, o.month, nr));
    case Rp06Roczne:
        return MonthName(nr);
    default:
        return nr == 999 ? QStringLiteral("PSY") : data_.unitNames.value(nr);
    }
}

} // namespace kzm::printouts
