// The functions' corrections on a small canteen, and the history: the day's rows, their export
// and the log files.

#include "MaintTest.h"
#include "core/Win1250.h"
#include "maintenance/Corrections.h"
#include "maintenance/History.h"
#include "maintenance/Tools.h"
#include "support/CatalogueDb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kzm::maint;

namespace {

// Runs statements through the catalogue fixture's dm. correct(n) runs correction n for March 2026
// and returns one entry per failed statement, so an empty list means every statement ran.
class FunctionsTest : public testdb::CatalogueDbTest {
protected:
    // Stops the test at the first statement that dm refuses and prints that statement.
    void run(const QStringList& sql) {
        for (const QString& s : sql)
            ASSERT_TRUE(dm.RunSQL(s)) << s.toStdString();
    }
    // Reads column v, so every query here names its result v.
    QString value(const QString& sql) { return dm.MQReadString("v", sql); }
    QStringList correct(int number) {
        return RunCorrection(dm, number, QDate(2026, 3, 1), QDate(2026, 3, 31), steps);
    }
    mainttest::Steps steps;
};

// Cards, plan rows, rwoda rows and assignments are built so that each correction has rows it must
// change and rows it must leave; corrections 1 to 5 then run in turn on the same data.
TEST_F(FunctionsTest, EachCorrectionChangesWhatItNamesAndNothingElse) {
    run({"insert into kzm_kart (nr_oper, nr_ident, idstawka) values (10, 'AB''12', 20)",
         "insert into kzm_kart (nr_oper, nr_ident, idstawka) values (354, 'X', 30)",
         "insert into kzm_kart (nr_oper, nr_ident, idstawka) values (6001, 'C', 30)",
         // Plan rows: of a person in the list and of one who is not; in March and in April.
         "insert into kzm_dane (id, nr_oper, data, rwoda, stawka_dw110, rstawka_dw110) "
         "values (-1, 10, '10.03.2026', 5, 0, 150)",
         "insert into kzm_dane (id, nr_oper, data, rwoda, stawka_dw110, rstawka_dw110) "
         "values (-1, 10, '10.04.2026', 5, 0, 150)",
         "insert into kzm_dane (id, nr_oper, data, rwoda) values (-1, 6001, '10.03.2026', 5)",
         "insert into kzm_dane (id, nr_oper, data) values (-1, 999, '10.03.2026')",
         "insert into kzm_rwoda (id, nr_oper, stp, stk) values (-1, 6001, 1, 2)",
         "insert into kzm_rwoda (id, nr_oper, stp, stk) values (-1, 10, 1, 2)",
         // Assignments: without a rate, with one, without a day, and the old faulty row.
         "insert into kzm_przydzial (id, nr_oper, od_kiedy) values (-1, 10, '01.01.2020')",
         "insert into kzm_przydzial (id, nr_oper, od_kiedy, idstawka) values (-1, 10, "
         "'01.01.2021', 40)",
         "insert into kzm_przydzial (id, nr_oper, idstawka) values (-1, 354, 30)",
         "insert into kzm_przydzial (id, nr_oper, od_kiedy, idstawka) values (-1, 354, "
         "'06.07.2011', 30)"});

    // Correction 1 removes the plan row of 999, who has no card, which leaves 3 plan rows.
    EXPECT_EQ(correct(1), QStringList());
    EXPECT_EQ(value("select count(*) as v from kzm_dane where nr_oper=999"), "0");
    EXPECT_EQ(value("select count(*) as v from kzm_dane"), "3");

    // Correction 2 zeroes values only for numbers of 5000 and above: 6001 changes, while 10 keeps
    // rwoda 5 and stp+stk 1+2=3.
    EXPECT_EQ(correct(2), QStringList());
    EXPECT_EQ(value("select rwoda as v from kzm_dane where nr_oper=6001"), "0");
    EXPECT_EQ(value("select min(rwoda) as v from kzm_dane where nr_oper=10"), "5");
    EXPECT_EQ(value("select stp+stk as v from kzm_rwoda where nr_oper=6001"), "0");
    EXPECT_EQ(value("select stp+stk as v from kzm_rwoda where nr_oper=10"), "3");

    // Correction 3 takes the missing rate from the card, giving 20 for person 10, and keeps the
    // existing 40. The 06.07.2011 row goes, one row dated 01.01.2008 is present, and 3 rows remain
    // in all.
    EXPECT_EQ(correct(3), QStringList());
    EXPECT_EQ(value("select idstawka as v from kzm_przydzial where od_kiedy='01.01.2020'"), "20");
    EXPECT_EQ(value("select idstawka as v from kzm_przydzial where od_kiedy='01.01.2021'"), "40")
        << "a rate already there stays";
    EXPECT_EQ(value("select count(*) as v from kzm_przydzial where od_kiedy='06.07.2011'"), "0");
    EXPECT_EQ(value("select count(*) as v from kzm_przydzial where od_kiedy='01.01.2008'"), "1");
    // Run again on a database without the faulty row, it changes nothing.
    EXPECT_EQ(correct(3), QStringList());
    EXPECT_EQ(value("select count(*) as v from kzm_przydzial"), "3");

    EXPECT_EQ(correct(4), QStringList());
    // Correction 4 copies nr_ident from the card into the March plan rows; the single quote in
    // AB'12 comes out as a double quote.
    EXPECT_EQ(value("select nr_ident as v from kzm_dane where data='10.03.2026' and nr_oper=10"),
              "AB\"12");
    EXPECT_EQ(value("select coalesce(nr_ident, '-') as v from kzm_dane where data='10.04.2026'"),
              "-")
        << "outside the days nothing is written";
    // Two card holders are below 5000, 10 and 354, so there are 2 steps.
    EXPECT_EQ(steps.of, 2) << "one step a person below 5000";

    // Correction 5 sets stawka_dw110 in March to 150 for person 10. The April row keeps 0, and
    // 6001's empty values become 0, so their sum is 0.
    EXPECT_EQ(correct(5), QStringList());
    EXPECT_EQ(value("select stawka_dw110 as v from kzm_dane where data='10.03.2026' and "
                    "nr_oper=10"),
              "150");
    EXPECT_EQ(value("select stawka_dw110 as v from kzm_dane where data='10.04.2026'"), "0");
    EXPECT_EQ(value("select stawka_dw110 + rstawka_dw110 as v from kzm_dane where nr_oper=6001"),
              "0")
        << "empty values in the days become 0";
}

// A trigger makes every update of kzm_rwoda raise e_stop. Correction 2 reports that one statement
// as its text, CRLF and the error, and still zeroes rwoda in kzm_dane.
TEST_F(FunctionsTest, AFailedCorrectionSaysWhichStatementFailedAndRunsTheOthers) {
    run({"insert into kzm_dane (id, nr_oper, data, rwoda) values (-1, 6001, '10.03.2026', 5)",
         "insert into kzm_rwoda (id, nr_oper, stp, stk) values (-1, 6001, 1, 2)",
         "create exception e_stop 'nie wolno'",
         "create trigger t_stop for kzm_rwoda before update as begin exception e_stop; end"});
    const QStringList failures = correct(2);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures[0].startsWith("update kzm_rwoda set stp=0,stk=0 where nr_oper >=5000\r\n"));
    EXPECT_TRUE(failures[0].contains("nie wolno"));
    EXPECT_EQ(value("select rwoda as v from kzm_dane"), "0");
}

