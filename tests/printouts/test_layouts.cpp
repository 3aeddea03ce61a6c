// The layouts on prepared rows in memory: the payout list's carry-over, sums and words, the
// cross table's columns, the split positions of the cost analysis, the titles, and no text
// overlapping or running out of its place on pages of realistic size.

#include "printouts/Layouts.h"
#include "printouts/ReadingsPrintout.h"
#include "printouts/ReportData.h"
#include "report/Format.h"
#include "report/PageCheck.h"
#include "report/Printing.h"
#include "support/PdfText.h"
#include "support/QtPrint.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kzm::printouts;
using kzm::report::Page;
using kzm::report::PageModel;

// An amount given in hundredths, as a decimal with two places, so 2500 is 25.00.
fb::Value Money(std::int64_t hundredths) {
    return fb::Value(fb::Decimal{hundredths, 2});
}
// A day count as a decimal with one place, so 3 becomes 30 at scale 1, which is 3.0.
fb::Value Days(int n) {
    return fb::Value(fb::Decimal{n * 10, 1});
}

// A payout list's rows: `persons` of unit `numer` at rate 20, each with 100 % days and 60 %
// days and 110 at 70 %.
void AddPayouts(PreparedReport& r, int numer, int persons, std::int64_t firstAmount) {
    // The 23 names fix the column order that every row below follows. A second call sets the same
    // list again and appends its rows.
    r.names = {"NUMER",    "STOPIEN",    "NAZWISKO",  "NR_OPER",  "IDSTAWKA",  "STAWKA",
               "KWOTA",    "STAWKA200",  "I200",      "KWOTA200", "STAWKA100", "I100",
               "KWOTA100", "STAWKA60",   "I60",       "KWOTA60",  "DOPL_110",  "DOPL_D070",
               "ID070",    "KWOTA_D070", "DOPL_D150", "ID150",    "KWOTA_D150"};
    for (int i = 0; i < persons; ++i) {
        // Day counts cycle per person: 100 % days run 10 to 21, 60 % days 0 to 8 and 70 % days 0
        // to 6, at 25.00, 15.00 and 4.90. For i = 13, 11, 4 and 6 days give 275.00 + 60.00 + 29.40
        // = 364.40.
        const int d100 = 10 + i % 12, d60 = i % 9, d70 = i % 7;
        const std::int64_t k100 = d100 * 2500, k60 = d60 * 1500, k70 = d70 * 490;
        // A positive firstAmount replaces the first person's total and puts all of it into the 100
        // % amount, with the 60 % and 70 % amounts at zero. A one-person list then sums to exactly
        // that amount.
        const std::int64_t total = firstAmount > 0 && i == 0 ? firstAmount : k100 + k60 + k70;
        r.rows.push_back({numer,
                          QStringLiteral("st. szer."),
                          QStringLiteral("Żółtowski-Gęślarz Włodzimierz %1").arg(i),
                          1000 + i,
                          20,
                          Money(2500),
                          Money(total),
                          Money(5000),
                          Days(0),
                          Money(0),
                          Money(2500),
                          Days(d100),
                          Money(firstAmount > 0 && i == 0 ? total : k100),
                          Money(1500),
                          Days(d60),
                          Money(firstAmount > 0 && i == 0 ? 0 : k60),
                          Money(700),
                          Money(490),
                          Days(d70),
                          Money(firstAmount > 0 && i == 0 ? 0 : k70),
                          Money(1050),
                          Days(0),
                          Money(0)});
    }
}

PreparedReport Payouts() {
    // Two lists: 70 persons of unit 10, enough to run over several pages, and one person of unit
    // 20 with 1234.56.
    PreparedReport r;
    r.options.report = Rp02Wyplaty;
    r.period = {QDate(2025, 3, 1), QDate(2025, 3, 31)};
    r.unitNames = {{10, QStringLiteral("Kompania Łączności")}, {20, QStringLiteral("Bateria")}};
    AddPayouts(r, 10, 70, 0);
    AddPayouts(r, 20, 1, 123456);
    r.lists = 2;
    return r;
}

const kzm::report::PlacedBand* Band(const Page& page, const QString& name) {
    // Returns the first band of that name on the page, or nullptr.
    const auto bands = page.bandsNamed(name);
    return bands.empty() ? nullptr : bands.front();
}

