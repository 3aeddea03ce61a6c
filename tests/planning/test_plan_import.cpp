// Plan data from text files against a real database: the lines a file may hold and those it
// may not, staging a file whole or not at all, the persons without a unit, applying a day to
// the plan, the marks of the units, two workstations at once, and the command beside the
// window.

#include "PlanTest.h"

#include "core/Session.h"
#include "core/Win1250.h"
#include "planning/PlanImport.h"
#include "planning/WorkLock.h"
#include "support/AdminTool.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kzm;
using planning::D;

namespace {

// Each row is fed to ParseImportLine. Accepted rows expect the number, day and event. Refused rows
// need only their why prefix, which names the field that failed: an operational number, a date or
// an event code. The cases show what the parser accepts: blanks around fields, leading zeros,
// extra trailing fields, and both dd.MM.yyyy and yyyy-MM-dd. It refuses quotes, signs, ten digits,
// an impossible 31 February, single-digit day or month, and any text after a number or date.
TEST(ImportLineTest, FieldsMustBeWholeNumbersAndADay) {
    const struct {
        const char* line;
        int nr; // -1: refused
        const char* day;
        int event;
        // The prefix the refusal reason must start with, so the reason may go on with details. It
        // is empty and unused for accepted rows.
        const char* why;
    } cases[] = {
        {"101;01.03.2025;7", 101, "01.03.2025", 7, ""},
        {"101;2025-03-01;7", 101, "01.03.2025", 7, ""},
        {" 0101 ; 01.03.2025 ; 7 ;KOWALSKI;x", 101, "01.03.2025", 7, ""},
        {"101;01.03.2025;7;", 101, "01.03.2025", 7, ""},
        {"101 or 1=1;01.03.2025;7", -1, "", 0, "numer operacyjny"},
        {"'101';01.03.2025;7", -1, "", 0, "numer operacyjny"},
        {"-5;01.03.2025;7", -1, "", 0, "numer operacyjny"},
        {"1234567890;01.03.2025;7", -1, "", 0, "numer operacyjny"},
        {";01.03.2025;7", -1, "", 0, "numer operacyjny"},
        {"101;TODAY;7", -1, "", 0, "data"},
        {"101;03/01/2025;7", -1, "", 0, "data"},
        {"101;31.02.2025;7", -1, "", 0, "data"},
        {"101;1.3.2025;7", -1, "", 0, "data"},
        {"101;01.03.2025'); delete from KZM_DANE; --;7", -1, "", 0, "data"},
        {"101;01.03.2025;", -1, "", 0, "kod zdarzenia"},
        {"101;01.03.2025;7); delete from KZM_DANE", -1, "", 0, "kod zdarzenia"},
        {"101;01.03.2025", -1, "", 0, "kod zdarzenia"},
    };
    for (const auto& c : cases) {
        QString why;
        const auto line = ParseImportLine(QString::fromLatin1(c.line), &why);
        // The expected number doubles as the switch: a negative one means the parser must return
        // nothing and fill the reason.
        if (c.nr < 0) {
            EXPECT_FALSE(line) << c.line;
            EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.why)))
                << c.line << " " << why.toStdString();
            continue;
        }
        // ASSERT rather than EXPECT, because the field checks below would dereference an empty
        // result.
        ASSERT_TRUE(line) << c.line << " " << why.toStdString();
        EXPECT_EQ(line->nrOper, c.nr) << c.line;
        EXPECT_EQ(line->day, D(c.day)) << c.line;
        EXPECT_EQ(line->event, c.event) << c.line;
    }
}

// The exact text for 123 shows a blank on each side of the number inside the parentheses and one
// trailing blank. The loop checks that even a nine-digit number keeps the name within 30
// characters, the column width the test assumes.
TEST(ImportLineTest, AnUnknownUnitsNameFitsItsColumnAndKeepsTheNumber) {
    EXPECT_EQ(UnknownUnitName(123), QStringLiteral("Nieustalona jednostka ( 123 ) "));
    for (int nr : {7, 1234, 56789, 999999999}) {
        const QString name = UnknownUnitName(nr);
        EXPECT_LE(name.size(), 30) << name.toStdString();
        EXPECT_TRUE(name.contains(QStringLiteral("( %1 )").arg(nr))) << name.toStdString();
    }
}

