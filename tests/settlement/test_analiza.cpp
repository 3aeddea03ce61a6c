// The cost analysis' logic: a month opened once from its counts and kept until refreshed, typed
// rates worked into values, splitting a position into parts within its quantity, a failing part
// leaving nothing behind, positions added by hand and deleted one by one with their parts.

#include "SettleTest.h"
#include "settlement/AnalizaList.h"

#include <gtest/gtest.h>

namespace {

using namespace kzm;
using settle::D;

// Fixture on SettleTest. It leaves only the event types TOB, TCAL and TDW and plans March for
// person 101 in unit1, so an opened March shows TOB with quantity 4, TCAL with 10 and TDW with 0.
class AnalizaTest : public settle::SettleTest {
protected:
    void SetUp() override {
        SettleTest::SetUp();
        // Stops when the base set-up failed fatally, so the statements below never run against a
        // database that was not prepared.
        if (HasFatalFailure())
            return;
        // The event types of the small canteen alone.
        Exec("delete from KZM_ZDARZ where SKROT not in ('TOB', 'TCAL', 'TDW')");
        // March: 10 whole days and 4 lunches; nobody paid out.
        PlanDays(canteen.allDay, D("01.03.2025"), 10);
        PlanDays(canteen.lunch, D("11.03.2025"), 4);
    }
    // Inserts one KZM_DANE row for each of `days` days from `from` on, for person 101 in unit1
    // with RWODA 0; the date goes into the SQL as dd.MM.yyyy text.
    void PlanDays(int idzdarz, const QDate& from, int days) {
        for (int i = 0; i < days; ++i)
            Exec(QStringLiteral("insert into KZM_DANE (DATA, NR_OPER, IDJEDN, IDZDARZ, RWODA) "
                                "values ('%1', 101, %2, %3, 0)")
                     .arg(from.addDays(i).toString(QStringLiteral("dd.MM.yyyy")))
                     .arg(canteen.unit1)
                     .arg(idzdarz));
    }
    // The positions shown as "wsk|name|rate|markup|quantity|value".
    QStringList Shown() {
        QStringList rows;
        fb::Query& q = analiza.query();
        // A closed query gives an empty list rather than reading its fields.
        if (!q.isOpen())
            return rows;
        // Fetches every row first, so fetchedRows counts the whole result and not only what has
        // been fetched so far.
        q.fetchAll();
        for (int r = 0; r < q.fetchedRows(); ++r) {
            QStringList cells;
            const auto value = [&](const char* f) {
                return q.value(r, q.fieldByName(QString::fromLatin1(f)).index());
            };
            cells << value("WSK").toString() << value("NAZWA").toString();
            for (const char* f : {"STAWKA", "NARZUT"})
                cells << value(f).toDecimal().toString();
            cells << value("ILOSC").toString() << value("WARTOSC").toDecimal().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The row of the position of that name.
    int RowOf(const QString& nazwa) {
        fb::Query& q = analiza.query();
        q.fetchAll();
        for (int r = 0; r < q.fetchedRows(); ++r)
            if (q.value(r, q.fieldByName(QStringLiteral("NAZWA")).index()).toString() == nazwa)
                return r;
        // -1 when no position has that name.
        return -1;
    }
    int IdOf(const QString& nazwa) { return analiza.lineAt(RowOf(nazwa)).id; }
    // The parts of a split position are the rows whose IDA is its id, taken in the order of their
    // ID.
    QStringList Parts(int id) {
        return Rows(QStringLiteral("select WSK, STAWKA, NARZUT, ILOSC, WARTOSC from KZM_ANALIZA "
                                   "where IDA=%1 order by ID")
                        .arg(id));
    }

    AnalizaList analiza{dm, dmu};
};

// Typed amounts take a comma or a dot and become hundredths. Empty or non-numeric text gives 0,
// and a half hundredth rounds away from zero, so 1.005 gives 101 and 0.125 gives 13.
TEST(AnalizaAmounts, TypedAmountsAreHundredthsWithHalvesAwayFromZero) {
    const struct {
        const char* text;
        std::int64_t cents;
    } cases[] = {{"2.50", 250},  {"2,5", 250},  {"", 0},      {"abc", 0},
                 {"1.005", 101}, {"0.125", 13}, {"12", 1200}, {"-1.50", -150}};
    for (const auto& c : cases)
        EXPECT_EQ(TypedCents(QString::fromLatin1(c.text)), c.cents) << c.text;
    // A line's value is (rate + markup) × quantity in hundredths: (250 + 50) × 6 = 1800, i.e.
    // 18.00.
    EXPECT_EQ(LineValue(250, 50, 6), 1800);
    // The analysis date is the month's last day, 29.02 in the leap year 2024; month 13 gives an
    // invalid date.
    EXPECT_EQ(AnalizaList::AnalysisDate(2, 2024), D("29.02.2024"));
    EXPECT_FALSE(AnalizaList::AnalysisDate(13, 2025).isValid());
}

TEST_F(AnalizaTest, AMonthIsOpenedOnceFromItsCountsAndKeptUntilRefreshed) {
    // Opening takes the quantities from the planned days, with every rate and markup at 0.00.
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    EXPECT_EQ(analiza.date(), D("31.03.2025"));
    EXPECT_EQ(analiza.monthLabel(), " Marzec 2025 ");
    EXPECT_EQ(Shown(), QStringList({"|TOB|0.00|0.00|4|0.00", "|TCAL|0.00|0.00|10|0.00",
                                    "|TDW|0.00|0.00|0|0.00"}));

    // "2,5" is stored as 2.50; with markup 0.50 and quantity 10 the value is (2.50 + 0.50) × 10 =
    // 30.00.
    ASSERT_TRUE(analiza.storeTyped(RowOf("TCAL"), "STAWKA", "2,5").ok());
    ASSERT_TRUE(analiza.storeTyped(RowOf("TCAL"), "NARZUT", "0.50").ok());
    EXPECT_EQ(Shown()[1], "|TCAL|2.50|0.50|10|30.00");

    // The month button again: the month is shown as it stands.
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    EXPECT_EQ(Shown()[1], "|TCAL|2.50|0.50|10|30.00");
    // "Odśwież wykaz": opened anew from the counts.
    ASSERT_TRUE(analiza.refreshMonth().ok());
    // Refreshing drops the typed rate and markup and takes the counts anew.
    EXPECT_EQ(Shown()[1], "|TCAL|0.00|0.00|10|0.00");
    // Still three rows: the refresh replaces the month's positions rather than adding to them.
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_ANALIZA"), 3);
}

TEST_F(AnalizaTest, WhatMayBeTypedDependsOnTheLine) {
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    // The arguments are name, quantity, rate and markup. An added position is listed first and its
    // name is upper-cased, so "kawa" is found as KAWA.
    ASSERT_TRUE(analiza.addPosition("kawa", "0", "1.20", "").ok());
    const int tcal = RowOf("TCAL");
    const int tdw = RowOf("TDW");
    const int kawa = RowOf("KAWA");
    EXPECT_TRUE(analiza.canType(tcal, "STAWKA"));
    // Field names are matched without regard to case.
    EXPECT_TRUE(analiza.canType(tcal, "narzut"));
    // A position made from the counts takes only rate and markup.
    EXPECT_FALSE(analiza.canType(tcal, "ILOSC"));
    EXPECT_FALSE(analiza.canType(tcal, "NAZWA"));
    EXPECT_FALSE(analiza.canType(tdw, "STAWKA")) << "quantity 0";
    // A position added by hand takes every field, even at quantity 0.
    for (const char* f : {"NAZWA", "STAWKA", "NARZUT", "ILOSC"})
        EXPECT_TRUE(analiza.canType(kawa, QString::fromLatin1(f))) << f;
    // Storing into a field that cannot be typed changes nothing and reports Nothing rather than a
    // refusal.
    EXPECT_EQ(analiza.storeTyped(tdw, "STAWKA", "5").kind, ListResult::Kind::Nothing);

    ASSERT_TRUE(analiza.storeTyped(kawa, "ILOSC", "5").ok());
    ASSERT_TRUE(analiza.storeTyped(RowOf("KAWA"), "NAZWA", "kawa zbożowa").ok());
    // Quantity 5 at 1.20 gives 6.00, and the new name is upper-cased too.
    EXPECT_EQ(Shown()[0], "|KAWA ZBOŻOWA|1.20|0.00|5|6.00");
    // 9999 × 5 = 49995.00 is above the limit of 9999.99, so the rate is refused and the row keeps
    // 1.20.
    const ListResult tooMuch = analiza.storeTyped(RowOf("KAWA ZBOŻOWA"), "STAWKA", "9999");
    EXPECT_EQ(tooMuch.kind, ListResult::Kind::Refused);
    EXPECT_EQ(tooMuch.text, "Wartość pozycji może wynosić najwyżej 9999.99");
    EXPECT_EQ(Shown()[0], "|KAWA ZBOŻOWA|1.20|0.00|5|6.00");

    // savePart takes the position's id, then -1 for a new part, then quantity, rate and markup.
    ASSERT_TRUE(analiza.savePart(IdOf("TCAL"), -1, "6", "2.50", "0.50").ok());
    EXPECT_FALSE(analiza.canType(RowOf("TCAL"), "STAWKA")) << "a split position";
}

TEST_F(AnalizaTest, TenDaysAreSplitIntoSixAtTwoFiftyAndTheRest) {
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    ASSERT_TRUE(analiza.storeTyped(RowOf("TCAL"), "STAWKA", "3.00").ok());
    const int main = IdOf("TCAL");
    // Before any part exists, the whole quantity of 10 is left.
    EXPECT_EQ(analiza.remaining(main), 10);

    // The part gets WSK D and the value (2.50 + 0.50) × 6 = 18.00; the position gets WSK A, and
    // its rate and value show as 0.00.
    ASSERT_TRUE(analiza.savePart(main, -1, "6", "2.50", "0.50").ok());
    EXPECT_EQ(Parts(main), QStringList({"D|2.50|0.50|6|18.00"}));
    EXPECT_EQ(Shown()[1], "A|TCAL|0.00|0.00|10|0.00");
    // 10 − 6 = 4 is left to split.
    EXPECT_EQ(analiza.remaining(main), 4);
    EXPECT_EQ(analiza.current().id, main) << "the list stays on the line";

    const struct {
        const char* ilosc;
        const char* text;
    } refused[] = {{"5", "Ilość może być od 1 do 4"},
                   {"0", "Ilość może być od 1 do 4"},
                   {"-2", "Ilość może być od 1 do 4"},
                   {"x", "Ilość może być od 1 do 4"}};
    // A quantity above what is left, zero, negative or not a number is refused with the same range
    // text.
    for (const auto& r : refused) {
        const ListResult result = analiza.savePart(main, -1, QString::fromLatin1(r.ilosc), "1", "");
        EXPECT_EQ(result.kind, ListResult::Kind::Refused) << r.ilosc;
        EXPECT_EQ(result.text, r.text) << r.ilosc;
    }
    EXPECT_EQ(Parts(main), QStringList({"D|2.50|0.50|6|18.00"})) << "nothing saved";

    // The part changed: up to its own 6 and the 4 left.
    const int part =
        testdb::Int(dm, QStringLiteral("select ID from KZM_ANALIZA where IDA=%1").arg(main));
    // A part being changed may take its own 6 plus the 4 left, so the range is 1 to 10.
    EXPECT_EQ(analiza.savePart(main, part, "11", "2.50", "0.50").text, "Ilość może być od 1 do 10");
    // (2.00 + 0.25) × 10 = 22.50, which uses up the whole quantity.
    ASSERT_TRUE(analiza.savePart(main, part, "10", "2.00", "0.25").ok());
    EXPECT_EQ(Parts(main), QStringList({"D|2.00|0.25|10|22.50"}));
    EXPECT_EQ(analiza.remaining(main), 0);
    // With nothing left, any new part is refused and the range reads 1 to 0.
    EXPECT_EQ(analiza.savePart(main, -1, "1", "1", "").text, "Ilość może być od 1 do 0");
    // Cutting the part to 4 frees 6 for the new part: 4 × 2.25 = 9.00 and 6 × 1.00 = 6.00.
    ASSERT_TRUE(analiza.savePart(main, part, "4", "2.00", "0.25").ok());
    ASSERT_TRUE(analiza.savePart(main, -1, "6", "1.00", "").ok());
    EXPECT_EQ(Parts(main), QStringList({"D|2.00|0.25|4|9.00", "D|1.00|0.00|6|6.00"}));
    EXPECT_EQ(analiza.parts().fetchedRows(), 2);
}

TEST_F(AnalizaTest, APartThatCannotBeStoredLeavesThePositionAsItWas) {
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    ASSERT_TRUE(analiza.storeTyped(RowOf("TCAL"), "STAWKA", "3.00").ok());
    const int main = IdOf("TCAL");
    // The exception and the trigger make every insert with WSK D fail, so storing a part fails in
    // the server.
    Exec("create exception E_CZESC 'odmowa'");
    Exec("create trigger T_CZESC for KZM_ANALIZA before insert as begin if (new.WSK = 'D') then "
         "exception E_CZESC; end");
    const ListResult r = analiza.savePart(main, -1, "6", "2.50", "0.50");
    // Failed rather than Refused: the input was valid and the server rejected the write.
    EXPECT_EQ(r.kind, ListResult::Kind::Failed);
    EXPECT_TRUE(r.text.startsWith("Błąd zapisu podziału pozycji")) << r.text.toStdString();
    EXPECT_EQ(
        Rows(QStringLiteral("select WSK, STAWKA, WARTOSC from KZM_ANALIZA where ID=%1").arg(main)),
        QStringList({"|3.00|30.00"}))
        << "not split, its rate kept";
    EXPECT_TRUE(Parts(main).isEmpty());
}

TEST_F(AnalizaTest, DeletingRemovesTheMarkedPositionsWithTheirPartsOnly) {
    ASSERT_TRUE(analiza.openMonth(3, 2025).ok());
    // The same event type in another month stays whatever is deleted here.
    Exec(QStringLiteral("insert into KZM_ANALIZA (DATA, IDZDARZ, NAZWA, GRW, LPW, ILOSC, IDA, WSK) "
                        "values ('28.02.2025', %1, 'TCAL', 1, 2, 7, -1, '')")
             .arg(canteen.allDay));
    // Two positions are added by hand; KAWA is split by 2 and TCAL by 6, so both become A lines
    // with one part each.
    ASSERT_TRUE(analiza.addPosition("kawa", "5", "1.20", "").ok());
    ASSERT_TRUE(analiza.addPosition("herbata", "3", "0.80", "0.10").ok());
    ASSERT_TRUE(analiza.savePart(IdOf("KAWA"), -1, "2", "1.00", "").ok());
    ASSERT_TRUE(analiza.savePart(IdOf("TCAL"), -1, "6", "2.50", "0.50").ok());
    ASSERT_EQ(Shown(), QStringList({"A|KAWA|0.00|0.00|5|0.00", "|HERBATA|0.80|0.10|3|2.70",
                                    "|TOB|0.00|0.00|4|0.00", "A|TCAL|0.00|0.00|10|0.00",
                                    "|TDW|0.00|0.00|0|0.00"}));

    // One added position, current and unmarked: the other added one stays.
    ASSERT_TRUE(analiza.moveTo(RowOf("KAWA")));
    // With no marks, the question names the single current position.
    EXPECT_EQ(analiza.deleteMarkedQuestion(),
              "Czy naprawdę skasować pozycję razem z jej podziałem?");
    // Only KAWA and its part go; HERBATA, the other added position, stays.
    ASSERT_TRUE(analiza.deleteMarked().ok());
    EXPECT_EQ(Shown(), QStringList({"|HERBATA|0.80|0.10|3|2.70", "|TOB|0.00|0.00|4|0.00",
                                    "A|TCAL|0.00|0.00|10|0.00", "|TDW|0.00|0.00|0|0.00"}));

    // Two marked: the split one with its part; February's line of the event type stays.
    analiza.marks().setMarked(RowOf("TCAL"), true);
    analiza.marks().setMarked(RowOf("TDW"), true);
    EXPECT_EQ(analiza.deleteMarkedQuestion(),
              "Czy naprawdę skasować zaznaczone pozycje (2) razem z ich podziałem?");
    ASSERT_TRUE(analiza.deleteMarked().ok());
    EXPECT_EQ(Shown(), QStringList({"|HERBATA|0.80|0.10|3|2.70", "|TOB|0.00|0.00|4|0.00"}));
    // The only row off 31.03.2025 or with an IDA other than -1 is February's line, so TCAL's part
    // went with TCAL and no part of KAWA is left.
    EXPECT_EQ(Rows("select DATA, NAZWA, WSK, IDA from KZM_ANALIZA where DATA <> '31.03.2025' or "
                   "IDA <> -1"),
              QStringList({"28.02.2025|TCAL||-1"}));
}

// Another workstation runs PKZM_OPEN_ANALIZA for March while openMonth runs; the month still opens
// without error and shows each event type once.
TEST_F(AnalizaTest, TwoWorkstationsOpeningAMonthAtOnceOpenItOnce) {
    ListResult r;
    MeanwhileAnotherWorkstation("ANALIZA",
                                {"execute procedure PKZM_OPEN_ANALIZA('01.03.2025', '31.03.2025')"},
                                [&] { r = analiza.openMonth(3, 2025); });
    EXPECT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_EQ(Shown(), QStringList({"|TOB|0.00|0.00|4|0.00", "|TCAL|0.00|0.00|10|0.00",
                                    "|TDW|0.00|0.00|0|0.00"}));
}

} // namespace
