// The state export: the sort choices of the ticked columns, the choices kept in KZM.ini, the
// persons of the chosen units on a day (two workstations at once), the workbook read back by
// xlrd, and the printed list on its pages and in its PDF.

#include "core/IniFile.h"
#include "fb/Query.h"
#include "printouts/StateExport.h"
#include "procedures/PlanFixture.h"
#include "report/PageCheck.h"
#include "report/Printing.h"
#include "support/PdfText.h"
#include "support/QtPrint.h"
#include "support/XlsReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kzm::printouts;

// The three flags tick number, surname and unit, in that order. The number and the surname each
// give a sort of their own, and with the unit also ticked, a unit-first sort follows for each; the
// unit alone gives no sort, and nothing ticked gives an empty select list.
TEST(StateExportChoices, TheTickedColumnsGiveTheSelectListAndTheSortChoices) {
    const struct {
        ExportColumns columns;
        const char* list;
        QStringList captions;
        QStringList orders;
    } cases[] = {
        {{false, true, false}, "nazwisko", {"nazwisko"}, {" order by nazwisko"}},
        {{true, false, true},
         "nr_oper,nazwajedn",
         {"numer", "jednostka,numer"},
         {" order by nr_oper", " order by NazwaJedn,nr_oper"}},
        {{true, true, true},
         "nr_oper,nazwisko,nazwajedn",
         {"numer", "nazwisko", "jednostka,numer", "jednostka,nazwisko"},
         {" order by nr_oper", " order by nazwisko", " order by NazwaJedn,nr_oper",
          " order by NazwaJedn,nazwisko"}},
        {{false, false, true}, "nazwajedn", {}, {}},
        {{false, false, false}, "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The ticked names are joined with commas in the fixed order number, surname, unit, with
        // no trailing comma.
        EXPECT_EQ(ExportColumnList(c.columns), QString::fromLatin1(c.list));
        QStringList captions, orders;
        for (const ExportSort& s : ExportSorts(c.columns)) {
            captions << s.caption;
            orders << s.order;
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(orders, c.orders);
    }
}

TEST(StateExportChoices, KzmIniKeepsThemUnderExpoStan) {
    QTemporaryDir dir;
    kzm::IniFile ini(dir.filePath("KZM.ini"));
    // A fresh file has nothing under ExpoStan, so every choice takes its default; the day given
    // shapes only the default title, 13 December 2026 giving "Stan na dzień 13.12.2026".
    const ExportState fresh = LoadExportState(ini, QDate(2026, 12, 13));
    EXPECT_EQ(fresh.columns, (ExportColumns{false, false, false}));
    EXPECT_EQ(fresh.sort, -1);
    EXPECT_EQ(fresh.title, "Stan na dzień 13.12.2026");
    EXPECT_EQ(fresh.file, "Stan.xls");
    EXPECT_EQ(fresh.form, 0);

    ExportState st;
    st.columns = {true, false, true};
    st.sort = 1;
    st.title = "Stan żołnierzy";
    st.file = "/tmp/Żywienie.xls";
    st.form = 1;
    SaveExportState(ini, st);
    // Pola keeps the index of each ticked column followed by a comma: columns 0 and 2 give "0,2,".
    EXPECT_EQ(ini.readString("ExpoStan", "Pola", ""), "0,2,");
    // A different day on loading shows the saved title wins over the day's default one.
    const ExportState back = LoadExportState(ini, QDate(2026, 12, 14));
    EXPECT_EQ(back.columns, st.columns);
    EXPECT_EQ(back.sort, 1);
    EXPECT_EQ(back.title, st.title);
    EXPECT_EQ(back.file, st.file);
    EXPECT_EQ(back.form, 1);
}

// The plan fixture's persons on 1 December 2024, and one more with Polish letters:
//   102 NOWAK ADAM in KOMPANIA A, 104 LIS EWA and 106 ŻÓŁĆ ŁUKASZ in KOMPANIA B;
//   101 and 103 have no unit yet, 105 none at all.
class StateExportTest : public plan::PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        // If the plan fixture failed fatally, the inserts below are skipped rather than run on a
        // database that may not be there.
        if (HasFatalFailure())
            return;
        // The card gives unit 0; 106 gets KOMPANIA B only through the assignment below, in force
        // from 1 January 2024, well before the export day.
        plan::Exec(dm, QStringLiteral("insert into KZM_KART (NR_OPER, NR_KARTY, NR_IDENT, "
                                      "IDSTOPIEN, IDJEDN, IDSTAWKA, IDSTAWKAW, NAZWISKO) values "
                                      "(106, 106, 'K106', %1, 0, 20, 990, 'ŻÓŁĆ ŁUKASZ')")
                           .arg(f.rankSzer));
        plan::Exec(dm, QStringLiteral("insert into KZM_PRZYDZIAL (NR_OPER, IDJEDN, IDSTAWKA, "
                                      "OD_KIEDY) values (106, %1, 20, '01.01.2024')")
                           .arg(f.unitB));
    }

    // Every choice reads the fixture's day; no units given means every unit, and an empty order
    // leaves the order to the export.
    ExportChoice choice(QList<int> units = {}, QString order = {}) const {
        ExportChoice c;
        c.day = day;
        c.units = std::move(units);
        c.order = std::move(order);
        return c;
    }

    // The rows of an export as "a|b|c" lines.
    static QStringList Lines(kzm::Tdm& dm, const ExportChoice& c) {
        QStringList lines;
        RunStateExport(dm, c, [&](fb::Query& q) {
            for (; !q.eof(); q.next()) {
                QStringList cells;
                for (int i = 0; i < q.fieldCount(); ++i)
                    cells << q.field(i).asString();
                lines << cells.join('|');
            }
        });
        return lines;
    }

    // 1 December 2024, the day the plan fixture's assignments are described for.
    const QDate day{2024, 12, 1};
};