TEST(PayoutListLayout, CarriesTheSumsOverPagesAndSpellsTheTotal) {
    const PreparedReport r = Payouts();
    const PageModel pages = LayOut(r);
    EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList());
    ASSERT_GE(pages.pageCount(), 3);
    // Every page break inside the first list: "Do przeniesienia" at the foot equals
    // "Z przeniesienia" at the head of the next page.
    int carried = 0;
    // Pages with no carry-over band at the foot, such as the end of a list, are skipped. Where the
    // band exists, the next page must open with the matching band and, after the label, the same
    // texts.
    for (int p = 0; p + 1 < pages.pageCount(); ++p) {
        const auto* out = Band(pages.pages[size_t(p)], "doPrzeniesienia");
        const auto* in = Band(pages.pages[size_t(p + 1)], "zPrzeniesienia");
        if (!out)
            continue;
        ASSERT_TRUE(in) << p;
        QStringList a = out->texts(), b = in->texts();
        EXPECT_EQ(a.takeFirst(), "Do przeniesienia");
        EXPECT_EQ(b.takeFirst(), "Z przeniesienia");
        EXPECT_EQ(a, b);
        ++carried;
    }
    // At least one break occurred, so the loop really compared something.
    EXPECT_GE(carried, 1);
    // "R-m" of the first list sums all its persons over all its pages; "Ogółem" both lists.
    std::int64_t first = 0;
    // Column 6 is KWOTA. Only unit 10's rows make up the first list's sum.
    for (const auto& row : r.rows)
        if (row[0].toInt() == 10)
            first += kzm::report::ScaledValue(row[6]);
    std::vector<const kzm::report::PlacedBand*> rm;
    for (const Page& page : pages.pages)
        for (const auto* b : page.bandsNamed("listaFooter"))
            rm.push_back(b);
    // One list footer per list, in page order.
    ASSERT_EQ(rm.size(), 2u);
    EXPECT_EQ(rm[0]->text("kwota"), kzm::report::FormatScaled(first, "0.00"));
    EXPECT_EQ(rm[1]->text("kwota"), "1234.56");
    const auto* total = Band(pages.pages.back(), "summary");
    ASSERT_TRUE(total);
    // 12345600 is the second list's 1234.56 in the scaled units that first is summed in, so Ogółem
    // covers both lists together.
    EXPECT_EQ(total->text("kwota"), kzm::report::FormatScaled(first + 12345600, "0.00"));
    // The second list's words, as the amount in words spells 1234.56 at width 120.
    const auto* words = Band(pages.pages.back(), "slownie");
    ASSERT_TRUE(words);
    // The trailing space is part of the expected text.
    EXPECT_EQ(words->text("slownie1"), "Kwota słownie:   jeden tysiąc dwieście trzydzieści "
                                       "cztery złote pięćdziesiąt sześć groszy ");
    // Each list starts on a page of its own, numbered of the lists printed.
    EXPECT_EQ(Band(pages.pages.front(), "listaHeader")->text("wykaz"), "WYKAZ NR 1/2");
    EXPECT_EQ(Band(pages.pages.back(), "listaHeader")->text("wykaz"), "WYKAZ NR 2/2");
}

