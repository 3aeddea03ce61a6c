// The drinks settlement's logic: the month's days, opening a month at its own prices, the list
// of a unit or all, "Rozlicz" of the marked or the current rows, creating the month again, and
// the failures of each run leaving nothing behind.

#include "SettleTest.h"
#include "settlement/WodaList.h"

#include <gtest/gtest.h>

namespace {

using namespace kzm;
using settle::D;

// Fixture on SettleTest with a WodaList over dm and dmu. Tests set a date, open the month's data
// and read its rows through settle::Settlement and settle::GivenOut.
class WodaTest : public settle::SettleTest {
protected:
    // The list's rows as "unit number|person|STP|DO_ROZL|STK".
    QStringList Shown() {
        QStringList rows;
        fb::Query& q = woda.query();
        // A closed list gives no rows.
        if (!q.isOpen())
            return rows;
        q.fetchAll();
        for (int r = 0; r < q.fetchedRows(); ++r) {
            QStringList cells;
            const auto value = [&](const char* f) {
                return q.value(r, q.fieldByName(QString::fromLatin1(f)).index());
            };
            cells << value("NUMER").toString() << value("NR_OPER").toString();
            for (const char* f : {"STP", "DO_ROZL", "STK"})
                cells << value(f).toDecimal().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    // A second water drink: the soldiers' settlement then fails in the server.
    void BreakTheWater() {
        Exec("insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, WODA) values ('X', 'WODA 2', "
             "1, 0, 1)");
    }

    WodaList woda{dm, dmu};
};

TEST(WodaDays, TheMonthOfAnyDayIsSettledOnItsLastDay) {
    const struct {
        const char* day;
        const char* settlement;
        const char* dstp;
    } cases[] = {
        {"15.02.2025", "28.02.2025", "31.01.2025"},
        {"15.02.2024", "29.02.2024", "31.01.2024"}, // a leap year
        {"01.01.2025", "31.01.2025", "31.12.2024"},
        {"31.12.2025", "31.12.2025", "30.11.2025"},
    };
    for (const auto& c : cases) {
        // Any day of a month gives that month's last day, 28.02 or 29.02 in a leap year.
        const QDate dtk = SettlementDate(D(c.day));
        EXPECT_EQ(dtk, D(c.settlement)) << c.day;
        // dtp is the month's first day and dstp the last day of the month before, so 01.01.2025
        // gives 31.12.2024 across the year end.
        const WodaDays d = DaysOf(dtk);
        EXPECT_EQ(d.dtp, QDate(dtk.year(), dtk.month(), 1)) << c.day;
        EXPECT_EQ(d.dstp, D(c.dstp)) << c.day;
        EXPECT_EQ(d.dtk, dtk) << c.day;
    }
}

TEST_F(WodaTest, TheMonthButtonsKeepToMonthEnds) {
    const struct {
        const char* from;
        int step;
        const char* to;
    } cases[] = {
        {"31.01.2025", 1, "28.02.2025"},
        {"28.02.2025", 1, "31.03.2025"},
        {"31.03.2025", -1, "28.02.2025"},
        {"31.01.2025", -1, "31.12.2024"},
    };
    for (const auto& c : cases) {
        woda.setDate(D(c.from));
        // Stepping keeps to month ends: 31.01 forward gives 28.02, and 28.02 forward gives 31.03
        // rather than 28.03.
        woda.stepMonth(c.step);
        EXPECT_EQ(woda.date(), D(c.to)) << c.from << " " << c.step;
    }
}

TEST_F(WodaTest, AMonthOpenedAfterAnotherWasPricedIsSettledAtItsOwnPrices) {
    // Ten days at 3.00 give person 101 30.00 in March and 30.00 in April.
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    settle::WaterDays(dm, 101, canteen.unit1, D("01.04.2025"), 10, "3.00");
    // April first: water costs 1.00 there, and its prices are the last ones set.
    woda.setDate(D("10.04.2025"));
    // April is opened first at 1.00 a water: its 6.00 buys 6 units, A gets 4 for 8.00 and B 4 for
    // 12.00.
    ASSERT_TRUE(woda.openData().ok());
    EXPECT_EQ(settle::GivenOut(dm, D("30.04.2025")),
              QStringList({"101|A|4|2.00|8.00", "101|B|4|3.00|12.00", "101|W|6|1.00|6.00"}));

    woda.setDate(D("01.03.2025"));
    // setDate moves to the month's last day.
    EXPECT_EQ(woda.date(), D("31.03.2025"));
    ASSERT_TRUE(woda.openData().ok());
    EXPECT_EQ(settle::GivenOut(dm, D("31.03.2025")),
              QStringList({"101|A|4|2.00|8.00", "101|B|4|3.00|12.00", "101|W|4|1.50|6.00"}))
        << "March's water price 1.50, not April's 1.00";
    // STK is STP + DO_ROZL − given out: 0.00 + 30.00 − (8.00 + 12.00 + 6.00) = 4.00.
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")),
              QStringList({"101|0.00|30.00|4.00", "102|0.00|0.00|0.00", "104|0.00|0.00|0.00",
                           "123|0.00|0.00|0.00"}));

    // Another workstation prices April again; "Rozlicz" of March still pays March's prices, and
    // creating March again too.
    Exec("execute procedure PKZM_INIT_CENY_NAP('30.04.2025')");
    // locate finds the row by its KZM_RWODA ID and makes it the current row that settle works on.
    ASSERT_TRUE(woda.locate(testdb::Int(dm, "select ID from KZM_RWODA where NR_OPER=101 and "
                                            "DATA='31.03.2025'")));
    ASSERT_TRUE(woda.settle().ok());
    // The water line keeps March's 1.50 although April was priced again.
    EXPECT_EQ(settle::GivenOut(dm, D("31.03.2025")).last(), "101|W|4|1.50|6.00");
    Exec("execute procedure PKZM_INIT_CENY_NAP('30.04.2025')");
    ASSERT_TRUE(woda.recreate().ok());
    EXPECT_EQ(settle::GivenOut(dm, D("31.03.2025")).last(), "101|W|4|1.50|6.00");
}

TEST_F(WodaTest, TheListShowsTheChosenUnitOrAllByUnitAndPerson) {
    Exec("insert into KZM_KART (NR_OPER, NR_IDENT, NAZWISKO) values (6000, 'C6000', 'OBCY')");
    woda.setDate(D("31.03.2025"));
    ASSERT_TRUE(woda.openData().ok());
    // A row of a person of 6000 or more is never listed, however it came to be.
    Exec("insert into KZM_RWODA (DATA, IDJEDN, NR_OPER, STP, STAWKA, DO_ROZL, STK) select "
         "'31.03.2025', ID, 6000, 0, 0, 0, 0 from KZM_JEDNOSTKI where NUMER=1");
    // With no unit chosen, rows of every unit show, ordered by unit number and then person.
    ASSERT_TRUE(woda.openList());
    EXPECT_EQ(Shown(), QStringList({"1|101|0.00|0.00|0.00", "1|102|0.00|0.00|0.00",
                                    "2|104|0.00|0.00|0.00", "2|123|0.00|0.00|0.00"}));
    // Choosing unit2 leaves only its persons.
    woda.setUnit(canteen.unit2);
    ASSERT_TRUE(woda.openList());
    EXPECT_EQ(Shown(), QStringList({"2|104|0.00|0.00|0.00", "2|123|0.00|0.00|0.00"}));
    woda.setDate(D("30.04.2025"));
    ASSERT_TRUE(woda.openList());
    EXPECT_TRUE(Shown().isEmpty()) << "the list alone creates nothing";
}

TEST_F(WodaTest, RozliczSettlesTheMarkedRowsOrTheCurrentOneAndStaysOnIt) {
    woda.setDate(D("31.03.2025"));
    // March is opened before the water days exist, so every row starts at 0.00 and the days added
    // afterwards count only once settled.
    ASSERT_TRUE(woda.openData().ok());
    // Water days entered after the month was opened.
    for (int nr : {101, 102, 104})
        settle::WaterDays(dm, nr, canteen.unit1, D("01.03.2025"), 10, "3.00");

    // With no row marked, settle works on the current row only.
    ASSERT_TRUE(woda.moveTo(1)); // 102
    const int current = woda.currentKey();
    ASSERT_TRUE(woda.settle().ok());
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")),
              QStringList({"101|0.00|0.00|0.00", "102|0.00|30.00|4.00", "104|0.00|0.00|0.00",
                           "123|0.00|0.00|0.00"}))
        << "only the current row";
    // The list comes back on the same row after the run.
    EXPECT_EQ(woda.currentKey(), current);
    EXPECT_TRUE(Log().last().endsWith(" Rozliczenie wody: 31.03.2025"))
        << Log().join(u'\n').toStdString();

