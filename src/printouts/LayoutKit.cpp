/*
 * Builds the shared pieces of the list-style printouts onto report bands: the page header, the
 * approval and signature boxes, column captions and fields, a count summary and the carry-over of
 * sums across page breaks. CaptionsOf and FieldsOf both place their columns through ColumnBoxes,
 * so each caption sits over its field. Field values and carry-over sums go through Fitted at print
 * time, which shrinks the font or cuts the text to the box. CarryOver::check has to run after each
 * row for the carry-over bands to know when to print, and ListPages clears the carry-over at each
 * list head.
 */
#include "printouts/LayoutKit.h"

#include "report/Format.h"
#include "report/PageCheck.h"

namespace kzm::printouts {

QFont Font(double points, bool bold) {
    return report::ReportFont(points, bold);
}

QString VersionLabel(int report) {
    return QStringLiteral(" 2.3 [24.129] Rp%1").arg(report, 2, 10, QLatin1Char('0'));
}

void ListPageHeader(report::Report& r, Tenths width, const QString& title, const QString& version,
                    const QString& description) {
    Band& page = r.pageHeader();
    // Two text lines and a 30-tenth gap, plus one more line for a description: 2*45+30 = 120, or
    // 165 with a description.
    page.height = 2 * Line + 30 + (description.isEmpty() ? 0 : Line);
    // The lambdas hold the report by reference and run when the band prints, so the page number
    // and time are current then.
    page.addExpression(QStringLiteral("strona"), QRect(0, 0, 350, Line), [&r] {
        return QStringLiteral("Strona nr ") + QString::number(r.pageNumber());
    });
    page.addExpression(QStringLiteral("druk"), QRect(400, 0, 700, Line), [&r] {
        return QStringLiteral("Druk dn.") +
               r.printTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    });
    if (!version.isEmpty())
        page.addLabel(QStringLiteral("qrFirma"), QRect(width - 500, 0, 500, Line), version)
            .alignment = Qt::AlignRight | Qt::AlignVCenter;
    page.addLabel(QStringLiteral("tytul"), QRect(0, Line, width, Line + 10), title).font =
        Font(11, true);
    if (!description.isEmpty())
        page.addLabel(QStringLiteral("opis"), QRect(0, 2 * Line + 10, width, Line), description);
}

void ApprovalBox(Band& band, Tenths top) {
    const QStringList lines = {QStringLiteral("Zatwierdzam"), QStringLiteral("Szef logistyki"),
                               QString(),
                               QStringLiteral(". . . . . . . . . . . . . . . . . . . .")};
    // An empty entry gets no label but still advances the index, so the dotted line lands on the
    // fourth row at top + 3*Line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            band.addLabel(QStringLiteral("zatw%1").arg(i + 1),
                          QRect(0, top + Tenths(i) * Line, 600, Line), lines[i])
                .alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    }
}

Tenths SignatureBoxes(Band& band, Tenths top, Tenths width) {
    const struct {
        const char* caption;
        const char* below;
        int share; // of 11
    } boxes[] = {{"Sporządził", "", 2},
                 {"Wypłacił", "", 2},
                 {"Sprawdzono po względem", "merytorycznym            formalno-rachunkowym", 3},
                 {"Wydział personalny", "", 2},
                 {"Szef sekcji", "", 2}};
    Tenths x = 0;
    int n = 0;
    for (const auto& box : boxes) {
        // The shares add up to 11 and the division is integral: with width 2000 a share of 2 gives
        // 363, so the boxes can end slightly short of the width.
        const Tenths w = width * box.share / 11;
        ++n;
        band.addLabel(QStringLiteral("podpis%1").arg(n), QRect(x, top, w - 20, Line),
                      QString::fromUtf8(box.caption))
            .alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        if (*box.below) {
            report::Label& below = band.addLabel(QStringLiteral("podpis%1b").arg(n),
                                                 QRect(x, top + Line, w - 20, Line));
            below.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            below.text = Fitted(below, QString::fromUtf8(box.below), 8, 6);
        }
        // The dotted line is cut to w/25*2 characters: for w = 363 that is 14*2 = 28 of its 33.
        band.addLabel(QStringLiteral("podpis%1k").arg(n), QRect(x, top + 4 * Line, w - 20, Line),
                      QStringLiteral(". . . . . . . . . . . . . . . . .").left(w / 25 * 2))
            .alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        x += w;
    }
    // Five lines are reported whether or not any box has a line below its caption.
    return 5 * Line;
}

std::vector<QRect> ColumnBoxes(const std::vector<Column>& columns, Tenths x, Tenths top,
                               Tenths height) {
    std::vector<QRect> boxes;
    for (const Column& c : columns) {
        // Each box is 15 narrower than its column to leave a gap, while x advances by the full
        // width. Widths 200 and 300 from x = 0 give boxes at 0 (185 wide) and 200 (285 wide).
        boxes.emplace_back(x, top, c.width - 15, height);
        x += c.width;
    }
    return boxes;
}

void CaptionsOf(Band& band, const std::vector<Column>& columns, Tenths top) {
    const std::vector<QRect> boxes = ColumnBoxes(columns, 0, top);
    for (size_t i = 0; i < columns.size(); ++i) {
        report::Label& l =
            band.addLabel(QStringLiteral("k_") + columns[i].field, boxes[i], columns[i].caption);
        l.font = Font(8, true);
        l.alignment = columns[i].alignment;
    }
}

