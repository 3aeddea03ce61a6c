// Deletion of old data: up to the day and no further, history by its time stamp, and nothing
// deleted when one statement fails.

#include "MaintTest.h"
#include "core/Literals.h"
#include "maintenance/OldData.h"
#include "maintenance/Tools.h"
#include "support/CatalogueDb.h"

#include <gtest/gtest.h>

using namespace kzm::maint;

namespace {

const QStringList dated{"kzm_analiza", "kzm_dane", "kzm_psy",
                        "kzm_rwoda",   "kzm_rwp",  "kzm_rzlwoda"};

class OldDataTest : public testdb::CatalogueDbTest {
protected:
    // One row of each table on each of the days, and history rows at the given moments.
    void fill(const QList<QDate>& days, const QStringList& moments) {
        // The inserts run between StartSQLA and EndSQLA, and only EndSQLA's result is asserted, so
        // a failing insert shows up there rather than at the RunSQLA call that queued it.
        dm.StartSQLA();
        for (const QDate& d : days) {
            // The same date literal goes into all six inserts, so on each day every table in dated
            // gets exactly one row.
            const QString lit = kzm::SqlDate(d);
            dm.RunSQLA("insert into kzm_analiza (id, data) values (-1, " + lit + ")");
            dm.RunSQLA("insert into kzm_dane (id, data, nr_oper) values (-1, " + lit + ", 1)");
            dm.RunSQLA("insert into kzm_psy (data, ilosc) values (" + lit + ", 1)");
            dm.RunSQLA("insert into kzm_rwoda (id, data, nr_oper) values (-1, " + lit + ", 1)");
            dm.RunSQLA("insert into kzm_rwp (idrwp, data, nr_oper) values (-1, " + lit + ", 1)");
            dm.RunSQLA("insert into kzm_rzlwoda (data, nr_oper) values (" + lit + ", 1)");
        }
        ASSERT_TRUE(dm.EndSQLA());
        for (const QString& at : moments) {
            // Each moment makes its own history row with the text 'stary', which tells the rows
            // made here apart from any history the database already holds or the deletion writes.
            ASSERT_TRUE(dm.RunSQL("insert into kzm_hist (vrs, tekst) values ('t', 'stary')"));
            // The time stamp is set afterwards on the row with the highest id, the one just
            // inserted, so it overrides whatever datazapisu the insert gave it.
            ASSERT_TRUE(dm.RunSQL("update kzm_hist set datazapisu='" + at +
                                  "' where id=(select max(id) from kzm_hist)"));
        }
    }
    // The where text is appended as it stands, so callers start it with a space; the -1 given to
    // ReadInteger can't be a real count, so a failed read doesn't pass as a table's size.
    int count(const QString& table, const QString& where = {}) {
        return dm.ReadInteger("n", "select count(*) as n from " + table + where, -1);
    }
    // Collects the step names and the last step number that DeleteOldData reports as it goes.
    mainttest::Steps steps;
};

TEST_F(OldDataTest, TheDefaultDayDeletesEverythingUpToTheEndOfTheYearTenYearsBack) {
    // Worked example: 13.12.2026 gives 31.12.2016, the last day of the year ten years before.
    const QDate day = DefaultOldDataDay(QDate(2026, 12, 13));
    EXPECT_EQ(day, QDate(2016, 12, 31));
    EXPECT_TRUE(OldDataQuestion(day).contains("31.12.2016"));
    // The days fall before, on and after the cutoff; the moments fall half a second before
    // midnight of the cutoff day, exactly at the start of the next day, and long before.
    fill({QDate(2010, 5, 5), day, QDate(2017, 1, 1)},
         {"31.12.2016 23:59:59.5000", "01.01.2017 00:00:00", "15.06.2005 12:00:00"});
    // Counted before the deletion, because the deletion may itself write history rows.
    const int historyBefore = count("kzm_hist");

    DeleteOldData(dm, day, steps);

    // Each table held three rows; only the 2017 row remains, so the cutoff day itself is deleted
    // along with everything older.
    for (const QString& table : dated) {
        EXPECT_EQ(count(table), 1) << table.toStdString();
        EXPECT_EQ(count(table, " where data='01.01.2017'"), 1) << table.toStdString();
    }
    // The last moment of the day goes, the first of the next stays.
    EXPECT_EQ(count("kzm_hist", " where datazapisu<'01.01.2017'"), 0);
    EXPECT_EQ(count("kzm_hist", " where datazapisu='01.01.2017 00:00:00'"), 1);
    // Of the three 'stary' rows only the one at 01.01.2017 00:00:00 survives.
    EXPECT_EQ(count("kzm_hist", " where tekst='stary'"), 1);
    // Only the two old rows made here may go, so the total can't drop by more than two.
    EXPECT_GE(count("kzm_hist"), historyBefore - 2) << "the history of today stays";
    // The list of step names and the last step reported must both reach seven.
    EXPECT_EQ(steps.names.size(), 7);
    EXPECT_EQ(steps.last, 7);
}

TEST_F(OldDataTest, AFailingStatementLeavesEveryTableAsItWas) {
    // One dated row per table and one old history row, all older than the cutoff, so a run that
    // succeeded would empty them.
    fill({QDate(2010, 5, 5)}, {"15.06.2005 12:00:00"});
    // The water calculation refuses to lose its rows.
    ASSERT_TRUE(dm.RunSQL("create exception e_stop 'nie wolno'"));
    // The trigger raises e_stop before any delete on kzm_rzlwoda, so that one statement fails.
    ASSERT_TRUE(dm.RunSQL("create trigger t_stop for kzm_rzlwoda before delete as begin "
                          "exception e_stop; end"));
    // DeleteOldData must throw Failed, and the text it carries must name the failing statement
    // with its date literal.
    try {
        DeleteOldData(dm, QDate(2016, 12, 31), steps);
        FAIL() << "the deletion succeeded";
    } catch (const Failed& e) {
        EXPECT_TRUE(e.text().contains("delete from kzm_rzlwoda where data<='31.12.2016'"))
            << e.text().toStdString();
    }
    // Every table still holds its row, including tables whose delete statements may have run
    // before the failing one.
    for (const QString& table : dated)
        EXPECT_EQ(count(table), 1) << table.toStdString();
    EXPECT_EQ(count("kzm_hist", " where tekst='stary'"), 1);
}

} // namespace