TEST_F(StateExportTest, ThePersonsOfTheChosenUnitsOnTheDayInTheChosenOrder) {
    // With the columns left as ExportChoice sets them, each row shows number, surname and unit.
    EXPECT_EQ(Lines(dm, choice()),
              (QStringList{"102|NOWAK ADAM|KOMPANIA A", "104|LIS EWA|KOMPANIA B",
                           "106|ŻÓŁĆ ŁUKASZ|KOMPANIA B"}))
        << "no unit ticked: every unit";
    EXPECT_EQ(Lines(dm, choice({f.unitB})),
              (QStringList{"104|LIS EWA|KOMPANIA B", "106|ŻÓŁĆ ŁUKASZ|KOMPANIA B"}));
    EXPECT_EQ(Lines(dm, choice({f.unitC})), QStringList()) << "nobody in C on that day";

    ExportChoice names = choice({f.unitA, f.unitB});
    names.columns = {false, true, false};
    // With only the surname ticked there is a single sort, " order by nazwisko".
    names.order = ExportSorts(names.columns).front().order;
    // ŻÓŁĆ comes after NOWAK, so surnames follow Polish letter order, not the order of their
    // bytes.
    EXPECT_EQ(Lines(dm, names), (QStringList{"LIS EWA", "NOWAK ADAM", "ŻÓŁĆ ŁUKASZ"}))
        << "Polish order of surnames";

    ExportChoice byUnit = choice();
    byUnit.columns = {false, true, true};
    // The last of four sorts for surname and unit: by unit name, then surname.
    byUnit.order = ExportSorts(byUnit.columns).back().order; // jednostka,nazwisko
    EXPECT_EQ(Lines(dm, byUnit), (QStringList{"NOWAK ADAM|KOMPANIA A", "LIS EWA|KOMPANIA B",
                                              "ŻÓŁĆ ŁUKASZ|KOMPANIA B"}));

    EXPECT_EQ(dm.ReadInteger("N", "select count(*) as N from KZM_TMP", -1), 0)
        << "no unit rows stay behind";
}

// Two workstations exporting at once, each with its own units: neither sees the other's choice,
// and a filtered export never turns into a full one.
TEST_F(StateExportTest, TwoWorkstationsAtOnceKeepTheirUnitsApart) {
    kzm::Tdm other(s);
    other.BazaConnect();
    ASSERT_TRUE(other.IBBaza.connected());
    QStringList first, second;
    // The second workstation runs its whole export inside the first one's callback, while the
    // first query is still open, so both choices are live at once.
    RunStateExport(dm, choice({f.unitA}), [&](fb::Query& q) {
        second = Lines(other, choice({f.unitB}));
        for (; !q.eof(); q.next())
            first << q.field(0).asString();
    });
    // The first export reads only column 0; just 102 of unit A shows, so unit B's choice on the
    // other workstation did not widen it.
    EXPECT_EQ(first, QStringList{"102"});
    EXPECT_EQ(second, (QStringList{"104|LIS EWA|KOMPANIA B", "106|ŻÓŁĆ ŁUKASZ|KOMPANIA B"}));
    EXPECT_EQ(dm.ReadInteger("N", "select count(*) as N from KZM_TMP", -1), 0);
}

