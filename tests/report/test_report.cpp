/*
 * Tests the banded report engine from input rows to laid-out pages. Each test builds a Report,
 * mostly through the shared Layout fixture, and feeds it a MemorySource of rows. It then calls
 * run() and checks the returned PageModel: its pages, the bands placed on each page, their tops
 * and heights, and their item texts. Band rules (beforeReport, beforePrint, afterPrint) and
 * aggregates are lambdas that capture test locals by reference, so those locals must live until
 * run() returns. The last tests cover ListLayout's ready-made list, PDF output read back through
 * an external text extractor, and tab-separated export.
 */
#include "report/Export.h"
#include "report/Format.h"
#include "report/ListLayout.h"
#include "report/PageCheck.h"
#include "report/Printing.h"
#include "report/Report.h"
#include "support/QtPrint.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kzm::report;

namespace {

// Builds a decimal with scale 2 from a count of hundredths, so amount(110) is 1.10 and
// amount(100000) is 1000.00.
fb::Value amount(std::int64_t hundredths) {
    return fb::Decimal{hundredths, 2};
}

// Rows of groups: group g has counts[g] rows; each row's amount is (row number) złote 10.
MemorySource rows(const std::vector<int>& counts) {
    // Each row holds group letter, name and amount. For counts {3, 1, 2}, rows 0–2 are group A,
    // row 3 is B and rows 4–5 are C. n runs across all groups, so row 4 is "Wiersz 4" with amount
    // 4.10.
    std::vector<std::vector<fb::Value>> data;
    // Global row number, not reset per group, so names and amounts stay unique over the whole
    // source.
    int n = 0;
    for (size_t g = 0; g < counts.size(); ++g) {
        for (int i = 0; i < counts[g]; ++i, ++n)
            data.push_back({QString(QChar(u'A' + int(g))), QStringLiteral("Wiersz %1").arg(n),
                            amount(100 * n + 10)});
    }
    // Column order matters: the group letter, name and amount are pushed in the same order as
    // these three field names.
    return MemorySource({QStringLiteral("GRUPA"), QStringLiteral("NAZWA"), QStringLiteral("KWOTA")},
                        std::move(data));
}

// A report with a page number, a caption, a group by GRUPA and the row's name per detail.
struct Layout {
    Layout() {
        // A fixed clock keeps any printed date independent of when the test runs.
        r.clock = [] { return QDateTime(QDate(2026, 12, 10), QTime(15, 0, 0)); };
        r.pageHeader().height = 100;
        // The lambda reads pageNumber() while the band is being placed, so each page shows its own
        // number.
        r.pageHeader().addExpression(QStringLiteral("strona"), QRect(0, 0, 500, 50),
                                     [this] { return QString::number(r.pageNumber()); });
        r.columnHeader().addLabel(QStringLiteral("naglowek"), QRect(0, 0, 500, 50),
                                  QStringLiteral("Nazwa"));
        // The group breaks whenever the GRUPA value changes between consecutive rows. The pointer
        // stays valid because the fixture is never copied after construction.
        g = &r.addGroup(QStringLiteral("grupa"), QStringLiteral("GRUPA"));
        // repeatingHeader() is true only when the header is reprinted at the top of a continued
        // page, so the repeat reads "A cd." and the first print reads just "A".
        g->header.addExpression(QStringLiteral("grupa"), QRect(0, 0, 500, 50), [this] {
            return r.value(QStringLiteral("GRUPA")).toString() +
                   (r.repeatingHeader() ? QStringLiteral(" cd.") : QString());
        });
        r.detail().addField(QStringLiteral("nazwa"), QRect(0, 0, 500, 50), QStringLiteral("NAZWA"));
    }
    Report r;
    Group* g = nullptr;
};

// The names of a page's bands with the text of their first item, "band:text".
QStringList outline(const Page& page) {
    QStringList out;
    // value(0) yields an empty string for a band without items, which is why footers and the
    // summary show as "grupaFooter:" and "summary:".
    for (const PlacedBand& band : page.bands)
        out << band.name + u':' + band.texts().value(0);
    return out;
}

TEST(Report, PagesFollowTheBandHeightsAndRepeatTheGroupHeader) {
    // Runs the same layout with and without header repeating; only the second page's opening bands
    // differ.
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat);
        Layout l;
        l.g->repeatHeader = repeat;
        // 60 rows in A overflow the first page; the 2 rows in B land on the second page after A's
        // remaining 9.
        MemorySource source = rows({60, 2});
        const PageModel model = l.r.run(source);
        // From 100 to 2870 on a page: the headers end at 300, 51 details at 2850.
        ASSERT_EQ(model.pageCount(), 2);
        const Page& first = model.pages[0];
        EXPECT_EQ(first.bands.front().top, 100);
        // 51 details of height 50 fill 300..2850. A 52nd would end at 2900, past 2870, so it moves
        // to page two.
        EXPECT_EQ(first.bandsNamed(QStringLiteral("detail")).size(), 51u);
        EXPECT_EQ(first.bands.back().top + first.bands.back().height, 2850);
        // Only the first four bands are compared, enough to show whether "A cd." precedes the
        // first carried detail.
        QStringList second = outline(model.pages[1]).mid(0, 4);
        if (repeat)
            EXPECT_EQ(second, QStringList({"pageHeader:2", "columnHeader:Nazwa",
                                           "grupaHeader:A cd.", "detail:Wiersz 51"}));
        else
            EXPECT_EQ(second, QStringList({"pageHeader:2", "columnHeader:Nazwa", "detail:Wiersz 51",
                                           "detail:Wiersz 52"}));
        // The next group's header is printed once, not as a repeat.
        EXPECT_EQ(model.pages[1].bandsNamed(QStringLiteral("grupaHeader")).back()->texts(),
                  QStringList{"B"});
        // A detail goes to the next page whole; positions are in tenths from the paper's top.
        const PlacedBand* next = model.pages[1].bandsNamed(QStringLiteral("detail")).front();
        // The item's x of 0 appears as 100, so the placed box includes the left offset as well as
        // the band's top.
        EXPECT_EQ(next->items.front().box, QRect(100, next->top, 500, 50));
    }
}

