// The plan window's logic against a real database: the unit list's entries, making and
// refreshing the plan of a period, the changes of the marked rows, the search, the sort that
// keeps the marks, and the side lists.

#include "PlanTest.h"

#include "core/Session.h"
#include "db/Units.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <gtest/gtest.h>

using namespace kzm;
using planning::D;

namespace {

// Adds the steps most tests here share: making March's plan, marking rows by person and day,
// reading one day back as a single string, and building a plan entry with defaults.
class PlanListTest : public planning::PlanTest {
protected:
    // The plan of March 2025 made for everybody and the first unit shown.
    void MakeMarch() {
        // The false asks for a plan to be made, not refreshed. An ASSERT inside a void helper only
        // leaves the helper, so a caller goes on after a failure here.
        ASSERT_TRUE(plan.makePlan({D("01.03.2025"), D("31.03.2025")}, false, unit1).ok());
        ASSERT_EQ(plan.view(), PlanList::View::Unit);
    }
    // Marks the shown rows of the person on the days (dd.MM).
    void Mark(int nr, const QStringList& days) {
        // Indexes come from the list read before the loop, so marking is expected not to reorder
        // the rows.
        const QStringList shown = Shown();
        for (const QString& day : days) {
            // Rows are looked up in the "nr|dd.MM" form that Shown() gives; for example, 101 and
            // "02.03" look for "101|02.03". indexOf gives -1 when the row is missing, and the
            // assertion below reports it.
            const int row = static_cast<int>(shown.indexOf(QString::number(nr) + u'|' + day));
            ASSERT_GE(row, 0) << nr << " " << day.toStdString();
            plan.setMarked(row, true);
        }
    }
    // A person's day: "event|SN|OB|KO|WODA|POPRAWKA|S5's event|RWODA|RSTAWKA_DW", the event
    // types by code, "-" for none.
    QString Day(int nr, const char* day) {
        // The left joins and coalesce turn a missing event or a missing S5 into "-". The day's
        // rows are joined with ';', so two rows for one day would show up in the string.
        return Rows(QStringLiteral("select coalesce(z.SKROT, '-'), d.SN, d.OB, d.KO, d.WODA, "
                                   "POPRAWKA, coalesce(s.SKROT, '-'), RWODA, RSTAWKA_DW from "
                                   "KZM_DANE d left join KZM_ZDARZ z on z.ID=d.IDZDARZ left join "
                                   "KZM_ZDARZ s on s.ID=d.S5 where NR_OPER=%1 and DATA='%2'")
                        .arg(nr)
                        .arg(QString::fromLatin1(day)))
            .join(u';');
    }
    PlanEntry Entry(int event = -1, int correction = 1, int rate = 20, int place = 1) {
        // A negative event stands for lunch, so Entry() gives lunch, correction 1, rate 20 and
        // place 1 in PlanEntry's field order.
        return {event < 0 ? lunch : event, correction, rate, place};
    }
};

// The number is right-aligned to the given width and the name loses its trailing space: 7 at width
// 2 gives " 7.", and 1201 at width 4 gets no padding.
TEST(PlanUnitEntry, NumbersLineUpToTheLongestAndNoKeyShows) {
    EXPECT_EQ(PlanUnitText(7, QStringLiteral("KOMPANIA ŁĄCZNOŚCI "), 2),
              QStringLiteral(" 7.KOMPANIA ŁĄCZNOŚCI"));
    EXPECT_EQ(PlanUnitText(3, QStringLiteral("SZTAB"), 4), QStringLiteral("   3.SZTAB"));
    EXPECT_EQ(PlanUnitText(1201, QStringLiteral("1 BATALION"), 4),
              QStringLiteral("1201.1 BATALION"));
}

// A request on NR_OPER alone turns the number order over and adds DATA, so the days stay
// ascending. Matching ignores case, as "Nr_oper DESC" shows. "NR_OPER, DATA" counts as ascending.
// Requests on other columns come back unchanged.
TEST(PlanSort, NumberOrdersKeepTheDaysInOrderAndTurnOver) {
    const struct {
        const char* request;
        const char* order;
    } cases[] = {
        {"NR_OPER", "NR_OPER DESC, DATA"},
        {"Nr_oper DESC", "NR_OPER, DATA"},
        {"NR_OPER, DATA", "NR_OPER DESC, DATA"},
        {"NAZWISKO", "NAZWISKO"},
        {"DATA DESC", "DATA DESC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanList::SortOrder(QString::fromLatin1(c.request)), QString::fromLatin1(c.order))
            << c.request;
}

TEST_F(PlanListTest, UnitEntriesComeInTheOrderOfTheirNumbers) {
    std::vector<int> ids;
    QStringList entries;
    for (const UnitEntry& u : PlanUnitEntries(dm)) {
        entries << u.text;
        ids.push_back(u.id);
    }
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], QStringLiteral(" 1.PIERWSZA"));
    EXPECT_EQ(entries[1], QStringLiteral(" 2.DRUGA"));
    EXPECT_EQ(ids, (std::vector<int>{unit1, unit2}));
}

TEST_F(PlanListTest, AStoppedRunKeepsTheDaysItMadeAndLogsThem) {
    // The user stops the run once three days are made.
    struct StopAfterThree : WorkProgress {
        // Each progress call records how many days are done, and the run asks after each one
        // whether to stop.
        int done = 0;
        void progress(int d, int) override { done = d; }
        bool stopRequested() override { return done >= 3; }
    } user;
    // The stop comes after three days. The days already made stay, while the message and the log
    // name 03.03 as the last day.
    const ListResult r = plan.makePlan({D("01.03.2025"), D("31.03.2025")}, false, unit1, user);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.text, QStringLiteral("Plan utworzono do dnia 03.03.2025"));
    EXPECT_EQ(Int("select count(distinct DATA) from KZM_DANE"), 3);
    // Three distinct dates two days apart means 01.03, 02.03 and 03.03, not three scattered days.
    EXPECT_EQ(Int("select max(DATA) - min(DATA) from KZM_DANE"), 2);
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral(" Plan za okres: 01.03.2025 - 03.03.2025")));
    EXPECT_EQ(plan.view(), PlanList::View::Unit);

    // Stopped on the last day, a run is a whole run.
    StopAfterThree late;
    // -100 is overwritten by the first progress call, so the stop is asked for only once three
    // days are done. That is also the end of this three-day period, so nothing is cut short and
    // the text stays empty.
    late.done = -100;
    const ListResult whole = plan.makePlan({D("01.03.2025"), D("03.03.2025")}, false, unit1, late);
    EXPECT_TRUE(whole.ok());
    EXPECT_TRUE(whole.text.isEmpty());
}

