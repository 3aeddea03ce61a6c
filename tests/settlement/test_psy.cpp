// The dog rations' logic: a range's days made once with count 0 and the counts kept, and two
// workstations refreshing the same days at once adding each day once, without touching the
// shared work table.

#include "SettleTest.h"
#include "settlement/PsyList.h"

#include <gtest/gtest.h>

namespace {

using namespace kzm;
using settle::D;

class PsyTest : public settle::SettleTest {
protected:
    // The days shown as "dd.MM|count".
    QStringList Shown() {
        QStringList rows;
        fb::Query& q = psy.query();
        q.fetchAll();
        for (int r = 0; r < q.fetchedRows(); ++r)
            rows << q.value(r, 0).toDate().toString(QStringLiteral("dd.MM")) + u'|' +
                        q.value(r, 2).toString();
        return rows;
    }
    QStringList TwiceOrMore() {
        return Rows("select DATA, count(*) from KZM_PSY group by 1 having count(*) > 1");
    }

    PsyList psy{dm};
};

TEST_F(PsyTest, ARangesDaysAreMadeOnceAndKeepTheirCounts) {
    psy.setPeriod({D("15.01.2025"), D("10.02.2025")});
    EXPECT_EQ(psy.refresh(), "");
    QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 27);
    EXPECT_EQ(shown.first(), "15.01|0");
    EXPECT_EQ(shown.last(), "10.02|0");

    EXPECT_EQ(psy.store(D("20.01.2025"), 3), "");
    psy.setPeriod({D("01.01.2025"), D("31.01.2025")});
    EXPECT_EQ(psy.refresh(), "");
    shown = Shown();
    ASSERT_EQ(shown.size(), 31);
    EXPECT_EQ(shown[19], "20.01|3") << "a count entered stays";
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_PSY"), 41);
    EXPECT_TRUE(TwiceOrMore().isEmpty());

    // A last day before the first: the first day alone is made, and none is shown.
    psy.setPeriod({D("05.03.2025"), D("01.03.2025")});
    EXPECT_EQ(psy.refresh(), "");
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_PSY where DATA='05.03.2025'"), 1);
}

TEST_F(PsyTest, TwoWorkstationsRefreshingAtOnceAddEachDayOnce) {
    // Another workstation's rows of the shared work table stay as they are.
    Exec("insert into KZM_TMP (ID, IKOD, DKOD) values (77, 5, '02.03.2025')");
    // Another workstation is making the days of March: it made the first and has not committed.
    psy.setPeriod({D("01.03.2025"), D("31.03.2025")});
    QString error = QStringLiteral("not run");
    MeanwhileAnotherWorkstation("PSY",
                                {"insert into KZM_PSY (DATA, ILOSC) values ('01.03.2025', 0)"},
                                [&] { error = psy.refresh(); });
    EXPECT_EQ(error, "");
    EXPECT_EQ(testdb::Int(dm, "select count(*) from KZM_PSY where DATA>='01.03.2025'"), 31);
    EXPECT_TRUE(TwiceOrMore().isEmpty()) << TwiceOrMore().join(u',').toStdString();
    EXPECT_EQ(Rows("select ID, IKOD, DKOD from KZM_TMP"), QStringList({"77|5|02.03.2025"}));
}

} // namespace