TEST(CountLayout, DropsEmptyOtherColumnsAndLabelsEveryLine) {
    PreparedReport r;
    r.options.report = Rp01Dzienne;
    r.names = {"NR", "GRW", "LPW", "ILE"};
    // Each row is unit, group, column and count. The unit 999 row has a null count.
    r.rows = {
        {10, 1, 1, 5.0}, {10, 1, 2, 0.0},     {10, 3, 101, 2.0},   {10, 4, 7, 0.0},
        {10, 4, 8, 1.0}, {10, 200, 201, 4.0}, {10, 301, 301, 0.0}, {999, 999, 999, fb::Value()}};
    r.unitNames = {{10, QStringLiteral("Kompania Łączności")}};
    r.groupNames = {"Z KUCHNI", "POZA KUCHNIĄ", "RÓWNOWAŻNIK", "INNE"};
    r.title = "Zestawienie za dzień 10.03.2025";
    // Only four columns are named here. CountColumns supplies the captions of the others.
    r.columns = CountColumns(r, {{{1, 1}, "K"}, {{1, 2}, "KS"}, {{4, 7}, "X"}, {{4, 8}, "PP"}});
    QStringList captions;
    for (const CountColumn& c : r.columns)
        captions << (c.upper + "/" + c.lower);
    // The empty K S column of group 1 stays, the empty X of group 4 goes.
    EXPECT_EQ(captions, QStringList({"K/", "KS/", "020/60%", "PP/", "WODA/166%", "S1/", "PSY/"}));
    const PageModel pages = LayOut(r);
    EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList());
    // One line per unit. Zero and null counts add no text, so unit 10's line has four numbers for
    // seven columns, the same four the Razem sum shows.
    const auto lines = pages.pages[0].bandsNamed("nrFooter");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->texts(), QStringList({"Kompania Łączności", "5", "2", "1", "4"}));
    EXPECT_EQ(lines[1]->texts(), QStringList({"PSY"})); // printed though its count is empty
    EXPECT_EQ(Band(pages.pages[0], "summary")->texts(), QStringList({"Razem", "5", "2", "1", "4"}));
}

TEST(CostAnalysisLayout, SplitPositionsPrintTheirPartsAndATotal) {
    PreparedReport r;
    r.options.report = Rp08Analiza;
    r.names = {"IDZDARZ", "WSK",      "NAZWA",    "ILOSC",  "STAWKA",
               "NARZUT",  "WARTOSCS", "WARTOSCN", "WARTOSC"};
    // Event 1 is split: row A carries the name and the whole quantity of 10, while parts B and C
    // carry 6 and 4 with their own rates. Event 2 is a single position.
    r.rows = {{1, "A", "K", 10, Money(0), Money(0), Money(0), Money(0), Money(0)},
              {1, "B", "K", 6, Money(500), Money(100), Money(3000), Money(600), Money(3600)},
              {1, "C", "K", 4, Money(600), Money(50), Money(2400), Money(200), Money(2600)},
              {2, "", "P60", 3, Money(700), Money(0), Money(2100), Money(0), Money(2100)}};
    const PageModel pages = LayOut(r);
    const auto rows = pages.pages[0].bandsNamed("detail");
    ASSERT_EQ(rows.size(), 4u);
    // The split head prints only name and quantity, and the parts print no name. For part B, 6 ×
    // 5.00 = 30.00 and 6 × 1.00 = 6.00, giving 36.00 in all.
    EXPECT_EQ(rows[0]->texts(), QStringList({"K", "10"}));
    EXPECT_EQ(rows[1]->texts(), QStringList({"6", "5.00", "30.00", "1.00", "6.00", "36.00"}));
    EXPECT_EQ(rows[3]->texts(),
              QStringList({"P60", "3", "7.00", "21.00", "0.00", "0.00", "21.00"}));
    const auto totals = pages.pages[0].bandsNamed("zdarzenieFooter");
    ASSERT_EQ(totals.size(), 1u); // the single position has none
    // The total sums the parts: 6 + 4 = 10, 30.00 + 24.00 = 54.00, 6.00 + 2.00 = 8.00 and 36.00 +
    // 26.00 = 62.00.
    EXPECT_EQ(totals[0]->texts(), QStringList({"Razem", "10", "54.00", "8.00", "62.00"}));
}

TEST(DetailedListLayout, TitleOfAWholeMonthOrOfAPeriod) {
    PreparedReport r;
    r.options.report = Rp04Szczegolowe;
    r.names = {"WSK", "NUMER", "NR_OPER", "STOPIEN", "NAZWISKO"};
    // Thirty-six day columns follow the five fixed ones, so the row is resized to 41 values, each
    // day holding the same three codes.
    for (int d = 1; d <= 36; ++d)
        r.names << QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'));
    std::vector<fb::Value> row = {0, 10, 101, "szer.", "KOWALSKI JAN"};
    row.resize(41, fb::Value(QStringLiteral("K  S1  P60")));
    r.rows = {row};
    const struct {
        kzm::Period period;
        const char* title;
    } cases[] = {{{QDate(2025, 3, 1), QDate(2025, 3, 31)},
                  "WYKAZ UPRAWNIOWYCH DO WYŻYWIENIA W MIESIĄCU Marzec 2025"},
                 {{QDate(2025, 3, 1), QDate(2025, 3, 30)},
                  "WYKAZ UPRAWNIOWYCH DO WYŻYWIENIA W OKRESIE 01.03.2025 - 30.03.2025"}};
    // A period from the 1st to the month's last day is titled by the month. A period ending one
    // day earlier is titled by its two dates.
    for (const auto& c : cases) {
        r.period = c.period;
        const PageModel pages = LayOut(r);
        EXPECT_EQ(Band(pages.pages[0], "pageHeader")->text("tytul"), c.title);
        EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList());
    }
}

