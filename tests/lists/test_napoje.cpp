// The drinks window's list: one water whichever way it is set, the code trimmed and unique, a
// drink added and removed only while no settlement gave it out, and each drink's own prices.

#include "lists/ListsTest.h"
#include "lists/NapojeList.h"
#include "support/DbRows.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

using kzm::ListResult;
using kzm::NapojeList;

// Each test starts with exactly three drinks, KAWA, SOK and WODA, each of capacity 0.5, and only
// WODA has woda=1.
class NapojeTest : public lists::ListsTest {
protected:
    void SetUp() override {
        ListsTest::SetUp();
        Exec("delete from kzm_napoje");
        for (const char* kod : {"KAWA", "SOK", "WODA"})
            Exec(QString("insert into kzm_napoje (kod,nazwa,pojemnosc,rozlpc,woda) values('%1',"
                         "'%1',0.5,0,%2)")
                     .arg(kod)
                     .arg(QString(kod) == "WODA" ? 1 : 0));
    }
    // Reads the id of the drink with that code.
    int id(const char* kod) {
        return Int(QString("select id from kzm_napoje where kod='%1'").arg(kod));
    }
    // Codes of every drink with woda=1, sorted. An empty list means no drink is the water.
    QStringList water() { return Rows("select kod from kzm_napoje where woda=1 order by kod"); }

    // Built with the fixture, before SetUp refills the table, so each test calls open() before
    // using the list.
    NapojeList list{dm, dmu};
};

TEST_F(NapojeTest, OnlyOneDrinkIsTheWaterByAClickOrByTheBox) {
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.locate(id("SOK")));
    // Flipping SOK's water flag on moves the water from WODA to SOK. Flipping it again leaves no
    // water at all, while ROZLPC flips on its own and touches no other drink.
    EXPECT_TRUE(list.FlipFlag("WODA"));
    EXPECT_EQ(water(), QStringList({"SOK"}));
    EXPECT_TRUE(list.FlipFlag("WODA"));
    EXPECT_TRUE(water().isEmpty()) << "unmarked: no water at all";
    EXPECT_TRUE(list.FlipFlag("ROZLPC"));
    EXPECT_EQ(Int("select rozlpc from kzm_napoje where kod='SOK'"), 1);

    ASSERT_TRUE(list.locate(id("KAWA")));
    ASSERT_TRUE(list.beginEdit());
    // Saving with woda set clears the flag on every other drink; saving WODA with woda off changes
    // only WODA's own row.
    list.fields().woda = true;
    ASSERT_TRUE(list.save().ok());
    EXPECT_EQ(water(), QStringList({"KAWA"}));
    ASSERT_TRUE(list.locate(id("WODA")));
    ASSERT_TRUE(list.beginEdit());
    list.fields().woda = false;
    ASSERT_TRUE(list.save().ok());
    EXPECT_EQ(water(), QStringList({"KAWA"})) << "its own flag off, the others kept";

    // The pair of statements is one: a refused second statement leaves the water where it was.
    Exec("create exception E_NIE 'Nie'");
    // The trigger refuses only an update that sets woda=1 on WODA. FlipFlag then fails, and KAWA
    // keeps its flag, so clearing KAWA was undone together with the refused update.
    Exec("create trigger T_NIE for KZM_NAPOJE before update as begin if (new.woda = 1 and "
         "new.kod = 'WODA') then exception E_NIE; end");
    ASSERT_TRUE(list.locate(id("WODA")));
    EXPECT_FALSE(list.FlipFlag("WODA"));
    EXPECT_EQ(water(), QStringList({"KAWA"}));
}

TEST_F(NapojeTest, CodesAreTrimmedAndUniqueAndADrinkInASettlementStays) {
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.beginInsert());
    // The fields are kod, nazwa, pojemnosc, woda. A code of blanks is empty once trimmed, and "
    // kawa " trimmed and upper-cased meets the existing KAWA.
    list.fields() = {"  ", "PUSTY", "1", false};
    EXPECT_EQ(list.save().text, "Brak kodu napoju\r\n");
    list.fields().kod = " kawa ";
    EXPECT_EQ(list.save().text, "Kod nie może się powtarzać\r\n");
    // A comma in the capacity is read as the decimal point (0.25 stored), the name is upper-cased,
    // and woda set makes HERBATA the only water.
    list.fields() = {"  HERBATA ", "herbata z cytryną", "0,25", true};
    ASSERT_TRUE(list.save().ok());
    EXPECT_EQ(testdb::Row(dm, "select kod, nazwa, pojemnosc, woda from kzm_napoje where "
                              "kod='HERBATA'"),
              "HERBATA|HERBATA Z CYTRYNĄ|0.25|1");
    EXPECT_EQ(water(), QStringList({"HERBATA"}));

    // One settlement row naming SOK blocks its deletion; the refusal gives the count of such rows,
    // here 1.
    Exec(QString("insert into kzm_rzlwoda (data,nr_oper,idnapoj,ilosc,cena,wartosc) values("
                 "'31.01.2026',1,%1,2,1.5,3)")
             .arg(id("SOK")));
    ASSERT_TRUE(list.locate(id("SOK")));
    const ListResult r = list.deleteCurrent();
    EXPECT_EQ(r.kind, ListResult::Kind::Refused);
    EXPECT_EQ(r.text, "Nie można usunąć napoju, bo jest w rozliczeniach napojów (1 poz.).");
    ASSERT_TRUE(list.locate(id("KAWA")));
    ASSERT_TRUE(list.deleteCurrent().ok());
    // Three at the start, plus HERBATA, minus KAWA, leaves 3.
    EXPECT_EQ(Int("select count(*) from kzm_napoje"), 3);
}