// Adds the event type 162 to the database PlanTest prepares, plus helpers that write plan files
// and read back staging and plan rows. Each test gets its own PlanImport built on dm.
class PlanImportTest : public planning::PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        // Stop before the inserts when the base setup already failed fatally.
        if (HasFatalFailure())
            return;
        // The event type that clears the day: its ID is what matters.
        Exec("insert into KZM_ZDARZ (ID, LPW, GRW, SKROT, NAZWA, STAWKA_DW, STAWKA_DW110, SN, "
             "OB, KO, WODA) values (0, 4, 3, 'T162', 'RÓWNOWAŻNIK', 200, 150, 1, 1, 1, 1)");
        // The row is inserted with ID 0 and then renumbered by its SKROT, so it ends with ID 162
        // whatever the insert left there.
        Exec("update KZM_ZDARZ set ID=162 where SKROT='T162'");
    }

    // The file of the lines (a heading first), in Windows-1250, CR LF line ends.
    QString File(const QStringList& lines, const QString& name = QStringLiteral("plan.txt")) {
        // Files go into the test's home directory; the name lets a test keep several files side by
        // side.
        const QString path = QDir(home.path()).filePath(name);
        QFile f(path);
        // Truncate makes a second write to the same name replace the earlier content, since most
        // tests reuse plan.txt.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Lines are joined without a final line end. An empty list therefore writes an empty file,
        // which is what the Empty status test relies on.
        f.write(ToWin1250(lines.join(QStringLiteral("\r\n"))));
        return path;
    }
    // Builds the three required fields, number;day;event, in the form the parser accepts.
    QString Line(int nr, const char* day, int event) {
        return QStringLiteral("%1;%2;%3").arg(nr).arg(QString::fromLatin1(day)).arg(event);
    }
    // The staging table: "DATA|IDJEDN|NUMER|NR_OPER|IDZDARZ|NAZWA" in that order.
    QStringList Staged() {
        // The fixed order lets tests compare whole lists. Within a day, rows without a unit (NUMER
        // -1) sort before units 1 and 2.
        return Rows("select DATA, IDJEDN, NUMER, NR_OPER, IDZDARZ, NAZWA from KZM_IMP "
                    "order by DATA, NUMER, NR_OPER, IDZDARZ");
    }
    // A person's plan row:
    // "IDZDARZ|SN|OB|KO|WODA|STAWKA_DW|STAWKA_DW110|RWODA|RSTAWKA_DW|POPRAWKA".
    QString Day(int nr, const char* day) {
        // Rows of one person and day are joined with ';'. A missing row gives an empty string and
        // a duplicate would show as two joined rows.
        return Rows(QStringLiteral("select IDZDARZ, SN, OB, KO, WODA, STAWKA_DW, STAWKA_DW110, "
                                   "RWODA, RSTAWKA_DW, POPRAWKA from KZM_DANE where NR_OPER=%1 "
                                   "and DATA='%2'")
                        .arg(nr)
                        .arg(QString::fromLatin1(day)))
            .join(u';');
    }
    QString U(int unit, const char* name) {
        return QStringLiteral("%1|%2").arg(unit).arg(QString::fromLatin1(name));
    }

    // A fresh importer per test, on the fixture's dm.
    PlanImport import{dm};
};