    // 123 has no water day: settling him again keeps the balance he has.
    Exec("update KZM_RWODA set STP=5, STK=5 where NR_OPER=123");
    // Only the marked rows are settled; 102, the current row, is left as it was.
    woda.marks().setMarked(0, true); // 101
    woda.marks().setMarked(2, true); // 104
    woda.marks().setMarked(3, true); // 123
    ASSERT_TRUE(woda.settle().ok());
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")),
              QStringList({"101|0.00|30.00|4.00", "102|0.00|30.00|4.00", "104|0.00|30.00|4.00",
                           "123|5.00|0.00|5.00"}));
    // A run that succeeds clears the marks.
    EXPECT_TRUE(woda.marks().empty());
    EXPECT_EQ(woda.currentKey(), current);
}

TEST_F(WodaTest, RozliczCarriesThePreviousMonthsClosingBalance) {
    settle::WaterDays(dm, 101, canteen.unit1, D("01.02.2025"), 10, "3.00");
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    woda.setDate(D("28.02.2025"));
    ASSERT_TRUE(woda.openData().ok());
    woda.setDate(D("31.03.2025"));
    ASSERT_TRUE(woda.openData().ok());
    // STP 4.00 is February's closing balance, and STK = 34.00 − 6.00 − 10.00 − 15.00 = 3.00.
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")).first(), "101|4.00|30.00|3.00")
        << "34.00: water 6.80 buys 4 (0.80 left), 27.20 gives A 10.88 (5 for 10.00) and B 16.32 "
           "(5 for 15.00)";
}