TEST(Report, SuppressedBandLeavesItsChildAndItsRulesRun) {
    Layout l;
    // A child band is placed right after its parent detail for every row, independently of the
    // parent's suppression.
    Band& child = l.r.detail().addChild(QStringLiteral("drugi"));
    child.addExpression(QStringLiteral("kwota"), QRect(0, 0, 500, 50), [&l] {
        return FormatValue(l.r.value(QStringLiteral("KWOTA")), QStringLiteral("0.00"));
    });
    // Rows 0 and 2 print; row 1 is suppressed but its child "drugi" still shows "1.10".
    l.r.detail().beforePrint = [&l] {
        return l.r.source().currentRow() % 2 == 0; // odd rows are suppressed
    };
    QList<bool> after;
    // afterPrint runs for every row and receives whether the band was actually printed.
    l.r.detail().afterPrint = [&after](bool printed) { after << printed; };
    MemorySource source = rows({3});
    const PageModel model = l.r.run(source);
    EXPECT_EQ(outline(model.pages[0]),
              QStringList({"pageHeader:1", "columnHeader:Nazwa", "grupaHeader:A", "detail:Wiersz 0",
                           "drugi:0.10", "drugi:1.10", "detail:Wiersz 2", "drugi:2.10",
                           "grupaFooter:", "summary:"}));
    EXPECT_EQ(after, QList<bool>({true, false, true}));
}