// Rows from midnight up to 23:59:59.9 on 10 March count and the neighbouring days do not, giving 3
// lines. Each line has the date, the time (left out at midnight), vrs, then text and td each
// inside ><. The lines end in CRLF and are encoded by ToWin1250.
TEST_F(FunctionsTest, TheHistoryOfADayIncludesItsLastMomentAndExportsItAsText) {
    const QDate day(2026, 3, 10);
    auto add = [&](const QString& at, const QString& text, const QString& td) {
        // datazapisu is set by a separate update of the newest row, so each row gets the exact
        // timestamp the test names.
        run({"insert into kzm_hist (vrs, tekst, td) values (' 2.3', '" + text + "', '" + td + "')",
             "update kzm_hist set datazapisu='" + at +
                 "' where id=(select max(id) from kzm_hist)"});
    };
    add("10.03.2026 00:00:00", "Start", "");
    add("10.03.2026 14:05:09", "Zażółć", "ab");
    add("10.03.2026 23:59:59.9000", "Koniec", "");
    add("11.03.2026 00:00:00", "Następny dzień", "");
    add("09.03.2026 23:59:59", "Poprzedni dzień", "");

    const QString file = HistoryExportFile(s.programDir);
    EXPECT_EQ(file, s.programDir + "Kzm_Hist.txt");
    EXPECT_EQ(ExportHistory(dm, day, file), 3);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kzm::ToWin1250(u"10.03.2026  2.3 >Start<  ><\r\n"
                                          u"10.03.2026 14:05:09  2.3 >Zażółć<  >ab<\r\n"
                                          u"10.03.2026 23:59:59  2.3 >Koniec<  ><\r\n"));
    f.close();

    // A day with no rows returns 0 and leaves the file at 0 bytes.
    EXPECT_EQ(ExportHistory(dm, QDate(2001, 1, 1), file), 0);
    EXPECT_EQ(QFileInfo(file).size(), 0) << "an empty day writes an empty file";
}

// Only the H_ files are listed, newest name first. A cleared file stays with 0 bytes, and a
// deleted one drops from the list. Deleting it again or reading it throws Failed.
TEST(LogFiles, NewestFirstAndEachOneClearedOrDeleted) {
    QTemporaryDir dir;
    for (const char* name : {"H_20261207.txt", "H_20261208.txt", "H_20251231.txt", "inny.txt"}) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(kzm::ToWin1250(u"[ 2.3] 14:05:09: Łódź\r\n"));
    }
    EXPECT_EQ(LogFiles(dir.path()),
              QStringList({"H_20261208.txt", "H_20261207.txt", "H_20251231.txt"}));
    // The text read back equals what was written through ToWin1250, so reading decodes that
    // encoding.
    EXPECT_EQ(ReadLogFile(dir.filePath("H_20261208.txt")), "[ 2.3] 14:05:09: Łódź\r\n");

    ClearLogFile(dir.filePath("H_20261207.txt"));
    EXPECT_EQ(QFileInfo(dir.filePath("H_20261207.txt")).size(), 0);
    DeleteLogFile(dir.filePath("H_20261208.txt"));
    EXPECT_EQ(LogFiles(dir.path()), QStringList({"H_20261207.txt", "H_20251231.txt"}));
    EXPECT_THROW(DeleteLogFile(dir.filePath("H_20261208.txt")), Failed);
    EXPECT_THROW(ReadLogFile(dir.filePath("H_20261208.txt")), Failed);
}

} // namespace