// Every layout on rows of realistic size: long names, large amounts, many pages.
TEST(Layouts, NoTextOverlapsOrRunsOutOfItsPlace) {
    // A fixed seed, so every run lays out the same rows.
    QRandomGenerator random(7);
    const auto name = [&](int i) {
        // The name is cut to 40 characters.
        return QStringLiteral("Brzęczyszczykiewicz-Żółtowski Grzegorz %1").arg(i).left(40);
    };
    std::vector<PreparedReport> reports;
    {
        PreparedReport r = Payouts();
        // Each person's total becomes a random amount below 10000.00. The same rows are then laid
        // out again as the corrections report.
        for (auto& row : r.rows)
            row[6] = Money(random.bounded(999999));
        reports.push_back(r);
        r.options.report = Rp11Korekty;
        reports.push_back(r);
    }
    {
        PreparedReport r;
        r.options.report = Rp03Napoje;
        r.options.unit = -1;
        r.period = {QDate(2025, 3, 1), QDate(2025, 3, 31)};
        r.drinks = {"WODA MINERALNA NIEGAZOWANA", "SOK JABŁKOWY", "HERBATA", "KAWA",
                    "NAPÓJ IZOTONICZNY WIELOOWOCOWY"};
        r.names = {"NUMER", "NR_OPER", "STOPIEN", "NAZWISKO", "IDNAPOJ"};
        for (int d = 1; d <= 5; ++d)
            r.names << QStringLiteral("ILOSC%1").arg(d, 2, 10, QLatin1Char('0'))
                    << QStringLiteral("ILOSC_L%1").arg(d, 2, 10, QLatin1Char('0'));
        for (int i = 0; i < 150; ++i) {
            // 150 persons spread over units 10, 11 and 12 (60, 60 and 30 persons), each with a
            // quantity and an amount for each of the five drinks.
            std::vector<fb::Value> row = {10 + i / 60, 1000 + i, "st. kpr.", name(i), 5};
            for (int d = 0; d < 5; ++d)
                row.insert(row.end(), {fb::Value(fb::Decimal{random.bounded(999), 0}),
                                       Money(random.bounded(99999))});
            r.rows.push_back(row);
        }
        r.lists = 3;
        reports.push_back(r);
    }
    {
        PreparedReport r;
        r.options.report = Rp05Miesieczne;
        r.options.month = 3;
        r.options.year = 2025;
        r.names = {"NR", "GRW", "LPW", "ILE"};
        // 31 days by 30 columns, with columns 1 to 10 in group 1, 11 to 20 in group 2 and 21 to 30
        // in group 3. No column is named.
        for (int day = 1; day <= 31; ++day)
            for (int c = 1; c <= 30; ++c)
                r.rows.push_back({day,
                                  c <= 10   ? 1
                                  : c <= 20 ? 2
                                            : 3,
                                  c, double(random.bounded(9999))});
        r.groupNames = {"Z KUCHNI", "POZA KUCHNIĄ", "RÓWNOWAŻNIK", "INNE"};
        r.title = "Zestawienie za miesiąc 03 2025";
        r.columns = CountColumns(r, {});
        reports.push_back(r);
    }
    {
        PreparedReport r;
        r.options.report = Rp04Szczegolowe;
        r.period = {QDate(2025, 3, 1), QDate(2025, 3, 31)};
        r.names = {"WSK", "NUMER", "NR_OPER", "STOPIEN", "NAZWISKO"};
        for (int d = 1; d <= 36; ++d)
            r.names << QStringLiteral("D%1").arg(d, 2, 10, QLatin1Char('0'));
        r.unitNames = {{10, "Kompania Łączności"}};
        for (int i = 0; i < 80; ++i) {
            // Every tenth person has WSK 1 and the others 0. Day 5 holds three codes and every
            // other day one.
            std::vector<fb::Value> row = {i % 10 == 9 ? 1 : 0, 10, 1000 + i, "st. szer.", name(i)};
            for (int d = 1; d <= 36; ++d)
                row.push_back(d == 5 ? QStringLiteral("KS  S5  P60") : QStringLiteral("PSK"));
            r.rows.push_back(row);
        }
        reports.push_back(r);
    }
    for (const int report : {Rp07Odczyty, Rp09Plan, Rp10Przydzialy}) {
        // Readings, plan and assignments share the title and the description, with names shown.
        PreparedReport r;
        r.options.report = report;
        r.options.withNames = true;
        r.title = "Rejestracja odczytów za okres 01.03.2025 - 31.03.2025";
        r.description = "Zestawienie za dzień 10.03.2025";
        if (report == Rp07Odczyty) {
            r.names = {"DATA", "SN", "OB", "KO"};
            for (int d = 1; d <= 31; ++d)
                r.rows.push_back({QDate(2025, 3, d), 4999, 5000, 4998});
        } else if (report == Rp09Plan) {
            r.names = {"NR_OPER", "NAZWISKO", "SN", "OB", "KO"};
            for (int i = 0; i < 200; ++i)
                r.rows.push_back({100000 + i, name(i), 1, 1, 0});
        } else {
            r.names = {"NR_OPER", "NAZWISKO", "OD_KIEDY", "NAZWA", "STAWKA"};
            for (int i = 0; i < 200; ++i)
                r.rows.push_back({100000 + i / 2, name(i), QDate(2025, 1, 1 + i % 28),
                                  i % 5 ? "Kompania Łączności 12" : "NIEAKTYWNY", "020"});
        }
        reports.push_back(r);
    }
    // The report number goes with each failure, so the failing layout can be identified.
    for (const PreparedReport& r : reports) {
        const PageModel pages = LayOut(r);
        EXPECT_GT(pages.pageCount(), 0) << r.options.report;
        EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList()) << r.options.report;
    }
}