TEST_F(PlanListTest, MakingThePlanAddsOnlyMissingRowsAndRefreshingCoversWholeMonths) {
    ASSERT_TRUE(plan.makePlan({D("10.03.2025"), D("11.03.2025")}, false, unit1).ok());
    // Both days for 101 and 102 of unit1 are shown, while the table holds 8 rows for all persons.
    EXPECT_EQ(Shown(), QStringList({"101|10.03", "101|11.03", "102|10.03", "102|11.03"}))
        << "the unit shown; every person of every unit gets rows";
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 8);
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral(" Plan za okres: 10.03.2025 - 11.03.2025")));

    // An event on one row; a person joins; the period again adds only the newcomer's rows.
    Exec(QStringLiteral("update KZM_DANE set IDZDARZ=%1, OB=1 where NR_OPER=101 and "
                        "DATA='10.03.2025'")
             .arg(lunch));
    Exec("insert into KZM_KART (NR_OPER, NAZWISKO, IDSTAWKAW) values (105, 'NOWY', 990)");
    Exec("insert into KZM_PRZYDZIAL (ID, NR_OPER, IDJEDN, OD_KIEDY, IDSTAWKA) select 5, 105, ID, "
         "'01.03.2025', 20 from KZM_JEDNOSTKI where NUMER=1");
    Exec("update KZM_KART set NAZWISKO='KOWALSKI JANUSZ' where NR_OPER=101");
    // 15 = the 8 rows kept, plus 09.03 for the four earlier persons (4), plus 105's three days
    // (3). The query below shows that no person's day got a second row.
    ASSERT_TRUE(plan.makePlan({D("09.03.2025"), D("11.03.2025")}, false, unit1).ok());
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 15);
    EXPECT_EQ(Int("select count(*) from (select NR_OPER, DATA from KZM_DANE group by 1, 2 "
                  "having count(*) > 1)"),
              0);
    EXPECT_EQ(Rows("select NAZWISKO, OB from KZM_DANE where NR_OPER=101 and DATA='10.03.2025'"),
              QStringList({"KOWALSKI JAN|1"}))
        << "an existing row is left as it was";

    // Refreshing 15.03-10.04 refreshes 01.03-30.04; the log keeps the dates as set.
    ASSERT_TRUE(plan.makePlan({D("15.03.2025"), D("10.04.2025")}, true, unit2).ok());
    EXPECT_EQ(Rows("select min(DATA), max(DATA), count(*) from KZM_DANE"),
              QStringList({"01.03.2025|30.04.2025|305"}));
    EXPECT_EQ(Rows("select NAZWISKO, OB from KZM_DANE where NR_OPER=101 and DATA='10.03.2025'"),
              QStringList({"KOWALSKI JANUSZ|1"}))
        << "refreshed data, the event kept";
    EXPECT_EQ(Rows("select distinct STAWKA from KZM_DANE where NR_OPER=101 and DATA>='01.04.2025'"),
              QStringList({"9.00"}));
    EXPECT_TRUE(Log().last().endsWith(
        QStringLiteral(" Aktualizacja danych osobowych za okres: 15.03.2025 - 10.04.2025")));
    EXPECT_EQ(plan.unit(), unit2);
    // The window keeps the period as entered, not the widened one.
    EXPECT_EQ(plan.period(), (Period{D("15.03.2025"), D("10.04.2025")}));
}

