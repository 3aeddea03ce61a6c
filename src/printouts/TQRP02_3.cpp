/*
 * Lays out the payout list, or with corrections set its corrections variant. Rows are grouped into
 * lists by unit number and rate. Each list has its own head and captions, two lines per person,
 * carry-overs between pages, list sums, the list total in words and signatures; the summary sums
 * the whole report. The Class table drives the captions, the amounts line and the sums, and the
 * box functions place each class's days, rate and amount at fixed offsets so that all of these
 * line up. lists_ numbers the lists and holds the carry-over aggregates, which the detail's
 * afterPrint checks after every person.
 */
#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"
#include "report/Format.h"
#include "report/Slownie.h"

namespace kzm::printouts {

namespace {

constexpr Tenths width = 1900;
constexpr double points = 7;

// The identity line of a person and its captions.
const std::vector<Column>& IdentityColumns() {
    // LP has no field; its number comes from the detail's lp expression. Podpis has no field
    // either and only leaves room to sign.
    static const std::vector<Column> columns = {
        {.caption = QStringLiteral("LP"),
         .width = 80,
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.caption = QStringLiteral("Stopień"), .field = QStringLiteral("STOPIEN"), .width = 270},
        {.caption = QStringLiteral("Nr oper."),
         .field = QStringLiteral("NR_OPER"),
         .width = 200,
         .mask = QStringLiteral("0"),
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.caption = QStringLiteral("Nazwisko i imię"),
         .field = QStringLiteral("NAZWISKO"),
         .width = 800},
        {.caption = QStringLiteral("Podpis"), .width = 550}};
    return columns;
}

// The classes on the amounts line: the 110 amount alone, then day count, rate and amount of
// each class, then the amount to pay.
struct Class {
    const char* caption;
    const char* days;
    const char* rate;
    const char* amount;
};
// Each class names its days, rate and amount fields, and its position c from 0 to 4 in this table
// fixes its place on every line.
const Class classes[] = {{"150 %", "ID150", "DOPL_D150", "KWOTA_D150"},
                         {"70 %", "ID070", "DOPL_D070", "KWOTA_D070"},
                         {"200 %", "I200", "STAWKA200", "KWOTA200"},
                         {"100 %", "I100", "STAWKA100", "KWOTA100"},
                         {"60 %", "I60", "STAWKA60", "KWOTA60"}};
constexpr Tenths d110Width = 100;
constexpr Tenths daysWidth = 65;
constexpr Tenths rateWidth = 105;
constexpr Tenths amountWidth = 145;
// A class takes 65 + 105 + 145 = 315 tenths.
constexpr Tenths classWidth = daysWidth + rateWidth + amountWidth;

// Every box is 15 narrower than its slot, leaving a gap before the next. Class 2 (200 %) starts at
// 100 + 2 * 315 = 730, with its days at 730, its rate at 795 and its amount at 900.
QRect D110Box() {
    return QRect(0, 0, d110Width - 15, Line);
}
QRect DaysBox(int c) {
    return QRect(d110Width + c * classWidth, 0, daysWidth - 15, Line);
}
QRect RateBox(int c) {
    return QRect(d110Width + c * classWidth + daysWidth, 0, rateWidth - 15, Line);
}
QRect AmountBox(int c) {
    return QRect(d110Width + c * classWidth + daysWidth + rateWidth, 0, amountWidth - 15, Line);
}
QRect TotalBox() {
    // The total starts after the five classes at 100 + 5 * 315 = 1675 and runs to the page width,
    // 225 wide.
    const Tenths x = d110Width + 5 * classWidth;
    return QRect(x, 0, width - x, Line);
}

report::Label& Right(report::Label& l, double size = points, bool bold = false) {
    l.alignment = Qt::AlignRight | Qt::AlignVCenter;
    l.font = Font(size, bold);
    return l;
}

// The captions of the list, on every page of it: the identity line, the classes and their
// three columns.
void Captions(Band& band) {
    // Three lines: the identity captions on the first, D110 and the class names on the second, and
    // Ilość, Stawka, Kwota on the third; the extra 20 holds the bottom rule.
    band.height = 3 * Line + 20;
    band.addLine(QRect(0, 0, width, 0));
    const std::vector<QRect> boxes = ColumnBoxes(IdentityColumns(), 0, 0);
    for (size_t i = 0; i < boxes.size(); ++i)
        band.addLabel(QStringLiteral("k_") + IdentityColumns()[i].caption, boxes[i],
                      IdentityColumns()[i].caption)
            .font = Font(points, true);
    const auto caption = [&](const QString& name, const QRect& box, const QString& text) {
        report::Label& l = band.addLabel(name, box);
        l.font = Font(points, true);
        l.alignment = Qt::AlignCenter;
        l.text = Fitted(l, text, points, 5.5);
    };
    caption(QStringLiteral("k_d110"), D110Box().translated(0, Line), QStringLiteral("D110 "));
    for (int c = 0; c < 5; ++c) {
        const Tenths x = d110Width + c * classWidth;
        caption(QStringLiteral("k_klasa%1").arg(c + 1), QRect(x, Line, classWidth - 15, Line),
                QString::fromUtf8(classes[c].caption));
        caption(QStringLiteral("k_ilosc%1").arg(c + 1), DaysBox(c).translated(0, 2 * Line),
                QStringLiteral("Ilość "));
        caption(QStringLiteral("k_stawka%1").arg(c + 1), RateBox(c).translated(0, 2 * Line),
                QStringLiteral("Stawka"));
        caption(QStringLiteral("k_kwota%1").arg(c + 1), AmountBox(c).translated(0, 2 * Line),
                QStringLiteral("Kwota"));
        // The rule stands 8 left of each class, inside the gap left by the box before it, and
        // spans the second and third lines.
        band.addLine(QRect(x - 8, Line, 0, 2 * Line + 10));
    }
    caption(QStringLiteral("k_dowyplaty"), TotalBox().translated(0, Line),
            QStringLiteral("Do wypłaty"));
    band.addLine(QRect(d110Width + 5 * classWidth - 8, Line, 0, 2 * Line + 10));
    band.addLine(QRect(0, 3 * Line + 10, width, 0));
}

} // namespace

TQRP02_3::TQRP02_3(const PreparedReport& data, bool corrections)
    : Layout(data), lists_(report, 400) {
    report::Report& r = report;
    r.title = corrections ? QStringLiteral("Korekty należności")
                          : QStringLiteral("Wykaz należności do wypłaty");

    // Sums of a list (reset once its last band is printed) and of the whole report.
    report::Group& list = r.addGroup(QStringLiteral("lista"), [&r] {
        // The list key joins unit number and rate, so NUMER 12 and IDSTAWKA 5 give "12/5". A
        // change in either starts a new list, so the rows of one list must come together.
        return fb::Value(
            QStringLiteral("%1/%2").arg(r.value(QStringLiteral("NUMER")).toString(),
                                        r.value(QStringLiteral("IDSTAWKA")).toString()));
    });
    // The footer prints its children in order, the total in words then the signatures. The list
    // aggregates are bound to the signatures band.
    Band& signatures =
        list.footer.addChild(QStringLiteral("slownie")).addChild(QStringLiteral("podpisy"));
    // front() is the words band, the footer's only direct child.
    Band& words = *list.footer.children().front();
    // Counts the persons of a list; its running count is each person's LP.
    report::Aggregate& lp = r.count(&signatures);
    struct Sums {
        report::Aggregate* days;
        report::Aggregate* amount;
    };
    // For each class, the days and amount sums of the list and of the whole report; rates are
    // never summed.
    std::vector<Sums> listSums, allSums;
    for (const Class& c : classes) {
        listSums.push_back({&r.sum(QString::fromLatin1(c.days), &signatures),
                            &r.sum(QString::fromLatin1(c.amount), &signatures)});
        allSums.push_back(
            {&r.sum(QString::fromLatin1(c.days)), &r.sum(QString::fromLatin1(c.amount))});
    }
    report::Aggregate& listTotal = r.sum(QStringLiteral("KWOTA"), &signatures);
    report::Aggregate& allTotal = r.sum(QStringLiteral("KWOTA"));
    // Each class's days and amount, and the list's total, go into the carry-over under the same
    // boxes as the amounts line.
    for (int c = 0; c < 5; ++c) {
        lists_.carry.add(*listSums[size_t(c)].days, DaysBox(c), QStringLiteral("0"));
        lists_.carry.add(*listSums[size_t(c)].amount, AmountBox(c), QStringLiteral("0.00"));
    }
    lists_.carry.add(listTotal, TotalBox(), QStringLiteral("0.00"));

    // The head of a list, on its first page only.
    Band& head = list.header;
    // Eight lines: the approval box and the date at the top, WYKAZ on the fifth line, the rate on
    // the sixth and the unit on the seventh.
    head.height = 8 * Line;
    ApprovalBox(head, 0);
    head.addExpression(QStringLiteral("data"), QRect(width - 700, 0, 700, Line),
                       [&r] {
                           return QStringLiteral("Warszawa, dn.") +
                                  r.printTime().toString(QStringLiteral("dd.MM.yyyy"));
                       })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    head.addExpression(
            QStringLiteral("wykaz"), QRect(0, 4 * Line + 20, width, Line + 10),
            [this] {
                // The third of 7 lists reads "WYKAZ NR 3/7".
                return QStringLiteral("WYKAZ NR %1/%2").arg(lists_.number()).arg(data_.lists);
            })
        .font = Font(11, true);
    head.label(QStringLiteral("wykaz"))->alignment = Qt::AlignCenter;
    const Period p = data.period;
    // A period from 01.03.2026 to 01.03.2026 gives " DZIEŃ  01.03.2026"; a longer one gives "
    // OKRES  01.03.2026 - 31.03.2026".
    const QString period =
        p.od == p.dd ? QStringLiteral(" DZIEŃ  ") + p.od.toString(QStringLiteral("dd.MM.yyyy"))
                     : QStringLiteral(" OKRES  ") + p.od.toString(QStringLiteral("dd.MM.yyyy")) +
                           QStringLiteral(" - ") + p.dd.toString(QStringLiteral("dd.MM.yyyy"));
    report::Label& what = head.addExpression(
        QStringLiteral("naleznosci"), QRect(0, 5 * Line + 30, width, Line),
        [&r, corrections, period] {
            // The rate is padded to three digits, so IDSTAWKA 5 gives "WG NALEŻNOŚCI 005 100% ORAZ
            // 60% ZA" followed by the period.
            return (corrections ? QStringLiteral("WYRÓWNANIE WG NALEŻNOŚCI ")
                                : QStringLiteral("WG NALEŻNOŚCI ")) +
                   QStringLiteral("%1").arg(r.value(QStringLiteral("IDSTAWKA")).toInt(), 3, 10,
                                            QLatin1Char('0')) +
                   QStringLiteral(" 100% ORAZ 60% ZA") + period;
        });
    what.font = Font(9, true);
    what.alignment = Qt::AlignCenter;
    report::Label& unit = head.addExpression(
        QStringLiteral("jednostka"), QRect(0, 6 * Line + 40, width, Line), [this, &r] {
            const fb::Value n = r.value(QStringLiteral("NUMER"));
            return UnitLine(n.toInt(), data_.unitNames.value(n.toInt()));
        });
    unit.font = Font(9, true);
    unit.alignment = Qt::AlignCenter;
    lists_.attach(head, r.pageHeader());
    // A list's first page gets its captions as a child of the head, below it.
    Captions(head.addChild(QStringLiteral("naglowki")));

    // The captions again at the head of every further page of a list, with the carry-over.
    Band& page = r.pageHeader();
    Captions(page);
    // carried, a child of the page header, and toCarry, a child of the detail, are filled by the
    // carry with its aggregates in the boxes given above.
    Band& carried = page.addChild(QStringLiteral("zPrzeniesienia"));
    Band& detail = r.detail();
    Band& amounts = detail.addChild(QStringLiteral("kwoty"));
    Band& toCarry = detail.addChild(QStringLiteral("doPrzeniesienia"));
    lists_.carry.makeBands(toCarry, carried);

    // Two lines a person: who, then the days, rates and amounts.
    detail.height = Line;
    // The LP box is 65 wide, inside the caption's 80.
    detail
        .addExpression(QStringLiteral("lp"), QRect(0, 0, 65, Line),
                       [&lp] { return QString::number(lp.count()); })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    FieldsOf(detail, IdentityColumns());
    detail.afterPrint = [this](bool) { lists_.carry.check(); };
    // The extra 10 makes room for the rule under each person, drawn at Line + 5.
    amounts.height = Line + 10;
    // Each label reads its field by name when the band prints and formats it with its mask; the
    // name and mask are captured by value.
    const auto field = [&](const QString& name, const QRect& box, const QString& mask) {
        report::Label& l = Right(amounts.addLabel(name, box));
        l.expression = [&r, &l, name, mask] {
            return Fitted(l, report::FormatValue(r.value(name), mask), points, 5);
        };
    };
    field(QStringLiteral("DOPL_110"), D110Box(), QStringLiteral("#0.00"));
    for (int c = 0; c < 5; ++c) {
        field(QString::fromLatin1(classes[c].days), DaysBox(c), QStringLiteral("#0"));
        field(QString::fromLatin1(classes[c].rate), RateBox(c), QStringLiteral("#0.00"));
        field(QString::fromLatin1(classes[c].amount), AmountBox(c), QStringLiteral("#0.00"));
    }
    field(QStringLiteral("KWOTA"), TotalBox(), QStringLiteral("#0.00"));
    amounts.addLine(QRect(0, Line + 5, width, 0));

    // Sums under their columns: "R-m" of a list, "Ogółem" of the report.
    // A sum in its column, its font smaller for a long figure.
    const auto sum = [](Band& band, const QString& name, const QRect& box,
                        std::function<QString()> value) {
        report::Label& l = band.addLabel(name, box);
        Right(l, points, true);
        l.expression = [&l, value = std::move(value)] { return Fitted(l, value(), points, 5); };
    };
    // The caption and the total share the first line, since the caption is only 600 wide; the
    // class sums sit on the second line, Line + 5 down.
    const auto sums = [&](Band& band, const QString& caption, const std::vector<Sums>& s,
                          report::Aggregate& total) {
        // The caption on a line of its own, the sums under their columns below it.
        band.height = 2 * Line + 15;
        band.addLabel(QStringLiteral("caption"), QRect(0, 5, 600, Line), caption).font =
            Font(8, true);
        for (int i = 0; i < 5; ++i) {
            sum(band, QStringLiteral("ilosc%1").arg(i + 1), DaysBox(i).translated(0, Line + 5),
                [a = s[size_t(i)].days] {
                    return report::FormatScaled(a->scaled(), QStringLiteral("0"));
                });
            sum(band, QStringLiteral("kwota%1").arg(i + 1), AmountBox(i).translated(0, Line + 5),
                [a = s[size_t(i)].amount] {
                    return report::FormatScaled(a->scaled(), QStringLiteral("0.00"));
                });
        }
        sum(band, QStringLiteral("kwota"), TotalBox().translated(0, 5),
            [&total] { return report::FormatScaled(total.scaled(), QStringLiteral("0.00")); });
        band.addLine(QRect(0, 2 * Line + 12, width, 0));
    };
    // The caption of the list sums stands on their own line, above the amounts.
    sums(list.footer, QStringLiteral("R-m"), listSums, listTotal);
    sums(r.summary(), QStringLiteral("Ogółem"), allSums, allTotal);
    // The report's sums follow the last list without a page break.
    r.summary().newPageBefore = false;

    // The list's total in words, then the signatures.
    words.beforePrint = [&words, &listTotal] {
        const QStringList lines =
            report::KwotaSlownie(listTotal.scaled(), 120, QStringLiteral("PLN"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString name = QStringLiteral("slownie%1").arg(i + 1);
            report::Label* label = words.label(name);
            if (!label)
                label = &words.addLabel(name, QRect(0, 10 + Tenths(i) * Line, width, Line));
            label->text = (i == 0 ? QStringLiteral("Kwota słownie: ") : QString()) + lines[i];
        }
        // Stops at the first missing label, since labels are only ever added in order.
        for (qsizetype i = lines.size();
             report::Label* rest = words.label(QStringLiteral("slownie%1").arg(i + 1)); ++i)
            rest->text.clear();
        words.height = Tenths(lines.size()) * Line + 30;
        return true;
    };
    // The height is what SignatureBoxes reports for its boxes, plus 60.
    signatures.height = SignatureBoxes(signatures, 40, width) + 60;
}

} // namespace kzm::printouts