// The registration viewer's printout: long names and units fitted to their columns, the day and
// time as the grid shows them, the choices as description lines, and its PDF read back.
TEST(ReadingsPrintoutLayout, PrintsTheReadingsWithTheChoicesAndTheirNumber) {
    const QStringList names = {"KARTA", "NR_OPER", "NAZWISKO", "NAZWAJEDN",
                               "RDPOS", "DATA",    "CZAS",     "WSKW"};
    std::vector<std::vector<fb::Value>> rows;
    // 120 readings, the first with a name too long for its column.
    for (int i = 0; i < 120; ++i)
        rows.push_back({QStringLiteral("00000%1").arg(1000 + i), 100000 + i,
                        i == 0 ? QStringLiteral("ŻÓŁTOWSKI-GĘŚLARZ WŁODZIMIERZ BOLESŁAW")
                               : QStringLiteral("NOWAK %1").arg(i),
                        QStringLiteral("KOMPANIA ŁĄCZNOŚCI 12"), QStringLiteral("Obiad"),
                        QDate(2025, 3, 10), QTime(12, 30, 5), QStringLiteral("Wydano")});
    kzm::report::MemorySource source(names, rows);
    // The choices go in as three description lines and are looked for in the PDF's text below.
    const PageModel pages = ReadingsPrintout(
        source, "JW 1234 Żagań", {"Z dnia 10.03.2025", "obiad", " 10 KOMPANIA ŁĄCZNOŚCI 12"},
        [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
    EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList());
    EXPECT_GE(pages.pageCount(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("rv.pdf");
    ASSERT_TRUE(kzm::report::WritePdf(pages, pdf));
    // The text read back from the PDF must hold the title, the place, a choice, the unit, the day
    // and time as the grid shows them, and Razem: 120, the number of rows.
    const QString text = PdfText(pdf);
    for (const char* expected :
         {"Rejestracja odczytów", "JW 1234 Żagań", "Z dnia 10.03.2025", "KOMPANIA ŁĄCZNOŚCI",
          "10.03.2025", "12:30:05", "Obiad", "Razem: 120"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