// A trigger refuses inserts dated 12.03.2025. The count of 0 below shows that 10.03 and 11.03,
// made before the failing day, are gone too. A stopped run, by contrast, keeps its days.
TEST_F(PlanListTest, AFailingDayLeavesNothingOfTheRun) {
    Exec("create exception E_TEST 'dzień zamknięty'");
    Exec("create trigger T_TEST for KZM_DANE before insert as begin if (new.DATA = "
         "'12.03.2025') then exception E_TEST; end");
    const ListResult r = plan.makePlan({D("10.03.2025"), D("13.03.2025")}, false, unit1);
    EXPECT_EQ(r.kind, ListResult::Kind::Failed);
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Błąd przy tworzeniu planu na dzień 12.03.2025")))
        << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("dzień zamknięty")));
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 0);
    EXPECT_EQ(plan.view(), PlanList::View::Closed) << "the grid is not re-opened";
}

TEST_F(PlanListTest, EventsAndCorrectionsGoToTheMarkedRows) {
    MakeMarch();
    Mark(101, {"01.03", "02.03"});
    // Only the two marked rows get the event. The log text ends with the count of changed rows.
    ASSERT_TRUE(plan.change(PlanChange::Events, Entry(allDay)).ok());
    EXPECT_EQ(plan.lastChanged(), 2);
    EXPECT_EQ(Day(101, "01.03.2025"), "TCAL|1|1|1|1|0|-|1|0.00");
    EXPECT_EQ(Day(101, "03.03.2025"), "-|0|0|0|0|0|-|0|0.00") << "an unmarked row";
    EXPECT_EQ(plan.markedCount(), 0) << "the action re-opens the plan without marks";
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral("wpisanie zdarzeń2.poz")));

    // Corrections over marked rows of which one has no event: only rows with an event change.
    Mark(101, {"01.03", "02.03", "03.03"});
    // Three rows are marked, but 03.03 has no event, so lastChanged is 2. DATA_POPR takes the
    // row's own date.
    ASSERT_TRUE(plan.change(PlanChange::Corrections, Entry(lunch, 2)).ok());
    EXPECT_EQ(plan.lastChanged(), 2);
    EXPECT_EQ(Day(101, "02.03.2025"), "TCAL|1|1|1|1|2|-|1|60.00");
    EXPECT_EQ(Day(101, "03.03.2025"), "-|0|0|0|0|0|-|0|0.00");
    EXPECT_EQ(Rows("select DATA_POPR from KZM_DANE where NR_OPER=101 and DATA='02.03.2025'"),
              QStringList({"02.03.2025"}));
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral("wpisanie szkód 2.poz")));

    // Correction 5 stands for the event type chosen in the event list; another code stores 0.
    Mark(101, {"01.03"});
    // With correction 5, the chosen paidOut event goes into S5. The next call, with code 1 on the
    // same row, clears S5 again.
    ASSERT_TRUE(plan.change(PlanChange::Corrections, Entry(paidOut, 5)).ok());
    EXPECT_EQ(Day(101, "01.03.2025"), "TCAL|1|1|1|1|5|TDW|0|100.00");
    Mark(101, {"01.03"});
    ASSERT_TRUE(plan.change(PlanChange::Corrections, Entry(paidOut, 1)).ok());
    EXPECT_EQ(Day(101, "01.03.2025"), "TCAL|1|1|1|1|1|-|0|0.00");

    // "Usuń szkodę" keeps the event; "Usuń zdarzenie" takes the correction with it.
    Mark(101, {"02.03"});
    // Each action clears the marks, so every step marks its rows again.
    ASSERT_TRUE(plan.change(PlanChange::ClearCorrections, Entry()).ok());
    EXPECT_EQ(Day(101, "02.03.2025"), "TCAL|1|1|1|1|0|-|1|0.00");
    Mark(101, {"01.03"});
    ASSERT_TRUE(plan.change(PlanChange::ClearEvents, Entry()).ok());
    EXPECT_EQ(Day(101, "01.03.2025"), "-|0|0|0|0|0|-|0|0.00");
}

