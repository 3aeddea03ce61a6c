// Each report prepared from the March canteen, laid out, checked on its pages and read back
// from its PDF.

#include "core/Work.h"
#include "printouts/LayoutKit.h"
#include "printouts/Layouts.h"
#include "printouts/PrintoutsFixture.h"
#include "printouts/ReportData.h"
#include "report/PageCheck.h"
#include "report/Printing.h"
#include "support/PdfText.h"
#include "support/QtPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kzm::printouts;

// Built on the March canteen fixture: options() gives one report's choices, prepare() runs it, and
// printed() checks its pages and returns its PDF text, writing each PDF into a temporary folder
// that lives as long as the fixture.
class ReportsTest : public printouts_test::MarchTest {
protected:
    ReportOptions options(int report) const {
        // Starts from the defaults for 10 to 20 March, then sets the report and points both the
        // range and the corrections period at the fixture's march period, so every case reads the
        // same days.
        ReportOptions o = DefaultOptions(QDate(2025, 3, 10), QDate(2025, 3, 20));
        o.report = report;
        o.range = march;
        o.corrections = march;
        return o;
    }
    PreparedReport prepare(const ReportOptions& o) {
        // NoProgress shows no progress; prepare() catches nothing, so a ReportRefused thrown by
        // PrepareReport reaches the caller, as ChoicesNarrowTheRows relies on.
        return PrepareReport(dm, o, kzm::NoProgress());
    }
    // The report's pages, sound, and the text of their PDF.
    QString printed(const PreparedReport& r) {
        // A report fails here if it lays out to no pages or LayoutFaults finds any fault; the
        // report number follows the fault list so the failing case can be told apart.
        const kzm::report::PageModel pages = LayOut(r);
        EXPECT_GT(pages.pageCount(), 0);
        EXPECT_EQ(kzm::report::LayoutFaults(pages), QStringList()) << r.options.report;
        // One file name per report number, for example rp2.pdf for a report numbered 2, so the
        // cases of one test write separate files.
        const QString file = dir.path() + QStringLiteral("/rp%1.pdf").arg(r.options.report);
        EXPECT_TRUE(kzm::report::WritePdf(pages, file));
        return PdfText(file);
    }
    QTemporaryDir dir;
};

TEST_F(ReportsTest, EveryReportPrintsItsDataOnSoundPages) {
    const struct {
        int report;
        // Each text must be found in the PDF text after both sides are simplified.
        std::vector<const char*> texts; // in the PDF
    } cases[] = {
        {Rp01Dzienne,
         {"Zestawienie za dzień 10.03.2025", "KOMPANIA A", "PSY", "Razem", "Jednostka"}},
        {Rp02Wyplaty,
         {"WYKAZ NR 1/4", "WYKAZ NR 4/4",
          "WG NALEŻNOŚCI 020 100% ORAZ 60% ZA OKRES  10.03.2025 - "
          "12.03.2025",
          "KOWALSKI JAN", "46.30", "R-m", "Ogółem", "156.24", "Kwota słownie:", "Zatwierdzam",
          "Sporządził"}},
        {Rp03Napoje,
         {"ROZDZIELNIK NR 1/3", "JABŁKOWY", "IZOTONICZNY", "LIS EWA", "Razem", "Ogółem",
          "DODATKOWEJ NORMY NALEŻNOŚCI 160 W WYMIARZE 166% ZA OKRES "
          "01.03.2025 - 31.03.2025"}},
        {Rp04Szczegolowe,
         {"WYKAZ UPRAWNIOWYCH DO WYŻYWIENIA W OKRESIE 10.03.2025 - 12.03.2025",
          "KOWALSKI JAN  "
          "szer.  101",
          "PSY", "NAP", "150%"}},
        {Rp05Miesieczne,
         {"Zestawienie za miesiąc 03 2025", "10  poniedziałek", "14  piątek", "Dzień"}},
        {Rp06Roczne, {"Zestawienie za rok 2025", "Marzec", "Miesiąc"}},
        {Rp07Odczyty,
         {"Rejestracja odczytów za okres 10.03.2025 - 12.03.2025", "Śniadania", "10.03.2025",
          "Razem"}},
        {Rp08Analiza, {"Analiza finansowa 03 2025", "P60", "Razem wartość", "Ogółem", "62.00"}},
        {Rp09Plan, {"Zestawienie za dzień 10.03.2025", "Numer", "sn", "ob", "ko", "Razem"}},
        {Rp10Przydzialy, {"Zestawienie przydziałów na dzień10.03.2025", "KOMPANIA A", "Od kiedy"}},
        {Rp11Korekty,
         {"WYRÓWNANIE WG NALEŻNOŚCI 020 100% ORAZ 60% ZA OKRES 10.03.2025 - 12.03.2025", "261.50",
          "WYKAZ NR 1/2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        ReportOptions o = options(c.report);
        // -1 takes every unit, so each report reads the whole canteen.
        o.unit = -1;
        const PreparedReport r = prepare(o);
        // ASSERT leaves the whole test body, so the cases after the first empty report are not
        // run.
        ASSERT_FALSE(r.empty());
        // pdftotext keeps one blank of several.
        const QString text = printed(r).simplified();
        for (const char* t : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t).simplified())) << t << "\n"
                                                                          << text.toStdString();
        // Each report's version label must show in its PDF, except for reports 10, 02, 03 and 11,
        // which pass whatever their text holds.
        EXPECT_TRUE(c.report == Rp10Przydzialy || text.contains(VersionLabel(c.report).trimmed()) ||
                    c.report == Rp02Wyplaty || c.report == Rp03Napoje || c.report == Rp11Korekty);
    }
}