TEST_F(PlanImportTest, AFileIsStagedWithBadLinesReportedAndPersonsWithoutAUnitApart) {
    // A staging of an earlier file goes.
    ASSERT_TRUE(import.read(File({"h", Line(101, "01.02.2025", lunch)}, "old.txt")).ok());
    const QString file = File({
        "NR;DATA;ZDARZENIE",
        Line(101, "01.03.2025", lunch),
        "123;2025-03-01;" + QString::number(allDay),
        "",
        "101;01.03.2025'); delete from KZM_DANE; --;1",
        Line(999, "01.03.2025", lunch),
        Line(102, "01.03.2025", 987654),
        "   ",
        Line(999, "02.03.2025", lunch),
        Line(101, "15.12.2024", paidOut),
        Line(104, "02.03.2025", paidOut) + ";O'BRIEN",
    });
    const ImportRead r = import.read(file);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Not complete because lines were refused and some persons have no unit, although the read
    // itself succeeded.
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.staged, 6);
    ASSERT_EQ(r.refused.size(), 2u);
    EXPECT_EQ(r.refused[0].number, 5);
    EXPECT_EQ(r.refused[0].text, "101;01.03.2025'); delete from KZM_DANE; --;1");
    EXPECT_EQ(r.refused[1].number, 7);
    EXPECT_EQ(r.refused[1].why, "nie ma zdarzenia o kodzie 987654");
    // message() puts the line number, the raw text and the reason in parentheses into one line.
    EXPECT_EQ(r.refused[1].message(),
              "Błędna linia 7: 102;01.03.2025;987654 (nie ma zdarzenia o kodzie 987654)");
    // 999 has no assignment at all, 101 none before 2025: each is told once, in the order of
    // the lines without a unit.
    EXPECT_EQ(r.withoutUnit, (std::vector<int>{999, 101}));
    // The summary comes first, then one line per refusal, an empty line, the plural heading, and
    // each number without a unit.
    EXPECT_EQ(r.message(),
              QStringList({"Wczytano linii: 6, odrzucono: 2", r.refused[0].message(),
                           r.refused[1].message(), "",
                           "Poniższym kodom operacyjnym nie można przypisać numeru jednostki",
                           "999", "101"}));

    // Rows without a unit get -1 for both unit ID and number, and their name comes from
    // UnknownUnitName. 101 is assigned on 01.03.2025 but not on 15.12.2024, so the assignment is
    // looked up by the line's date. 104's extra O'BRIEN field does not stop staging.
    EXPECT_EQ(
        Staged(),
        QStringList(
            {"15.12.2024|-1|-1|101|" + QString::number(paidOut) + "|Nieustalona jednostka ( 101 ) ",
             "01.03.2025|-1|-1|999|" + QString::number(lunch) + "|Nieustalona jednostka ( 999 ) ",
             QStringLiteral("01.03.2025|%1|1|101|%2|PIERWSZA").arg(unit1).arg(lunch),
             QStringLiteral("01.03.2025|%1|2|123|%2|DRUGA").arg(unit2).arg(allDay),
             "02.03.2025|-1|-1|999|" + QString::number(lunch) + "|Nieustalona jednostka ( 999 ) ",
             QStringLiteral("02.03.2025|%1|2|104|%2|DRUGA").arg(unit2).arg(paidOut)}));
    // The event type's values go with each line.
    EXPECT_EQ(Rows("select SN, OB, KO, WODA, STAWKA_DW, STAWKA_DW110 from KZM_IMP where "
                   "NR_OPER=104"),
              QStringList({"0|0|0|0|100.00|70.00"}));
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 0) << "nothing of a line reaches the plan";

    // One entry per staged row without a unit, ordered by date, as the day and the number
    // separated by two blanks.
    EXPECT_EQ(import.undetermined(),
              QStringList({"Kody operacyjne bez ustalonych pododdziałów", "15.12.2024  101",
                           "01.03.2025  999", "02.03.2025  999"}));
}