TEST_F(PlanListTest, WithoutMarksTheCurrentRowIsTheTargetExceptForDataAndDeletion) {
    MakeMarch();
    // With no marks, the current row is the target of the changes that allow it.
    ASSERT_TRUE(plan.moveTo(2)); // 101, 03.03
    const int key = plan.currentKey();
    for (const PlanChange kind : {PlanChange::PersonalData, PlanChange::Delete}) {
        const ListResult r = plan.change(kind, Entry());
        EXPECT_EQ(r.kind, ListResult::Kind::Refused);
        EXPECT_EQ(r.text, kind == PlanChange::Delete
                              ? QStringLiteral("Nie zaznaczono pozycji do usunięcia")
                              : QStringLiteral("Nie zaznaczono pozycji do zmiany"));
    }
    // 4 persons × 31 days = 124 rows, so the refused delete removed nothing.
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 124);

    ASSERT_TRUE(plan.change(PlanChange::Events, Entry(lunch)).ok());
    EXPECT_EQ(Rows("select ID from KZM_DANE where IDZDARZ<>0"),
              QStringList({QString::number(key)}));
    EXPECT_EQ(plan.currentKey(), key) << "re-opened on the row";
    ASSERT_TRUE(plan.change(PlanChange::Rates, Entry(lunch, 1, 30)).ok());
    // The rate id from the entry is stored together with a rate value it brings along.
    EXPECT_EQ(Rows("select IDSTAWKA, STAWKA from KZM_DANE where ID=" + QString::number(key)),
              QStringList({"30|11.40"}));
    ASSERT_TRUE(plan.change(PlanChange::Places, Entry(lunch, 1, 30, 1)).ok());
    EXPECT_EQ(Int("select count(*) from KZM_DANE where MIEJSCE=1"), 1);

    // An empty plan does nothing.
    plan.closePlan();
    // After closePlan there is no current row and no mark, so the change reports Nothing instead
    // of failing.
    EXPECT_EQ(plan.change(PlanChange::Events, Entry()).kind, ListResult::Kind::Nothing);
}

