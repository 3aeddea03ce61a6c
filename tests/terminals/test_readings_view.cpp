// The registration viewer's readings: the statement of each choice, the counts on a small
// fixture with cards of nobody, the reading kept current when the meal changes, and the
// printout's description lines.

#include "support/CatalogueDb.h"
#include "support/DbRows.h"
#include "support/QtPrint.h"
#include "terminals/ReadingsFixture.h"
#include "terminals/ReadingsView.h"

#include <gtest/gtest.h>

namespace {

using kzm::Period;
using kzm::ReadingsFilter;
using kzm::ReadingsView;

const Period march10to12{QDate(2025, 3, 10), QDate(2025, 3, 12)};

TEST(ReadingsStatement, EachChoiceIsOneTermOfTheConditions) {
    const QString base = "select * from PKZM_VIEW_RWP_2('10.03.2025','12.03.2025')";
    const struct {
        ReadingsFilter filter;
        QString where;
    } cases[] = {
        {{march10to12, -1, 0, false}, ""},
        {{march10to12, 7, 0, false}, " where  mJedn=7"},
        {{march10to12, -1, 2, false}, " where  mrdpos=2"},
        {{march10to12, -1, 0, true}, " where ( nr_oper is null or nr_oper=-1 )"},
        {{march10to12, 7, 3, true},
         " where  mJedn=7 and  mrdpos=3 and ( nr_oper is null or nr_oper=-1 )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kzm::ReadingsStatement(c.filter), base + c.where);
}

TEST(ReadingsDescription, PeriodMealUnitAndUnknownCards) {
    EXPECT_EQ(kzm::ReadingsDescription({march10to12, -1, 0, false}, "wszystkie", ""),
              QStringList{"Zakres dat 10.03.2025 - 12.03.2025"});
    EXPECT_EQ(kzm::ReadingsDescription({{QDate(2025, 3, 10), QDate(2025, 3, 10)}, 5, 2, true},
                                       "obiad", " 10 KOMPANIA A"),
              QStringList({"Z dnia 10.03.2025", "obiad", " 10 KOMPANIA A", "Karty nieznane"}));
}

// The readings of ReadingsFixture.h.
class ReadingsViewTest : public testdb::CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        if (HasFatalFailure())
            return;
        const testreadings::Units u = testreadings::LoadReadings(dm);
        unitA = u.unitA;
        unitB = u.unitB;
    }

    // The readings shown, by their number in the fixture (their cards C1 .. C6), fetching them
    // all.
    static QList<int> shown(ReadingsView& v) {
        QList<int> out;
        fb::Query& q = v.query();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("KARTA").asString().mid(1).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    // The key the trigger gave to reading n.
    int key(int n) {
        return dm.ReadInteger("IDRWP",
                              QStringLiteral("select IDRWP from KZM_RWP where NR_IDENT = "
                                             "'C%1'")
                                  .arg(n),
                              -1);
    }

    int unitA = -1, unitB = -1;
};

TEST_F(ReadingsViewTest, FiltersAndCounts) {
    ReadingsView view(dm);
    const struct {
        ReadingsFilter filter;
        QList<int> rows;
    } cases[] = {
        {{march10to12, -1, 0, false}, {1, 2, 3, 4, 5, 6}},
        {{march10to12, unitA, 0, false}, {1, 2}},
        {{march10to12, -1, 2, false}, {2, 3, 4}},
        {{march10to12, -1, 0, true}, {4, 5}},
        // Cards of nobody at lunch alone; with a unit as well nothing, as they have no unit.
        {{march10to12, -1, 2, true}, {4}},
        {{march10to12, unitB, 2, true}, {}},
        {{{QDate(2025, 3, 12), QDate(2025, 3, 12)}, -1, 0, false}, {6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view.show(c.filter), c.rows.size())
            << kzm::ReadingsStatement(c.filter).toStdString();
        EXPECT_EQ(shown(view), c.rows) << kzm::ReadingsStatement(c.filter).toStdString();
    }

    // 102 moves to unit A on the 12th: its supper that day is A's, its lunch of the 10th stays
    // B's, though 102 has now been in both units.
    testdb::Exec(dm, QStringLiteral("insert into KZM_PRZYDZIAL (NR_OPER, IDJEDN, IDSTAWKA, "
                                    "OD_KIEDY) values (102, %1, 20, '12.03.2025')")
                         .arg(unitA));
    EXPECT_EQ(view.show({march10to12, unitA, 0, false}), 3);
    EXPECT_EQ(shown(view), (QList<int>{1, 2, 6}));
    EXPECT_EQ(view.show({march10to12, unitB, 0, false}), 1);
    EXPECT_EQ(shown(view), QList<int>{3});
}

TEST_F(ReadingsViewTest, TheCurrentReadingStaysWhenTheMealChanges) {
    ReadingsView view(dm);
    ASSERT_EQ(view.show({march10to12, -1, 0, false}), 6);
    ASSERT_TRUE(view.query().locate("IDRWP", key(3)));
    // Lunch only: reading 3 is still there and current again.
    ASSERT_EQ(view.show({march10to12, -1, 2, false}), 3);
    EXPECT_EQ(view.remembered(), key(3));
    EXPECT_EQ(view.query().fieldByName("IDRWP").asInteger(), key(3));
    // Supper: it is gone, the first row is current; lunch again: the first row was remembered.
    ASSERT_EQ(view.show({march10to12, -1, 3, false}), 2);
    const int first = view.query().fieldByName("IDRWP").asInteger();
    view.show({march10to12, -1, 0, false});
    EXPECT_EQ(view.query().fieldByName("IDRWP").asInteger(), first);
}

} // namespace