TEST(Report, SumsAndCountsResetPerGroupOrOnDemand) {
    Layout l;
    Band& footer = l.g->footer;
    // Aggregates tied to the footer restart after that footer prints. The unbound sum and count
    // accumulate over the whole run.
    Aggregate& groupSum = l.r.sum(QStringLiteral("KWOTA"), &footer);
    Aggregate& groupCount = l.r.count(&footer);
    Aggregate& total = l.r.sum(QStringLiteral("KWOTA"));
    Aggregate& running = l.r.count(); // reset by the group header's rule
    footer.addExpression(QStringLiteral("suma"), QRect(0, 0, 500, 50), [&] {
        return FormatScaled(groupSum.scaled(), QStringLiteral("0.00")) + u'/' +
               QString::number(groupCount.count());
    });
    // Resetting at each group header numbers the details 1, 2, 3 within every group.
    l.g->header.afterPrint = [&](bool) { running.reset(); };
    l.r.detail().addExpression(QStringLiteral("lp"), QRect(600, 0, 100, 50),
                               [&] { return QString::number(running.count()); });
    l.r.summary().addExpression(QStringLiteral("ogolem"), QRect(0, 0, 500, 50), [&] {
        return FormatScaled(total.scaled(), QStringLiteral("# ### ##0.00"));
    });
    // The footer of a group that prints only with more than one row keeps its sums.
    footer.beforePrint = [&] { return groupCount.count() > 1; };

    MemorySource source = rows({3, 1, 2});
    const Page page = l.r.run(source).pages[0];
    QStringList footers;
    for (const PlacedBand* band : page.bandsNamed(QStringLiteral("grupaFooter")))
        footers << band->texts();
    // A: 0.10+1.10+2.10; B (one row, suppressed) carries over into C: 3.10+4.10+5.10.
    EXPECT_EQ(footers, QStringList({"3.30/3", "12.30/3"}));
    QStringList numbers;
    for (const PlacedBand* band : page.bandsNamed(QStringLiteral("detail")))
        numbers << band->text(QStringLiteral("lp"));
    // Numbering restarts at each group header even when the previous footer was suppressed: A
    // gives 1,2,3, B gives 1, C gives 1,2.
    EXPECT_EQ(numbers, QStringList({"1", "2", "3", "1", "1", "2"}));
    // The grand total 0.10+1.10+…+5.10 = 15.60. The "# ### ##0.00" format shows no leading blanks
    // for the unused digit positions.
    EXPECT_EQ(page.bandsNamed(QStringLiteral("summary")).front()->texts(), QStringList{"15.60"});
}

TEST(Report, ForcedNewPageAndPrintPosition) {
    Layout l;
    // Every group after the first starts a page; the first leaves no empty page behind.
    l.g->header.newPageBefore = true;
    // The last footer moves the print position past the page end.
    Tenths remaining = -1;
    l.g->footer.height = 50;
    l.g->footer.addLabel(QStringLiteral("stopka"), QRect(0, 0, 500, 50), QStringLiteral("Razem"));
    // remaining is overwritten at every footer, so the assertion sees the value from C's footer,
    // the last one.
    l.g->footer.afterPrint = [&](bool) {
        remaining = l.r.pageBottom() - l.r.position();
        // Only after the final group does the position jump to the full page length, forcing the
        // summary onto its own page.
        if (!l.r.moreRows())
            l.r.setPosition(l.r.pageLength());
    };
    MemorySource source = rows({2, 1, 1});
    const PageModel model = l.r.run(source);
    // Three groups on pages 1–3, each forced by newPageBefore except the first, plus the summary
    // page.
    ASSERT_EQ(model.pageCount(), 4);
    EXPECT_EQ(outline(model.pages[0]),
              QStringList({"pageHeader:1", "columnHeader:Nazwa", "grupaHeader:A", "detail:Wiersz 0",
                           "detail:Wiersz 1", "grupaFooter:Razem"}));
    EXPECT_EQ(outline(model.pages[2]),
              QStringList({"pageHeader:3", "columnHeader:Nazwa", "grupaHeader:C", "detail:Wiersz 3",
                           "grupaFooter:Razem"}));
    // The summary went to a page of its own after the position was moved past the end.
    EXPECT_EQ(outline(model.pages[3]),
              QStringList({"pageHeader:4", "columnHeader:Nazwa", "summary:"}));
    // On page 3 the position stands at top 100 + page header 100 + column header 50 + group header
    // 50 + detail 50 + footer 50 = 400. This leaves 2870 − 400 = 2470.
    EXPECT_EQ(remaining, 2870 - (100 + 100 + 50 + 50 + 50 + 50));
    EXPECT_EQ(l.r.pageLength(), 2970);
}