TEST_F(PlanListTest, DeletionTakesTheMarkedRowsOnly) {
    MakeMarch();
    Mark(102, {"05.03", "06.03", "07.03"});
    ASSERT_TRUE(plan.change(PlanChange::Delete, Entry()).ok());
    EXPECT_EQ(plan.lastChanged(), 3);
    // 31 days less the 3 deleted leaves 28 rows for 102. The shown list of 62 rows (101 and 102)
    // drops to 59.
    EXPECT_EQ(Rows("select count(*) from KZM_DANE where NR_OPER=102"), QStringList({"28"}));
    EXPECT_EQ(Shown().size(), 59);
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral("kasowanie 3.poz")));
}

TEST_F(PlanListTest, PlacesRunInTheWindowsTransactionAndCountOnlyChangedRows) {
    MakeMarch();
    Mark(101, {"01.03", "02.03"});
    Mark(102, {"01.03"});
    // Another workstation deletes one of the marked rows meanwhile.
    Exec("delete from KZM_DANE where NR_OPER=102 and DATA='01.03.2025'");
    // The row deleted from outside no longer exists, so of the three marked rows only two change.
    // The count and the log both say 2.
    ASSERT_TRUE(plan.change(PlanChange::Places, Entry(lunch, 1, 20, 1)).ok());
    EXPECT_EQ(plan.lastChanged(), 2);
    EXPECT_TRUE(Log().last().endsWith(QStringLiteral("wpisywanie miejsc 2.poz")));

    // A refused row undoes the whole run.
    Exec("create exception E_TEST 'miejsce zablokowane'");
    // The trigger refuses only the update that would set 102's place to 0. Because 101's row keeps
    // MIEJSCE 1, the change to 101 in the same run was undone as well.
    Exec("create trigger T_TEST for KZM_DANE before update as begin if (new.NR_OPER = 102 and "
         "new.MIEJSCE = 0) then exception E_TEST; end");
    Mark(101, {"01.03"});
    Mark(102, {"02.03"});
    const ListResult r = plan.change(PlanChange::Places, Entry(lunch, 1, 20, 0));
    EXPECT_EQ(r.kind, ListResult::Kind::Failed);
    EXPECT_TRUE(r.text.contains(QStringLiteral("miejsce zablokowane")));
    EXPECT_EQ(Rows("select MIEJSCE from KZM_DANE where NR_OPER=101 and DATA='01.03.2025'"),
              QStringList({"1"}));
    const QString log = Log().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Modyfikacje 7 exception")));
    EXPECT_TRUE(log.contains(QStringLiteral("miejsce zablokowane")));
}

TEST_F(PlanListTest, EnterRunsTheTickedKindsOverTheSameMarks) {
    MakeMarch();
    Mark(101, {"01.03", "02.03"});
    // The correction pass sees the events the same press entered.
    ASSERT_TRUE(plan.enter(true, true, true, true, Entry(allDay, 2, 30, 1)).ok());
    for (const char* day : {"01.03.2025", "02.03.2025"})
        EXPECT_EQ(Rows(QStringLiteral("select IDZDARZ, POPRAWKA, IDSTAWKA, MIEJSCE from KZM_DANE "
                                      "where NR_OPER=101 and DATA='%1'")
                           .arg(QString::fromLatin1(day))),
                  QStringList({QString::number(allDay) + "|2|30|1"}));
    // Rows that were not marked stay without an event or a place.
    EXPECT_EQ(Int("select count(*) from KZM_DANE where IDZDARZ<>0 or MIEJSCE<>0"), 2);
    EXPECT_EQ(plan.markedCount(), 0);
}

