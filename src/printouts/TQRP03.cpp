/*
 * Builds the monthly drinks distribution printout. Rows are grouped into lists by NUMER. Each list
 * opens with an approval box, the list number, the period title and the unit, and closes with
 * per-list sums and signature boxes. Every drink takes a pair of columns, bottles from ILOSCnn and
 * litres from ILOSC_Lnn, laid side by side from drinksX. The per-list sums also feed lists_.carry,
 * which fills the carry-over bands. The captions lambda builds the same caption band for the list
 * head and for continuation pages, whose page header repeats the list line.
 */
#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"
#include "report/Format.h"
#include "report/PageCheck.h"

#include <cstdlib>

namespace kzm::printouts {

namespace {

constexpr Tenths width = 1900;
constexpr double points = 7;
constexpr Tenths bottlesWidth = 95;
constexpr Tenths litresWidth = 105;
// Each drink's pair of columns is 200 wide, so drink d starts at 770 + 200·d. With four drinks the
// signature column begins at 1570 and is 330 of the 1900 wide.
constexpr Tenths drinkWidth = bottlesWidth + litresWidth;
constexpr Tenths drinksX = 770;

const std::vector<Column>& PersonColumns() {
    static const std::vector<Column> columns = {
        {.caption = QStringLiteral("LP"),
         .width = 70,
         .alignment = Qt::AlignRight | Qt::AlignVCenter},
        {.caption = QStringLiteral("Stopień"), .field = QStringLiteral("STOPIEN"), .width = 170},
        {.caption = QStringLiteral("Nazwisko i imię"),
         .field = QStringLiteral("NAZWISKO"),
         .width = 400},
        {.caption = QStringLiteral("Nr oper."),
         .field = QStringLiteral("NR_OPER"),
         .width = 150,
         .mask = QStringLiteral("0"),
         .alignment = Qt::AlignRight | Qt::AlignVCenter}};
    return columns;
}

// Drink d's bottles box is 10 narrower than its column to leave a gap. For d = 1 it runs from 970
// to 1055.
QRect BottlesBox(int d) {
    return QRect(drinksX + d * drinkWidth, 0, bottlesWidth - 10, Line);
}
// The litres box follows the bottles column. For d = 1 it starts at 970 + 95 = 1065 and is 95
// wide.
QRect LitresBox(int d) {
    return QRect(drinksX + d * drinkWidth + bottlesWidth, 0, litresWidth - 10, Line);
}
// Appends the 1-based drink number in two digits, so Field("ILOSC_L", 0) gives "ILOSC_L01" and
// Field("ILOSC", 4) gives "ILOSC05".
QString Field(const char* stem, int d) {
    return QString::fromLatin1(stem) + QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

TQRP03::TQRP03(const PreparedReport& data) : Layout(data), lists_(report, 200) {
    report::Report& r = report;
    r.title = QStringLiteral("Miesięczne rozliczenie napojów");
    // Four drinks, and the fifth when some of it was given out.
    int drinks = std::min<int>(4, static_cast<int>(data.drinks.size()));
    const int fifth = data.column(QStringLiteral("ILOSC05"));
    // The fifth pair is added only when at least five drinks are named, an ILOSC05 column exists
    // and some row has more than zero in it. Otherwise there are at most four pairs, and fewer
    // when fewer drinks are named.
    if (data.drinks.size() >= 5 && fifth >= 0)
        for (const auto& row : data.rows)
            if (row[size_t(fifth)].toDouble() > 0)
                drinks = 5;
    // Everything to the right of the last printed drink belongs to the signature column, so its
    // start moves with the drink count.
    const Tenths signX = drinksX + drinks * drinkWidth;
    const QString title =
        QStringLiteral("DODATKOWEJ NORMY NALEŻNOŚCI 160 W WYMIARZE 166% ZA OKRES ") +
        data.period.od.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
        data.period.dd.toString(QStringLiteral("dd.MM.yyyy"));

    report::Group& list = r.addGroup(QStringLiteral("lista"), QStringLiteral("NUMER"));
    Band& signatures = list.footer.addChild(QStringLiteral("podpisy"));
    // Running number printed in the detail, tied to the signatures band in the list footer.
    report::Aggregate& lp = r.count(&signatures);
    std::vector<report::Aggregate*> listSums, allSums;
    // Both vectors hold bottles then litres for each drink, so index 2d is drink d's bottles and
    // 2d+1 its litres. The carry-over below and the sums lambda rely on that order. listSums are
    // tied to the signatures band; allSums have no band and cover the whole report.
    for (int d = 0; d < drinks; ++d) {
        for (const char* stem : {"ILOSC", "ILOSC_L"}) {
            listSums.push_back(&r.sum(Field(stem, d), &signatures));
            allSums.push_back(&r.sum(Field(stem, d)));
        }
    }
    for (int d = 0; d < drinks; ++d) {
        lists_.carry.add(*listSums[size_t(2 * d)], BottlesBox(d), QStringLiteral("0"));
        lists_.carry.add(*listSums[size_t(2 * d + 1)], LitresBox(d), QStringLiteral("0.00"));
    }

    // With options.unit at -1 the number is filled in as the current list number over data_.lists.
    // Otherwise dots are printed in place of the number.
    const auto listNumber = [this] {
        return data_.options.unit == -1
                   ? QStringLiteral("ROZDZIELNIK NR %1/%2").arg(lists_.number()).arg(data_.lists)
                   : QStringLiteral("ROZDZIELNIK NR ....");
    };
    // Reads NUMER of the current row each time the band prints and looks its name up in
    // data_.unitNames.
    const auto unitLine = [this, &r] {
        const int n = r.value(QStringLiteral("NUMER")).toInt();
        return UnitLine(n, data_.unitNames.value(n));
    };
    // The band has four lines. Person captions sit on the bottom line, each drink's name on lines
    // one and two, "Ilość" on the third, and bottles and litres on the fourth. A vertical rule
    // precedes each drink and the signature column.
    const auto captions = [&](Band& band) {
        band.height = 4 * Line + 20;
        band.addLine(QRect(0, 0, width, 0));
        const std::vector<QRect> boxes = ColumnBoxes(PersonColumns(), 0, 3 * Line);
        for (size_t i = 0; i < boxes.size(); ++i)
            band.addLabel(QStringLiteral("k_") + PersonColumns()[i].caption, boxes[i],
                          PersonColumns()[i].caption)
                .font = Font(points, true);
        for (int d = 0; d < drinks; ++d) {
            const Tenths x = drinksX + d * drinkWidth;
            // A long name takes two lines, broken at the blank nearest its middle.
            QStringList lines = {data_.drinks.value(d)};
            if (report::TextWidth(lines[0], Font(points, true)) > drinkWidth - 10) {
                const QString all = lines[0];
                qsizetype best = -1;
                // Scans every blank and keeps the one closest to the middle; a tie keeps the
                // earlier blank. For "Woda mineralna gazowana" (23 chars, middle 11) the blanks at
                // 4 and 14 differ by 7 and 3, so the split falls at 14.
                for (qsizetype at = all.indexOf(u' '); at >= 0; at = all.indexOf(u' ', at + 1))
                    if (best < 0 || std::abs(all.size() / 2 - at) < std::abs(all.size() / 2 - best))
                        best = at;
                // best stays -1 when there is no blank, and a blank at index 0 is not used, so
                // such a name stays on one line.
                if (best > 0)
                    lines = {all.left(best), all.mid(best + 1)};
            }
            for (qsizetype i = 0; i < lines.size(); ++i) {
                report::Label& name =
                    band.addLabel(QStringLiteral("napoj%1_%2").arg(d + 1).arg(i + 1),
                                  QRect(x, Tenths(i) * Line, drinkWidth - 10, Line));
                name.font = Font(points, true);
                name.alignment = Qt::AlignCenter;
                name.text = Fitted(name, lines[i], points, 5);
            }
            for (const auto& [key, text, box] :
                 {std::tuple{QStringLiteral("ilosc"), QStringLiteral("Ilość"),
                             QRect(x, 2 * Line, drinkWidth - 10, Line)},
                  std::tuple{QStringLiteral("butelek"), QStringLiteral("butelek"),
                             BottlesBox(d).translated(0, 3 * Line)},
                  std::tuple{QStringLiteral("litrow"), QStringLiteral("litrów"),
                             LitresBox(d).translated(0, 3 * Line)}}) {
                report::Label& l = band.addLabel(key + QString::number(d + 1), box);
                l.font = Font(points);
                l.alignment = Qt::AlignCenter;
                l.text = Fitted(l, text, points, 5.5);
            }
            band.addLine(QRect(x - 5, 0, 0, 4 * Line + 10));
        }
        band.addLine(QRect(signX - 5, 0, 0, 4 * Line + 10));
        band.addLabel(QStringLiteral("k_podpis"), QRect(signX, 3 * Line, width - signX, Line),
                      QStringLiteral("Podpis"))
            .font = Font(points, true);
        band.addLine(QRect(0, 4 * Line + 10, width, 0));
    };

    // The head of a list on its first page.
    Band& head = list.header;
    head.height = 8 * Line;
    ApprovalBox(head, 0);
    head.addLabel(QStringLiteral("data"), QRect(width - 700, 0, 700, Line),
                  QStringLiteral("Warszawa, dn."));
    report::Label& number = head.addExpression(
        QStringLiteral("rozdzielnik"), QRect(0, 4 * Line + 20, width, Line + 10), listNumber);
    number.font = Font(11, true);
    number.alignment = Qt::AlignCenter;
    report::Label& what =
        head.addLabel(QStringLiteral("tytul"), QRect(0, 5 * Line + 30, width, Line), title);
    what.font = Font(9, true);
    what.alignment = Qt::AlignCenter;
    report::Label& unit = head.addExpression(QStringLiteral("jednostka"),
                                             QRect(0, 6 * Line + 40, width, Line), unitLine);
    unit.font = Font(9, true);
    unit.alignment = Qt::AlignCenter;
    lists_.attach(head, r.pageHeader());
    captions(head.addChild(QStringLiteral("naglowki")));

    // Further pages of a list: one line of the list's number, title and unit, the captions and
    // the carry-over.
    Band& page = r.pageHeader();
    // Continuation pages get one line joining the list number, the title and the unit, then the
    // captions and the carried sums as children.
    page.height = Line + 10;
    report::Label& again = page.addExpression(QStringLiteral("lista"), QRect(0, 0, width, Line),
                                              [listNumber, unitLine, title] {
                                                  return listNumber() + QStringLiteral("   ") +
                                                         title + QStringLiteral("   ") + unitLine();
                                              });
    again.font = Font(points);
    Band& pageCaptions = page.addChild(QStringLiteral("naglowkiCd"));
    captions(pageCaptions);
    // The page header's captions print only when lists_.continuation() returns true.
    pageCaptions.beforePrint = [this] { return lists_.continuation(); };
    Band& carried = pageCaptions.addChild(QStringLiteral("zPrzeniesienia"));
    Band& toCarry = r.detail().addChild(QStringLiteral("doPrzeniesienia"));
    // Builds the carry-over bands from the per-list sums added to lists_.carry. toCarry hangs
    // under the detail, and carried hangs under the continuation captions.
    lists_.carry.makeBands(toCarry, carried);

    Band& detail = r.detail();
    detail.height = Line + 10;
    // Shows the running count of the list's rows, right-aligned in a box narrower than the LP
    // caption column.
    detail
        .addExpression(QStringLiteral("lp"), QRect(0, 0, 55, Line),
                       [&lp] { return QString::number(lp.count()); })
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    FieldsOf(detail, PersonColumns(), points);
    for (int d = 0; d < drinks; ++d) {
        for (const auto& [stem, box, mask] :
             {std::tuple{"ILOSC", BottlesBox(d), QStringLiteral("#0")},
              std::tuple{"ILOSC_L", LitresBox(d), QStringLiteral("#0.00")}}) {
            report::Label& l = detail.addLabel(Field(stem, d), box);
            l.alignment = Qt::AlignRight | Qt::AlignVCenter;
            // The expression re-reads the drink field for each row and formats it with #0 for
            // bottles or #0.00 for litres before fitting it into the label.
            l.expression = [&r, &l, field = Field(stem, d), mask] {
                return Fitted(l, report::FormatValue(r.value(field), mask), points, 5);
            };
        }
    }
    detail.addLine(QRect(0, Line + 5, width, 0));
    // After every detail row the carry-over state is checked.
    detail.afterPrint = [this](bool) { lists_.carry.check(); };

    // s must hold bottles and litres per drink in the order built above, read here as index 2d +
    // k. k = 0 uses mask 0 and k = 1 uses 0.00.
    const auto sums = [&](Band& band, const QString& caption,
                          const std::vector<report::Aggregate*>& s) {
        band.height = Line + 15;
        band.addLabel(QStringLiteral("caption"), QRect(0, 5, 500, Line), caption).font =
            Font(8, true);
        for (int d = 0; d < drinks; ++d) {
            for (int k = 0; k < 2; ++k) {
                report::Aggregate* a = s[size_t(2 * d + k)];
                const QString mask = k == 0 ? QStringLiteral("0") : QStringLiteral("0.00");
                report::Label& l =
                    band.addLabel(QStringLiteral("suma%1").arg(2 * d + k + 1),
                                  (k == 0 ? BottlesBox(d) : LitresBox(d)).translated(0, 5));
                l.alignment = Qt::AlignRight | Qt::AlignVCenter;
                l.font = Font(points, true);
                l.expression = [a, mask, &l] {
                    return Fitted(l, report::FormatScaled(a->scaled(), mask), points, 5);
                };
            }
        }
        band.addLine(QRect(0, Line + 12, width, 0));
    };
    sums(list.footer, QStringLiteral("Razem "), listSums);
    sums(r.summary(), QStringLiteral("Ogółem"), allSums);
    // Set last, from the height SignatureBoxes reports for the boxes it lays out, plus 60.
    signatures.height = SignatureBoxes(signatures, 40, width) + 60;
}

} // namespace kzm::printouts