// The carried totals of a payout list: when less than 40 mm remain after a person's first
// line, the second line, "Do przeniesienia" and a new page follow, and the next page repeats
// the same sum once under its captions.
TEST(Report, CarryOverAtThePageFoot) {
    Layout l;
    // A run-wide sum, read after each detail so that it already includes the current row.
    Aggregate& sum = l.r.sum(QStringLiteral("KWOTA"));
    QString carried;
    bool carry = false;
    bool fromCarry = false;
    l.r.detail().height = 100;
    l.r.detail().afterPrint = [&](bool) {
        // The threshold is 400 tenths, which the leading comment gives as 40 mm, measured after
        // the first line.
        if (l.r.pageBottom() - l.r.position() < 400) {
            carry = true;
            // The total is captured at the moment of carrying. After 12 rows it is 0+1+…+11 plus
            // 12×0.10 = 67.20.
            carried = FormatScaled(sum.scaled(), QStringLiteral("0.00"));
        }
    };
    // Each person takes 200: the 100-high detail plus this 100-high second line.
    l.r.detail().addChild(QStringLiteral("drugi")).height = 100;
    Band& to = l.r.detail().addChild(QStringLiteral("do"));
    to.addExpression(QStringLiteral("suma"), QRect(0, 0, 500, 50),
                     [&] { return QStringLiteral("Do przeniesienia ") + carried; });
    // "do" prints only on the row that set carry, and sits after "drugi" because children print in
    // the order they were added.
    to.beforePrint = [&] { return carry; };
    to.afterPrint = [&](bool printed) {
        if (!printed)
            return;
        carry = false;
        fromCarry = true;
        // Clearing carry before newPage stops the next page's rows from printing another carry
        // line.
        l.r.newPage();
    };
    Band& from = l.r.columnHeader().addChild(QStringLiteral("z"));
    from.addExpression(QStringLiteral("suma"), QRect(0, 0, 500, 50),
                       [&] { return QStringLiteral("Z przeniesienia ") + carried; });
    // fromCarry is set just before newPage and cleared after "z" prints, so the carried sum
    // appears once under the new page's column header.
    from.beforePrint = [&] { return fromCarry; };
    from.afterPrint = [&](bool) { fromCarry = false; };

    MemorySource source = rows({20});
    const PageModel model = l.r.run(source);
    ASSERT_EQ(model.pageCount(), 2);
    const Page& first = model.pages[0];
    // From 300 to 2870: the 12th person's first line ends at 2600, leaving 270.
    EXPECT_EQ(first.bandsNamed(QStringLiteral("detail")).size(), 12u);
    EXPECT_EQ(outline(first).mid(first.bands.size() - 3),
              QStringList({"detail:Wiersz 11", "drugi:", "do:Do przeniesienia 67.20"}));
    EXPECT_EQ(outline(model.pages[1]).mid(0, 5),
              QStringList({"pageHeader:2", "columnHeader:Nazwa", "z:Z przeniesienia 67.20",
                           "detail:Wiersz 12", "drugi:"}));
    EXPECT_EQ(model.pages[1].bandsNamed(QStringLiteral("z")).size(), 1u);
    EXPECT_TRUE(model.pages[1].bandsNamed(QStringLiteral("do")).empty());
}

TEST(Report, LabelsMadeAndBoundWhilePrinting) {
    Layout l;
    Label* extra = nullptr;
    // Before the report: a label made at run time, bound to a field chosen then.
    l.r.beforeReport = [&] {
        // A label added in beforeReport exists before the first row is placed, so every detail,
        // row 0 included, carries it.
        extra = &l.r.detail().addField(QStringLiteral("d01"), QRect(600, 0, 300, 50), QString());
        extra->field = QStringLiteral("KWOTA");
        extra->format = [](const fb::Value& v) { return FormatValue(v, QStringLiteral("#0.00")); };
    };
    // The name shows only on the first row; the second row's text is set by the rule.
    l.r.detail().beforePrint = [&] {
        const int row = l.r.source().currentRow();
        Label& name = *l.r.detail().label(QStringLiteral("nazwa"));
        // A hidden label contributes no text, so row 0's detail lists only the amount.
        name.visible = row != 0;
        // When field is empty the label prints its fixed text. When a field is set, its value wins
        // over the text, as row 2 shows.
        name.field = row == 1 ? QString() : QStringLiteral("NAZWA");
        name.text = QStringLiteral("Łączna kwota");
        return true;
    };
    MemorySource source = rows({3});
    const Page page = l.r.run(source).pages[0];
    const auto details = page.bandsNamed(QStringLiteral("detail"));
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[0]->texts(), QStringList{"0.10"});
    EXPECT_EQ(details[1]->texts(), QStringList({"Łączna kwota", "1.10"}));
    EXPECT_EQ(details[2]->texts(), QStringList({"Wiersz 2", "2.10"}));
}