TEST_F(StateExportTest, TheWorkbookReadsBackAndNoStaleWorkbookPassesForANewOne) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Stan.xls");
    // The count returned is the number of persons written: three for every unit on 1 December
    // 2024.
    EXPECT_EQ(ExportStateWorkbook(dm, choice(), file, "Stan na dzień 01.12.2024", nullptr), 3);
    const XlsRead read = ReadXls(file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // A missing cell gives an empty object, so its value reads as an empty string instead of
    // failing.
    const auto at = [&read](int r, int c) {
        const auto it = read.cells.find({r, c});
        return it == read.cells.end() ? QJsonObject() : it->second;
    };
    // Title on row 0, column headers on row 2 and persons from row 3; three persons end on row 5,
    // which is why the sheet has six rows.
    EXPECT_EQ(at(0, 0).value(u"value").toString(), "Stan na dzień 01.12.2024");
    EXPECT_EQ(at(2, 0).value(u"value").toString(), "NR_OPER");
    EXPECT_EQ(at(2, 1).value(u"value").toString(), "NAZWISKO");
    EXPECT_EQ(at(2, 2).value(u"value").toString(), "NAZWAJEDN");
    EXPECT_EQ(at(3, 0).value(u"type").toString(), "number");
    EXPECT_EQ(ExactNumber(at(3, 0)), 102.0);
    EXPECT_EQ(at(5, 1).value(u"value").toString(), "ŻÓŁĆ ŁUKASZ");
    EXPECT_EQ(at(5, 2).value(u"value").toString(), "KOMPANIA B");
    EXPECT_EQ(read.sheet.value(u"nrows").toInt(), 6);
    bool installed = false;
    const QStringList lines = LibreOfficeLines(file, &installed);
    // Only checked where LibreOffice is installed; mid(2) skips the lines of the title and of the
    // row after it.
    if (installed) {
        EXPECT_EQ(lines.mid(2),
                  (QStringList{"NR_OPER,NAZWISKO,NAZWAJEDN", "102,NOWAK ADAM,KOMPANIA A",
                               "104,LIS EWA,KOMPANIA B", "106,ŻÓŁĆ ŁUKASZ,KOMPANIA B"}))
            << "LibreOffice reads the same";
    }

    // A day without persons: "Brak danych", and the workbook of the earlier export is gone.
    ExportChoice empty = choice();
    empty.day = QDate(2020, 1, 1);
    // No persons on 1 January 2020: nothing is written and the earlier Stan.xls is removed, so an
    // old workbook cannot be mistaken for this export's.
    EXPECT_EQ(ExportStateWorkbook(dm, empty, file, "Stan", nullptr), 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(StateExportTest, ThePrintedListShowsTheTickedColumnsAndCountsItsLines) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("stan.pdf");
    // A fixed clock makes the print stamp predictable, giving "Druk dn.13.12.2026 10:30:00" on the
    // page.
    const auto clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 30)); };
    ExportChoice c = choice();
    c.columns = {true, true, false};
    int pages = 0;
    // The printout is laid out and written inside the callback, because the rows come from the
    // query, which is open only there.
    RunStateExport(dm, c, [&](fb::Query& q) {
        kzm::report::QuerySource rows(q);
        const kzm::report::PageModel model =
            StateListPrintout(rows, c.columns, "Stan na dzień 01.12.2024", clock);
        EXPECT_EQ(kzm::report::LayoutFaults(model), QStringList());
        pages = model.pageCount();
        ASSERT_TRUE(kzm::report::WritePdf(model, pdf));
    });
    // Three persons fit on one page, and the footer counts them as "3 poz.".
    EXPECT_EQ(pages, 1);
    const QString text = PdfText(pdf);
    for (const char* expected :
         {"Strona nr 1", "Druk dn.13.12.2026 10:30:00", "Stan na dzień 01.12.2024", "Numer",
          "Nazwisko", "ŻÓŁĆ ŁUKASZ", "3 poz."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The unit flag is off, so neither the unit's heading nor any unit name may show.
    EXPECT_FALSE(text.contains("Jednostka")) << "the unit's column is not ticked";
    EXPECT_FALSE(text.contains("KOMPANIA"));
}

} // namespace