// Two lines of 999 on one day still name him once, under the singular heading. mid(1) skips the
// summary line.
TEST_F(PlanImportTest, OnePersonWithoutAUnitIsToldUnderTheHeadingForOne) {
    const ImportRead r =
        import.read(File({"h", Line(999, "01.03.2025", lunch), Line(999, "01.03.2025", allDay)}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.message().mid(1),
              QStringList({"",
                           "Do poniższego kodu operacyjnego nie można przypisać numeru "
                           "jednostki",
                           "999"}));
}

TEST_F(PlanImportTest, FilesWithNothingToStage) {
    ASSERT_TRUE(import.read(File({"h", Line(101, "01.03.2025", lunch)})).ok());
    const QStringList before = Staged();
    ASSERT_EQ(before.size(), 1);

    // No file, or a file without a single line: the staging stays.
    const QString missing = QDir(home.path()).filePath("nie_ma.txt");
    // A missing file reports its full path and leaves the earlier staging in place.
    ImportRead r = import.read(missing);
    EXPECT_EQ(r.status, ImportRead::Status::Missing);
    EXPECT_EQ(r.message(), QStringList({"Nie ma pliku " + missing}));
    // An empty file is a status of its own and also keeps the staging. This differs from the
    // heading-only file below, which empties it.
    r = import.read(File({}, "pusty.txt"));
    EXPECT_EQ(r.status, ImportRead::Status::Empty);
    EXPECT_EQ(Staged(), before);

    // The heading alone: the staging is emptied and there are no days.
    r = import.read(File({"NR;DATA;ZDARZENIE"}, "naglowek.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.staged, 0);
    EXPECT_EQ(Staged(), QStringList());
    EXPECT_TRUE(import.days().empty());
}

TEST_F(PlanImportTest, AWindows1250FileKeepsItsPolishLetters) {
    const ImportRead r =
        import.read(File({"NR;DATA;ZDARZENIE;NAZWISKO",
                          Line(101, "01.03.2025", lunch) + ";ŻÓŁTOWSKI", "ĄĘŚĆ;01.03.2025;1"}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.staged, 1);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].text, QStringLiteral("ĄĘŚĆ;01.03.2025;1"));
}

// 60 days times 4 persons gives 240 good lines. A bad line follows each even day below 50, so days
// 0 to 48 give 25 refusals, numbered "zła linia 0" to "zła linia 24".
TEST_F(PlanImportTest, ALongFileIsStagedWholeAndManyRefusedLinesAreWrittenToAFile) {
    // Good lines over several batches of the staging, bad ones among them.
    QStringList lines{"h"};
    const QDate first = D("01.03.2025");
    for (int day = 0; day < 60; ++day) {
        const QString d = first.addDays(day).toString("dd.MM.yyyy");
        for (int nr : {101, 102, 123, 104})
            lines << QStringLiteral("%1;%2;%3").arg(nr).arg(d).arg(day % 2 ? lunch : allDay);
        if (day % 2 == 0 && day < 50)
            lines << QStringLiteral("zła linia %1").arg(day / 2);
    }
    const ImportRead r = import.read(File(lines));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.staged, 240);
    // 101 and 102 fall in the first unit, 123 and 104 in the second, so there are 120 rows over 60
    // days each. The sums imply that every row has OB 1 and only the allDay rows, on even days,
    // have SN 1.
    EXPECT_EQ(Rows("select IDJEDN, count(*), count(distinct DATA), sum(OB), sum(SN) from KZM_IMP "
                   "group by 1 order by 1"),
              QStringList({QStringLiteral("%1|120|60|120|60").arg(unit1),
                           QStringLiteral("%1|120|60|120|60").arg(unit2)}));
    EXPECT_EQ(r.refused.size(), 25u);
    ASSERT_FALSE(r.refusedFile.isEmpty());
    const QStringList message = r.message();
    // With 25 refusals the message holds the summary, only 20 refused lines, and a last line
    // ending with the path of the file holding them all.
    EXPECT_EQ(message.size(), 1 + 20 + 1);
    EXPECT_TRUE(message.last().endsWith(r.refusedFile));
    QFile f(r.refusedFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList written = FromWin1250(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // The file has one line more than there are refusals, and it ends with the last refusal's own
    // message.
    ASSERT_EQ(written.size(), 26);
    EXPECT_EQ(written.last(), r.refused.back().message());
    EXPECT_TRUE(written.last().contains(QStringLiteral("zła linia 24")));
}

// The trigger rejects only the middle line's insert. The whole file then fails: nothing is counted
// as staged, the error carries both its own prefix and the database's exception text, and the
// earlier file's staging survives.
TEST_F(PlanImportTest, ADatabaseErrorStagesNothingAndKeepsTheLastFile) {
    ASSERT_TRUE(import.read(File({"h", Line(101, "01.03.2025", lunch)})).ok());
    const QStringList before = Staged();
    Exec("create exception E_IMP 'nie wolno'");
    Exec("create trigger T_IMP_TEST for KZM_IMP before insert as begin "
         "if (new.NR_OPER = 666) then exception E_IMP; end");
    const ImportRead r =
        import.read(File({"h", Line(102, "02.03.2025", lunch), Line(666, "02.03.2025", lunch),
                          Line(123, "02.03.2025", lunch)},
                         "drugi.txt"));
    EXPECT_EQ(r.status, ImportRead::Status::Failed);
    EXPECT_EQ(r.staged, 0);
    EXPECT_TRUE(r.error.contains("Nie wczytano pliku")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("nie wolno")) << r.error.toStdString();
    EXPECT_EQ(Staged(), before);
}

TEST_F(PlanImportTest, ApplyingMakesTheDaysPlanOnceAndEntersTheEventTypes) {
    // 555 is assigned to the first unit but has no card: the plan has no row for him.
    Exec(QStringLiteral("insert into KZM_PRZYDZIAL (ID, NR_OPER, IDJEDN, OD_KIEDY, IDSTAWKA) "
                        "values (9, 555, %1, '01.01.2025', 20)")
             .arg(unit1));
    // 162 is the event type added in SetUp; 999 has no unit at all.
    const QString file = File({"h", Line(101, "01.03.2025", allDay), Line(102, "01.03.2025", 162),
                               Line(555, "01.03.2025", lunch), Line(123, "01.03.2025", paidOut),
                               Line(999, "01.03.2025", lunch)});
    ASSERT_TRUE(import.read(file).ok());
    // The day has no plan rows yet: every person gets one, whatever the units applied.
    const ImportApplied a = import.apply(D("01.03.2025"), {unit1, -1});
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    EXPECT_EQ(a.units, 1);
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.noPlanRow, 1);
    EXPECT_EQ(Int("select count(*) from KZM_DANE where DATA='01.03.2025'"), 4);
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 4) << "no person has a row of another day";

    // The event type's flags and rates come into the plan row, with RWODA following WODA.
    EXPECT_EQ(Day(101, "01.03.2025"), QStringLiteral("%1|1|1|1|1|0.00|0.00|1|0.00|0").arg(allDay));
    // 162 clears the event, the meals and the water and pays out its percentages.
    EXPECT_EQ(Day(102, "01.03.2025"), "0|0|0|0|0|200.00|150.00|1|200.00|0");
    // The second unit was not marked.
    EXPECT_EQ(Day(123, "01.03.2025"), "0|0|0|0|0|0.00|-|0|0.00|0");

    // Applying again, now with a correction recorded on a row, gives the same plan and keeps
    // the correction.
    Exec("update KZM_DANE set POPRAWKA=2 where NR_OPER=101");
    const QStringList plan = Rows("select * from KZM_DANE order by NR_OPER");
    // Applying the same day and unit again leaves every column equal, POPRAWKA included.
    ASSERT_TRUE(import.apply(D("01.03.2025"), {unit1}).ok);
    EXPECT_EQ(Rows("select * from KZM_DANE order by NR_OPER"), plan);

    // Only now does 123 get paidOut, whose rates the staging showed as 100.00 and 70.00.
    ASSERT_TRUE(import.apply(D("01.03.2025"), {unit2}).ok);
    EXPECT_EQ(Day(123, "01.03.2025"),
              QStringLiteral("%1|0|0|0|0|100.00|70.00|0|100.00|0").arg(paidOut));
    EXPECT_EQ(Int("select count(*) from KZM_DANE where IDZDARZ=" + QString::number(lunch)), 0)
        << "a person without a unit is never applied";
}

// The trigger fails only 123's update to a non-zero event, so the first unit succeeds and then the
// second fails. Both are rolled back together.
TEST_F(PlanImportTest, AFailureRollsTheDayBackAndNamesTheDayAndUnit) {
    ASSERT_TRUE(
        import.read(File({"h", Line(101, "01.03.2025", allDay), Line(123, "01.03.2025", allDay)}))
            .ok());
    Exec("create exception E_DANE 'zablokowane'");
    Exec("create trigger T_DANE_TEST for KZM_DANE before update as begin "
         "if (new.NR_OPER = 123 and new.IDZDARZ > 0) then exception E_DANE; end");
    import.setMarked(D("01.03.2025"), unit1, true);
    const ImportApplied a = import.apply(D("01.03.2025"), {unit1, unit2});
    EXPECT_FALSE(a.ok);
    // The error names the day, the failing unit's number and its name, followed by the database's
    // message.
    EXPECT_TRUE(a.error.contains("Nie zaimportowano dnia 01.03.2025, jednostka 2 DRUGA"))
        << a.error.toStdString();
    EXPECT_TRUE(a.error.contains("zablokowane")) << a.error.toStdString();
    EXPECT_EQ(Day(101, "01.03.2025"), "0|0|0|0|0|0.00|-|0|0.00|0") << "the first unit too";
    // units()[0] here is the first unit, since no person without a unit was staged.
    EXPECT_EQ(import.units(D("01.03.2025"))[0].marked, true) << "the marks stay for a retry";
}

TEST_F(PlanImportTest, UnitsWithoutANumberCannotBeMarked) {
    ASSERT_TRUE(
        import
            .read(File({"h", Line(101, "01.03.2025", allDay), Line(123, "01.03.2025", allDay),
                        Line(999, "01.03.2025", lunch), Line(102, "02.03.2025", lunch)}))
            .ok());
    const QDate day = D("01.03.2025");
    const auto marks = [&] {
        QStringList m;
        for (const StagedUnit& u : import.units(day))
            m << QStringLiteral("%1:%2").arg(u.numer).arg(u.marked ? 1 : 0);
        return m.join(u' ');
    };
    // Each entry is number:mark. The unknown unit (-1) is listed first, the same way it sorts in
    // staging.
    EXPECT_EQ(marks(), "-1:0 1:0 2:0");
    // The unknown unit refuses a mark, and later invert, mark-all and unmark-all calls leave it at
    // 0.
    EXPECT_FALSE(import.setMarked(day, -1, true));
    EXPECT_TRUE(import.setMarked(day, unit2, true));
    EXPECT_EQ(marks(), "-1:0 1:0 2:1");
    import.invertMarks(day);
    EXPECT_EQ(marks(), "-1:0 1:1 2:0");
    import.markAll(day);
    EXPECT_EQ(marks(), "-1:0 1:1 2:1");
    // Marks are kept in KZM_IMP's WYB column per day, so marking 01.03 does not touch 02.03.
    EXPECT_EQ(Int("select count(*) from KZM_IMP where WYB=1 and DATA='02.03.2025'"), 0)
        << "another day's marks are its own";
    import.unmarkAll(day);
    EXPECT_EQ(marks(), "-1:0 1:0 2:0");
    import.markAll(day);
    ASSERT_TRUE(import.apply(day, {unit1, unit2}).ok);
    // A successful apply clears every mark of the day.
    EXPECT_EQ(marks(), "-1:0 1:0 2:0") << "applying unmarks the units";
}

TEST_F(PlanImportTest, AWorkstationDoesNotReadOverAnothersStaging) {
    // A second connection with its own importer stands for another workstation.
    kzm::Tdm otherDm(s);
    otherDm.BazaConnect();
    ASSERT_EQ(s.connectionStatus, Status::connected);
    PlanImport other(otherDm);

    ASSERT_TRUE(import.read(File({"h", Line(101, "01.03.2025", lunch)})).ok());
    const QStringList mine = Staged();
    const ImportRead r = other.read(File({"h", Line(102, "05.03.2025", lunch)}, "b.txt"));
    // While the first importer holds the lock, the other gets Busy and the staging is untouched.
    // The error names when the holder read its file, today's date in this test.
    EXPECT_EQ(r.status, ImportRead::Status::Busy);
    EXPECT_TRUE(r.error.startsWith("Plik importuje teraz inne stanowisko (wczytany "))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QDate::currentDate().toString("dd.MM.yyyy")))
        << r.error.toStdString();
    EXPECT_EQ(Staged(), mine);

    // The holder reads again as often as it likes; once it let go, the other reads.
    ASSERT_TRUE(import.read(File({"h", Line(123, "01.03.2025", lunch)})).ok());
    import.release();
    ASSERT_TRUE(other.read(File({"h", Line(102, "05.03.2025", lunch)}, "b.txt")).ok());
    EXPECT_EQ(
        Staged(),
        QStringList({QStringLiteral("05.03.2025|%1|1|102|%2|PIERWSZA").arg(unit1).arg(lunch)}));
    // A workstation that ends without letting go loses the lock with its connection.
    otherDm.IBBaza.disconnect();
    EXPECT_TRUE(import.read(File({"h", Line(101, "01.03.2025", lunch)})).ok());
}