TEST_F(PlanListTest, SearchFindsByNumberOrSurnameAcrossUnits) {
    MakeMarch();
    const Period day{D("02.03.2025"), D("02.03.2025")};
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"KOW", {"101|02.03", "123|02.03"}},
        {"0123", {"123|02.03"}},
        {"O'BRIEN", {"104|02.03"}},
        {"12' or '1'='1", {}},
        {"", {"101|02.03", "102|02.03", "104|02.03", "123|02.03"}},
        {"99999999999", {}},
        {"NIKT", {}},
    };
    for (const auto& c : cases) {
        const bool found = plan.search(QString::fromLatin1(c.text), day);
        EXPECT_EQ(found, !c.rows.isEmpty()) << c.text;
        EXPECT_EQ(Shown(), c.rows) << c.text;
        // A search that finds nothing closes the grid instead of showing an empty result.
        EXPECT_EQ(plan.view(), found ? PlanList::View::Search : PlanList::View::Closed);
    }
    ASSERT_TRUE(plan.search(QStringLiteral("KOWALEWSKA"), day));
    // The match is in unit2, so the first row reports unit2, not the unit the plan was made for.
    EXPECT_EQ(plan.firstRowUnit(), unit2);

    // Every column's title orders a search by surname or by number; the 110 columns, which a
    // search does not show, too.
    for (const char* text : {"KOW", "0123"}) {
        ASSERT_TRUE(plan.search(QString::fromLatin1(text), day));
        // The STAWKA_110 columns are not in the search query, yet sorting by them neither throws
        // nor empties the result.
        for (const char* field : {"STAWKA_110", "STAWKA_DW110", "DZIEN", "NAZWISKO", "NR_OPER"}) {
            EXPECT_NO_THROW(plan.sort(plan.sortRequest(QString::fromLatin1(field))))
                << text << " " << field;
            EXPECT_EQ(plan.view(), PlanList::View::Search) << text << " " << field;
            EXPECT_FALSE(Shown().isEmpty()) << text << " " << field;
            EXPECT_EQ(plan.query().findField(QStringLiteral("STAWKA_110")), nullptr)
                << "the search's 110 columns stay empty";
        }
    }
}

TEST_F(PlanListTest, SearchOfACommonLetterOverThousandsOfPersons) {
    {
        // The 3000 extra persons are inserted in one transaction with one prepared statement,
        // which keeps setup fast.
        fb::Transaction tr(dm.IBBaza);
        fb::Query q(tr);
        q.setSql("insert into KZM_KART (NR_OPER, NAZWISKO, IDSTAWKAW) values (?, ?, 990)");
        for (int n = 1000; n < 4000; ++n) {
            q.setParam(0, n);
            q.setParam(1, QStringLiteral("ADAMSKI %1").arg(n));
            q.execSql();
        }
        tr.commit();
    }
    ASSERT_TRUE(plan.makePlan({D("02.03.2025"), D("02.03.2025")}, false, unit1).ok());
    ASSERT_TRUE(plan.search(QStringLiteral("A"), {D("02.03.2025"), D("02.03.2025")}));
    // 3000 ADAMSKI rows plus three of the fixture's persons whose names contain an A give 3003
    // rows on the one day.
    EXPECT_EQ(Shown().size(), 3003) << "every ADAMSKI and the three others with an A";
}