void FieldsOf(Band& band, const std::vector<Column>& columns, double points) {
    const std::vector<QRect> boxes = ColumnBoxes(columns, 0, 0);
    report::Report& r = band.report();
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column without a field gets no label, but its box was still counted, so the columns
        // after it keep their places.
        if (columns[i].field.isEmpty())
            continue;
        report::Label& l = band.addLabel(columns[i].field, boxes[i]);
        l.alignment = columns[i].alignment;
        l.font = Font(points);
        // The value as its mask (or the format set later) gives it.
        l.field = columns[i].field;
        if (!columns[i].mask.isEmpty())
            l.format = [mask = columns[i].mask](const fb::Value& v) {
                return report::FormatValue(v, mask);
            };
        // The lambda holds the label by reference, so the label has to stay where it is for as
        // long as the band prints. The format is looked up at print time, so one set after this
        // call is still used.
        l.expression = [&r, &l, points] {
            const fb::Value v = r.value(l.field);
            return Fitted(l, l.format ? l.format(v) : v.toString(), points, points - 2);
        };
    }
}

void ColumnCaptions(report::Report& r, Tenths width, const std::vector<Column>& columns) {
    Band& band = r.columnHeader();
    band.height = Line + 15;
    CaptionsOf(band, columns);
    band.addLine(QRect(0, Line + 5, width, 0));
}

void CountLine(report::Report& r, Tenths width, std::function<QString(std::int64_t)> text) {
    report::Aggregate& count = r.count();
    Band& sum = r.summary();
    sum.height = Line + 15;
    sum.addLine(QRect(0, 3, width, 0));
    // The count aggregate is held by reference and read only when the summary prints.
    sum.addExpression(QStringLiteral("razem"), QRect(0, 8, 600, Line),
                      [&count, text = std::move(text)] { return text(count.count()); })
        .font = Font(8, true);
}

QString Fitted(report::Label& label, const QString& text, double points, double smallest) {
    const bool bold = label.font.bold();
    // Earlier calls may have shrunk the font, so it is set back to the requested size, keeping its
    // boldness.
    if (label.font.pointSizeF() != points)
        label.font = Font(points, bold);
    // No letter is wider than its font's size: a short text fits without being measured.
    if (text.size() * points * 254.0 / 72.0 <= label.box.width())
        return text;
    // Tries the sizes in half-point steps, e.g. 8, 7.5, 7, 6.5, 6 for a smallest size of 6.
    for (double p = points; p >= smallest; p -= 0.5) {
        label.font.setPointSizeF(p);
        if (report::TextWidth(text, label.font) <= label.box.width())
            return text;
    }
    QString cut = text;
    // Letters are dropped from the end at the last size tried until the text fits; the result can
    // be empty.
    while (!cut.isEmpty() && report::TextWidth(cut, label.font) > label.box.width())
        cut.chop(1);
    return cut;
}

void CarryOver::check() {
    // When enough room remains, nothing is taken. Otherwise the sums are copied as they stand at
    // this row, so later rows do not change the carried values.
    if (r_.pageLength() - r_.position() >= below_)
        return;
    values_.clear();
    for (const Sum& s : sums_)
        values_.push_back(s.aggregate->scaled());
    pending_ = true;
}

void CarryOver::fill(Band& band, const QString& caption) {
    band.height = 2 * Line + 10;
    band.addLabel(QStringLiteral("caption"), QRect(0, 5, 600, Line), caption).font = Font(8, true);
    for (size_t i = 0; i < sums_.size(); ++i) {
        report::Label& l = band.addLabel(QStringLiteral("suma%1").arg(i + 1),
                                         sums_[i].box.translated(0, Line + 5));
        l.alignment = Qt::AlignRight | Qt::AlignVCenter;
        l.font = Font(7, true);
        l.expression = [this, i, &l] {
            // Before any check has filled values_, the sums print as empty text.
            return i < values_.size()
                       ? Fitted(l, report::FormatScaled(values_[i], sums_[i].mask), 7, 5)
                       : QString();
        };
    }
}

void CarryOver::makeBands(Band& after, Band& head) {
    fill(after, QStringLiteral("Do przeniesienia"));
    after.beforePrint = [this] { return pending_; };
    after.afterPrint = [this](bool printed) {
        if (!printed)
            return;
        pending_ = false;
        carried_ = true;
        // Moving past the page bottom makes the next band begin a new page. carried_ makes "Z
        // przeniesienia" print at the head of that page.
        r_.setPosition(r_.pageBottom() + 1); // the next band starts a new page
    };
    fill(head, QStringLiteral("Z przeniesienia"));
    head.beforePrint = [this] { return carried_; };
    head.afterPrint = [this](bool printed) {
        if (printed)
            carried_ = false;
    };
}

void ListPages::attach(Band& head, Band& pageHeader) {
    head.newPageBefore = true;
    // The head always prints. Each time it does, it counts a new list and clears the carry-over,
    // so sums pending from the previous list never appear.
    head.beforePrint = [this] {
        started_ = listStarting_ = true;
        ++list_;
        carry.reset();
        return true;
    };
    head.afterPrint = [this](bool) { listStarting_ = false; };
    // The page header is left out before the first list and on the first page of each list.
    pageHeader.beforePrint = [this] { return continuation(); };
}

QString UnitLine(int number, const QString& name) {
    // The number is padded with zeros to two digits: 7 gives "07 ".
    return QStringLiteral("%1 ").arg(number, 2, 10, QLatin1Char('0')) + name;
}

} // namespace kzm::printouts