// The command beside the window, run as an administrator runs it on the test's database.
class ImportCommandTest : public PlanImportTest {
protected:
    // The fixture's connection is closed around the run and reopened after it. The tool gets the
    // database path, the test's arguments and the same home directory, and its exit status is
    // returned with its output.
    int Admin(const QStringList& args, QString* output = nullptr) {
        dm.IBBaza.disconnect(); // one embedded process at a time on a file
        const int status = testdb::RunAdmin(
            KZM_ADMIN, QStringList{"import", s.dbPath} + args + QStringList{"--home", home.path()},
            output);
        dm.BazaConnect();
        return status;
    }
};

// Exit 0 means every line was staged and, when asked, applied. 0 on the first call with nothing in
// KZM_DANE shows that reading alone applies nothing.
TEST_F(ImportCommandTest, ExitStatusSaysWhetherEveryLineWasStagedAndApplied) {
    QString out;
    // Every line staged; applied to the units given by number only.
    const QString good = File({"h", Line(101, "01.03.2025", allDay),
                               Line(123, "01.03.2025", allDay), Line(104, "02.03.2025", paidOut)});
    EXPECT_EQ(Admin({good}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Wczytano linii: 3, odrzucono: 0")) << out.toStdString();
    EXPECT_EQ(Int("select count(*) from KZM_DANE"), 0);
    // --jednostka takes a unit's number, not its ID. With "2", 123 on 01.03.2025 and 104 on
    // 02.03.2025 are applied, while 101 of unit 1 is left empty.
    EXPECT_EQ(Admin({good, "--zastosuj", "--jednostka", "2"}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Zastosowano dzień 01.03.2025: jednostek 1, wierszy planu 1"))
        << out.toStdString();
    EXPECT_EQ(Day(101, "01.03.2025"), "0|0|0|0|0|0.00|-|0|0.00|0");
    EXPECT_EQ(Day(123, "01.03.2025"), QStringLiteral("%1|1|1|1|1|0.00|0.00|1|0.00|0").arg(allDay));
    EXPECT_EQ(Day(104, "02.03.2025"),
              QStringLiteral("%1|0|0|0|0|100.00|70.00|0|100.00|0").arg(paidOut));

    // A refused line or a person without a unit: 1, the good lines applied to every known unit.
    const QString some = File(
        {"h", Line(101, "01.03.2025", allDay), "x;01.03.2025;1", Line(999, "01.03.2025", lunch)},
        "some.txt");
    // Exit 1 for a refused line or a person without a unit. The good line still reaches the plan
    // because no unit was named, so every known unit is applied.
    EXPECT_EQ(Admin({some, "--zastosuj"}, &out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("Błędna linia 3: x;01.03.2025;1")) << out.toStdString();
    EXPECT_TRUE(out.contains("Do poniższego kodu operacyjnego")) << out.toStdString();
    EXPECT_EQ(Day(101, "01.03.2025"), QStringLiteral("%1|1|1|1|1|0.00|0.00|1|0.00|0").arg(allDay));

    // Nothing read: no file, an empty file, a unit that does not exist, a database not there.
    EXPECT_EQ(Admin({QDir(home.path()).filePath("nie_ma.txt")}, &out), 2);
    EXPECT_TRUE(out.contains("Nie ma pliku")) << out.toStdString();
    EXPECT_EQ(Admin({File({}, "pusty.txt")}, &out), 2);
    EXPECT_EQ(Admin({good, "--zastosuj", "--jednostka", "77"}, &out), 2);
    EXPECT_TRUE(out.contains("Nie ma jednostki o numerze 77")) << out.toStdString();
    // The unit 77 check runs before the good file is staged. The staging is still that of
    // some.txt, 101 and 999, rather than good's three lines.
    EXPECT_EQ(Staged().size(), 2) << "the last file's staging stays";
}

} // namespace