TEST_F(PlanListTest, AReSortKeepsTheMarksAndAnActionDropsThem) {
    MakeMarch();
    Mark(101, {"01.03", "31.03"});
    Mark(102, {"15.03"});
    // Lists the marked rows in their current shown order, so after a re-sort it shows whether the
    // marks moved with their rows.
    const auto marked = [&] {
        QStringList rows;
        const QStringList shown = Shown();
        for (int r = 0; r < shown.size(); ++r)
            if (plan.isMarked(r))
                rows << shown[r];
        return rows;
    };
    const QStringList before = marked();
    ASSERT_EQ(before, QStringList({"101|01.03", "101|31.03", "102|15.03"}));

    // A click on the number column turns the numbers over, the days stay in order.
    EXPECT_EQ(plan.sortRequest(QStringLiteral("Nr_oper")), QStringLiteral("NR_OPER"));
    plan.sort(plan.sortRequest(QStringLiteral("Nr_oper")));
    EXPECT_EQ(plan.order(), QStringLiteral("NR_OPER DESC, DATA"));
    EXPECT_EQ(Shown().first(), QStringLiteral("102|01.03"));
    EXPECT_EQ(marked(), QStringList({"102|15.03", "101|01.03", "101|31.03"}));
    bool desc = true;
    // orderColumn reports the last column of the order and whether it descends, so "NR_OPER DESC,
    // DATA" gives DATA ascending.
    EXPECT_EQ(plan.orderColumn(&desc), QStringLiteral("DATA"));
    EXPECT_FALSE(desc);
    plan.sort(plan.sortRequest(QStringLiteral("NR_OPER")));
    EXPECT_EQ(plan.order(), QStringLiteral("NR_OPER, DATA"));

    // Another column: ascending, then descending.
    plan.sort(plan.sortRequest(QStringLiteral("DATA")));
    // The second click on the same column turns it to descending.
    plan.sort(plan.sortRequest(QStringLiteral("DATA")));
    EXPECT_EQ(plan.order(), QStringLiteral("DATA DESC"));
    EXPECT_EQ(plan.orderColumn(&desc), QStringLiteral("DATA"));
    EXPECT_TRUE(desc);
    EXPECT_EQ(Shown().first().section(u'|', 1), QStringLiteral("31.03"));
    EXPECT_EQ(marked().size(), 3);

    plan.invertMarks();
    // Inverting 3 marks out of 62 rows leaves 59 marked.
    EXPECT_EQ(plan.markedCount(), 59);
    plan.markAll();
    EXPECT_EQ(plan.markedCount(), 62);
    plan.unmarkAll();
    EXPECT_EQ(plan.markedCount(), 0);
}

TEST_F(PlanListTest, CodesAndSideLists) {
    EXPECT_EQ(plan.eventCode(allDay), QStringLiteral("TCAL"));
    // Id 0 gives an empty code for both events and corrections.
    EXPECT_EQ(plan.eventCode(0), QString());
    EXPECT_EQ(plan.correctionCode(5), QStringLiteral("S5"));
    EXPECT_EQ(plan.correctionCode(0), QString());

    PlanSideLists lists(dm);
    ASSERT_TRUE(lists.open());
    QStringList corrections;
    for (fb::Query& q = lists.corrections(); !q.eof(); q.next())
        corrections << q.field(1).asString() + u'|' + q.field(2).asString();
    EXPECT_EQ(corrections,
              QStringList({"S1|BEZ WODY 0.00%", "S2|WODA 60.00%", "S5|BEZ WODY 100.00%"}));
    // Moving corrections back to the first row, code 1, sets what entry() picks up below next to
    // the located event.
    lists.corrections().first();
    ASSERT_TRUE(lists.events().locate(QStringLiteral("ID"), allDay));
    const PlanEntry e = lists.entry();
    EXPECT_EQ(e.event, allDay);
    EXPECT_EQ(e.correction, 1);
    EXPECT_TRUE(lists.locateUnit(unit2));
    EXPECT_EQ(lists.currentUnit(), unit2);
}

} // namespace