TEST(Report, EmptySourcePrintsHeadersAndSummary) {
    Layout l;
    // With no rows, no group ever starts, so neither group header nor footer nor any detail
    // appears.
    MemorySource source({QStringLiteral("GRUPA")}, {});
    const PageModel model = l.r.run(source);
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.pages[0].bandNames(), QStringList({"pageHeader", "columnHeader", "summary"}));
}

TEST(ListLayout, PageHeaderGroupsTotalsAndTheAmountInWords) {
    // Each column gives field, caption, width, display format and whether it is summed. The last
    // two arguments are the grouping field and the field spelled out in words.
    ListLayout list(QStringLiteral("Wykaz należności"),
                    {{QStringLiteral("NAZWA"), QStringLiteral("Nazwisko i imię"), 600, {}, false},
                     {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 300,
                      QStringLiteral("# ### ##0.00"), true}},
                    QStringLiteral("GRUPA"), QStringLiteral("KWOTA"));
    list.report.clock = [] { return QDateTime(QDate(2026, 12, 10), QTime(15, 4, 5)); };
    std::vector<std::vector<fb::Value>> data = {
        {QStringLiteral("Jednostka 1"), QStringLiteral("Źdźbło Łucja"), amount(100000)},
        {QStringLiteral("Jednostka 1"), QStringLiteral("Gęś Michał"), amount(23456)},
        {QStringLiteral("Jednostka 2"), QStringLiteral("Żuk Ścibor"), amount(0)}};
    MemorySource source({QStringLiteral("GRUPA"), QStringLiteral("NAZWA"), QStringLiteral("KWOTA")},
                        std::move(data));
    const PageModel model = list.report.run(source);
    ASSERT_EQ(model.pageCount(), 1);
    const Page& page = model.pages[0];
    // Band 0 is the page header: the page number, the clock formatted as day.month.year time, and
    // the title.
    EXPECT_EQ(page.bands[0].texts(),
              QStringList({"Strona nr 1", "Druk dn. 10.12.2026 15:04:05", "Wykaz należności"}));
    // Band 1 is skipped; band 2 is the first group header, band 3 the first detail with its
    // ordinal "1.".
    EXPECT_EQ(page.bands[2].texts(), QStringList{"Jednostka 1"});
    EXPECT_EQ(page.bands[3].texts(), QStringList({"1.", "Źdźbło Łucja", "1 000.00"}));
    // Band 5 is the group footer: row count in parentheses and 1000.00 + 234.56 = 1 234.56.
    EXPECT_EQ(page.bands[5].texts(), QStringList({"Razem (2)", "1 234.56"}));
    // The ordinal restarts at "1." in the second group. A zero amount still prints as 0.00.
    EXPECT_EQ(page.bands[7].texts(), QStringList({"1.", "Żuk Ścibor", "0.00"}));
    EXPECT_EQ(page.bandsNamed(QStringLiteral("summary")).front()->texts(),
              QStringList({"Ogółem (3)", "1 234.56"}));
    // The amount in words is the final band, placed after the summary.
    EXPECT_EQ(page.bands.back().name, QStringLiteral("slownie"));
    EXPECT_EQ(page.bands.back().texts(),
              QStringList{"Kwota słownie:   jeden tysiąc dwieście trzydzieści cztery złote "
                          "pięćdziesiąt sześć groszy "});
}