TEST_F(WodaTest, AFailingRunLeavesNothingAndNamesItsProcedure) {
    woda.setDate(D("31.03.2025"));
    ASSERT_TRUE(woda.openData().ok());
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    BreakTheWater();
    const QStringList before = settle::Settlement(dm, D("31.03.2025"));
    const QStringList prices = Rows("select KOD, CENA, PROCENT from KZM_NAPOJE order by KOD");

    // "Rozlicz": nothing changed, the marks stay.
    woda.marks().setMarked(0, true);
    // settle fails and names PKZM_INIT_WODA0_1; no row changes and the marks stay, so the run can
    // be repeated.
    ListResult r = woda.settle();
    EXPECT_EQ(r.kind, ListResult::Kind::Failed);
    EXPECT_EQ(r.text, "Błąd w procedurze PKZM_INIT_WODA0_1");
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")), before);
    EXPECT_FALSE(woda.marks().empty());
    EXPECT_TRUE(log().contains(": PKZM_INIT_WODA0_1 multiple rows")) << log().toStdString();

    // Creating again: the month's rows stay as they were, and the list stays closed.
    r = woda.recreate();
    EXPECT_EQ(r.text, "Błąd w procedurze PKZM_OPEN_WODA_1");
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")), before);
    EXPECT_FALSE(woda.query().isOpen());
    EXPECT_TRUE(log().contains(": PKZM_OPEN_WODA_1 multiple rows")) << log().toStdString();

    // A new month: the failure is shown, no row and no price of the run stays, and the list
    // opens with what there is.
    settle::WaterDays(dm, 101, canteen.unit1, D("01.04.2025"), 10, "3.00");
    woda.setDate(D("30.04.2025"));
    // openData of a new month fails too, leaves no April rows and no new prices, and still opens
    // the list.
    r = woda.openData();
    EXPECT_EQ(r.kind, ListResult::Kind::Failed);
    EXPECT_EQ(r.text, "Błąd w procedurze PKZM_OPEN_WODA_1");
    EXPECT_TRUE(settle::Settlement(dm, D("30.04.2025")).isEmpty());
    EXPECT_EQ(Rows("select KOD, CENA, PROCENT from KZM_NAPOJE order by KOD"), prices);
    EXPECT_TRUE(woda.query().isOpen());
}

TEST_F(WodaTest, TwoWorkstationsOpeningANewMonthAtOnceGiveEachPersonOneRow) {
    settle::WaterDays(dm, 101, canteen.unit1, D("01.03.2025"), 10, "3.00");
    woda.setDate(D("31.03.2025"));
    ListResult r;
    // Another workstation prices and opens March while openData runs; openData still succeeds with
    // one row per person and three drinks given out to 101.
    MeanwhileAnotherWorkstation(
        "WODA",
        {"execute procedure PKZM_INIT_CENY_NAP('31.03.2025')",
         "execute procedure PKZM_OPEN_WODA_1('28.02.2025', '01.03.2025', '31.03.2025', 0)"},
        [&] { r = woda.openData(); });
    EXPECT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_EQ(settle::Settlement(dm, D("31.03.2025")),
              QStringList({"101|0.00|30.00|4.00", "102|0.00|0.00|0.00", "104|0.00|0.00|0.00",
                           "123|0.00|0.00|0.00"}));
    EXPECT_EQ(settle::GivenOut(dm, D("31.03.2025")).size(), 3);
}

} // namespace