// A capacity is a number the column holds, or nothing (0); anything else is refused, not saved
// as 0.
TEST_F(NapojeTest, ACapacityOutsideTheColumnIsRefused) {
    // All cases edit SOK in turn. A refused save is cancelled and leaves the value of the last
    // accepted case, 999.99, and an empty capacity is saved as 0.00.
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.locate(id("SOK")));
    const struct {
        const char* typed;
        const char* message; // empty: saved
        const char* stored;
    } cases[] = {
        {"1.5", "", "1.50"},
        {"", "", "0.00"},
        {"999.99", "", "999.99"},
        {"1000", "Pojemność musi być od 0.00 do 999.99", "999.99"},
        {"-1", "Pojemność musi być od 0.00 do 999.99", "999.99"},
        {"1.2.3", "Błędna pojemność", "999.99"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(list.beginEdit());
        list.fields().pojemnosc = QString::fromLatin1(c.typed);
        const ListResult r = list.save();
        // A non-empty message marks a case that must be refused.
        if (*c.message) {
            EXPECT_EQ(r.kind, ListResult::Kind::Invalid) << c.typed;
            EXPECT_EQ(r.title(), "Błędne dane");
            EXPECT_EQ(r.text, QString::fromUtf8(c.message) + "\r\n") << c.typed;
            list.cancel();
        } else {
            EXPECT_TRUE(r.ok()) << c.typed;
        }
        EXPECT_EQ(Rows("select pojemnosc from kzm_napoje where kod='SOK'"), QStringList({c.stored}))
            << c.typed;
    }
}

// The settlement needs the water: the only water drink is not deleted; once another drink is the
// water, it may go.
TEST_F(NapojeTest, TheOnlyWaterDrinkStays) {
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.locate(id("WODA")));
    // The refusal text and its title can be read before any delete is tried. Both change when the
    // current drink may be deleted.
    EXPECT_EQ(list.deleteRefusal(), "Nie można usunąć jedynego napoju rozliczanego jako woda.");
    EXPECT_EQ(list.refusalTitle(), "Błędne dane");
    const ListResult r = list.deleteCurrent();
    EXPECT_EQ(r.kind, ListResult::Kind::Refused);
    EXPECT_EQ(water(), QStringList({"WODA"}));

    ASSERT_TRUE(list.locate(id("SOK")));
    EXPECT_EQ(list.deleteRefusal(), "");
    EXPECT_EQ(list.refusalTitle(), "Kasowanie pozycji");
    // Once SOK is the water, WODA's flag is cleared, so WODA no longer counts as the only water
    // drink and may be deleted.
    ASSERT_TRUE(list.FlipFlag("WODA"));
    ASSERT_TRUE(list.locate(id("WODA")));
    EXPECT_TRUE(list.deleteCurrent().ok());
    EXPECT_EQ(water(), QStringList({"SOK"}));
}

TEST_F(NapojeTest, EachDrinkHasItsOwnPrices) {
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.locate(id("SOK")));
    // The price list follows the current drink of the list: its owner is SOK's id here and KAWA's
    // after the move below.
    kzm::CennikList& ceny = list.ceny();
    EXPECT_EQ(ceny.owner(), id("SOK"));
    ASSERT_TRUE(ceny.beginInsert());
    // A comma amount is stored as 2.10, and the date is read back as dd.MM.yyyy. The empty amount
    // is refused and its insert cancelled, so only the one price stays.
    ceny.fields() = {"2,10", QDate(2026, 3, 1)};
    ASSERT_TRUE(ceny.save().ok());
    ASSERT_TRUE(ceny.beginInsert());
    ceny.fields().kwota = "";
    EXPECT_EQ(ceny.save().text, "Brak kwoty\r\n");
    ceny.cancel();
    EXPECT_EQ(Rows(QString("select kwota, od_kiedy from kzm_cennik where idtr=%1").arg(id("SOK"))),
              QStringList({"2.10|01.03.2026"}));
    ASSERT_TRUE(list.locate(id("KAWA")));
    EXPECT_EQ(ceny.owner(), id("KAWA"));
    EXPECT_FALSE(ceny.hasRows());
}

} // namespace