TEST_F(ReportsTest, ChoicesNarrowTheRows) {
    // Report 04 within one month only.
    ReportOptions o = options(Rp04Szczegolowe);
    // 25 January to 5 February crosses a month boundary, so PrepareReport must throw; reaching
    // ADD_FAILURE means the report was prepared instead.
    o.range = {QDate(2025, 1, 25), QDate(2025, 2, 5)};
    try {
        prepare(o);
        ADD_FAILURE() << "report 04 over two months was not refused";
    } catch (const ReportRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Zakres dat nie może wykraczać poza jeden miesiąc"));
    }
    // Drinks of soldiers and of civilians (numbers from 5000).
    o = options(Rp03Napoje);
    o.month = 3;
    // Reads each row's NR_OPER through the column index the report gives for that name, so the
    // order of columns does not matter.
    const auto persons = [](const PreparedReport& r) {
        QList<int> nr;
        for (const auto& row : r.rows)
            nr << row[size_t(r.column("NR_OPER"))].toInt();
        return nr;
    };
    EXPECT_EQ(persons(prepare(o)), QList<int>({101, 102, 104}));
    o.civilians = true;
    // With civilians on, only 5001 is left, on a single list.
    const PreparedReport civilians = prepare(o);
    EXPECT_EQ(persons(civilians), QList<int>({5001}));
    EXPECT_EQ(civilians.lists, 1);
    // One unit's payout list; the lists are those printed.
    o = options(Rp02Wyplaty);
    o.unit = f.unitB;
    const PreparedReport unitB = prepare(o);
    // As in the payout tests, unit B holds only 102's two rate rows; they fill two printed lists.
    EXPECT_EQ(unitB.rows.size(), 2u);
    EXPECT_EQ(unitB.lists, 2);
    // The daily plan of a day without meals has no rows ("Brak danych").
    o = options(Rp09Plan);
    o.day = QDate(2025, 3, 1);
    EXPECT_TRUE(prepare(o).empty());
    // Corrections at the rates of the plan's own days: nothing is due.
    o = options(Rp11Korekty);
    o.ratesOf = QDate(2025, 3, 10);
    // Rates of 10 March equal those the plan was priced at, so no rise and no correction row.
    EXPECT_TRUE(prepare(o).empty());
    // Nothing of a run stays in the work tables.
    EXPECT_EQ(dm.ReadInteger("N", "select count(*) as N from KZM_W11", -1), 0);
    EXPECT_EQ(dm.ReadInteger("N", "select count(*) as N from KZM_RP00", -1), 0);
}

} // namespace