// Totals whose first column is summed: the caption takes a line of its own above the sums, so
// that "Razem (2)" and "Ogółem (2)" do not run into their amounts.
TEST(ListLayout, TotalsCaptionsKeepClearOfTheirAmounts) {
    for (const bool firstSummed : {true, false}) {
        std::vector<ListColumn> columns = {
            {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), 250, QStringLiteral("# ### ##0.00"),
             true},
            {QStringLiteral("NAZWA"), QStringLiteral("Nazwisko i imię"), 600, {}, false}};
        // The swap puts the summed column second, so both the caption-above and caption-beside
        // cases are checked.
        if (!firstSummed)
            std::swap(columns[0], columns[1]);
        ListLayout list(QStringLiteral("Wykaz"), columns, QStringLiteral("GRUPA"));
        MemorySource source(
            {QStringLiteral("GRUPA"), QStringLiteral("NAZWA"), QStringLiteral("KWOTA")},
            {{QStringLiteral("Jednostka 1"), QStringLiteral("Gęś Michał"), amount(1234567)},
             {QStringLiteral("Jednostka 1"), QStringLiteral("Żuk Ścibor"), amount(1)}});
        const PageModel model = list.report.run(source);
        // An empty fault list means no items overlap or overflow in the laid-out pages.
        // firstSummed is streamed so a failure shows which order failed.
        EXPECT_EQ(LayoutFaults(model), QStringList()) << firstSummed;
        EXPECT_EQ(model.pages[0].bandsNamed(QStringLiteral("summary")).front()->texts(),
                  QStringList({"Ogółem (2)", "12 345.68"}));
    }
}

// A memo keeps its line breaks and breaks long lines within its box; a one-line label stays
// whole past its box.
TEST(Printing, MemoBreaksIntoLinesInThePdf) {
    Report r;
    r.summary().height = 300;
    r.summary()
        .addLabel(QStringLiteral("memo"), QRect(0, 0, 300, 300),
                  QStringLiteral("Zestawienie przydziałów na dzień 10.12.2026\nRp10"))
        .alignment = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The text is far wider than its 100-wide box but has no wrap flag, so the extractor must
    // still find it whole.
    r.summary().addLabel(QStringLiteral("wiersz"), QRect(1000, 0, 100, 50),
                         QStringLiteral("Wydział personalny, Szef sekcji, Sporządził"));
    r.summary().addFrame(QRect(0, 0, 300, 300));
    // No rows: only the bands that print without data reach the PDF, and the summary among them
    // carries the labels.
    MemorySource none({QStringLiteral("A")}, {});
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/memo.pdf");
    ASSERT_TRUE(WritePdf(r.run(none), file));
    QProcess p;
    // PDFTOTEXT is a compile-time string naming the extractor; "-" sends its UTF-8 text to
    // standard output.
    p.start(QStringLiteral(PDFTOTEXT),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // Waits up to 60 seconds for the extractor to finish.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_FALSE(text.contains(QStringLiteral("Zestawienie przydziałów na dzień")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("przydziałów"))) << text.toStdString();
    // The explicit line break keeps "Rp10" on a line of its own in the extracted text.
    EXPECT_TRUE(text.contains(QStringLiteral("\nRp10\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wydział personalny, Szef sekcji, Sporządził")));
}

TEST(Export, RowsInMemoryToTabSeparatedText) {
    QTemporaryDir dir;
    MemorySource source = rows({2});
    const QString file = dir.path() + QStringLiteral("/Rp.csv");
    // ExportCsv returns the number of data rows written, not counting the header line.
    EXPECT_EQ(ExportCsv(source, file), 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every line, the header included, ends with a tab before CRLF. Text values are in single
    // quotes, and the decimal 0.10 is written with a comma and no trailing zero as "0,1".
    EXPECT_EQ(QString::fromLatin1(f.readAll()), QStringLiteral("GRUPA\tNAZWA\tKWOTA\t\r\n"
                                                               "'A'\t'Wiersz 0'\t0,1\t\r\n"
                                                               "'A'\t'Wiersz 1'\t1,1\t\r\n"));
}

} // namespace
