// Copies of the database: their names, their list, a consistent copy while another workstation
// writes, copies that fail or are not sound, and the restore.

#include "MaintTest.h"
#include "db/Tdm.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "maintenance/Copies.h"
#include "maintenance/Tools.h"
#include "support/TestDb.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace kzm::maint;
using mainttest::Exec;
using mainttest::Value;

namespace {

// A fixed day keeps the expected names spelt out: 8.12.2026 gives BazaOxle_20261208_NN.fdb.
const QDate day(2026, 12, 8);

// Writes content into file, replacing whatever was there; with no content the file is empty, which
// is enough to take a copy's name.
void Touch(const QString& file, const QByteArray& content = {}) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

// Each test gets its own empty folder, and file() gives a path inside it.
class CopyNamesTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir tmp;
    // Members are initialised in declaration order, so tmp exists before dir is built from its
    // path.
    QDir dir{tmp.path()};
};

// The number is the lowest one not taken on that day: with 1, 2 and 4 present it is 3. Numbers are
// two digits wide up to 99 and wider after that.
TEST_F(CopyNamesTest, TheFirstFreeNumberOfTheDayEvenWithGapsAndPast99) {
    EXPECT_EQ(CopyName(day, 3), "BazaOxle_20261208_03.fdb");
    EXPECT_EQ(CopyName(day, 100), "BazaOxle_20261208_100.fdb");
    EXPECT_EQ(FreeCopyNumber(tmp.path(), day), 1);

    Touch(file(CopyName(day, 1)));
    Touch(file(CopyName(day, 2)));
    Touch(file(CopyName(day, 4)));
    EXPECT_EQ(FreeCopyNumber(tmp.path(), day), 3) << "a deleted copy's number is taken again";
    EXPECT_EQ(FreeCopyNumber(tmp.path(), day.addDays(1)), 1);

    for (int n = 1; n <= 99; ++n)
        Touch(file(CopyName(day, n)));
    EXPECT_EQ(FreeCopyNumber(tmp.path(), day), 100) << "the hundredth copy overwrites nothing";

    // A copy still being made holds its number.
    Touch(file(CopyName(day, 100) + ".part"));
    EXPECT_EQ(FreeCopyNumber(tmp.path(), day), 101);

    // Rebuild backups are numbered on their own: with BazaOxle__01.fbk present the next free one
    // is _02.
    Touch(file("BazaOxle__01.fbk"));
    EXPECT_EQ(QFileInfo(FreeRebuildBackup(tmp.path())).fileName(), "BazaOxle__02.fbk");
}

// Only files that open as whole databases are listed, newest day first and within a day by number,
// so 100 comes before 99 and 2. CopyFault is empty for a sound copy and not empty for the torn
// one.
TEST_F(CopyNamesTest, TheListShowsWholeDatabasesNewestFirst) {
    const QString db = file("source.fdb");
    testdb::create(db);
    for (const QString& name :
         {CopyName(day, 2), CopyName(day, 100), CopyName(day, 99), CopyName(day.addDays(-1), 7)})
        ASSERT_TRUE(QFile::copy(db, file(name)));
    // Not whole databases: a torn file, a text, a copy still being made.
    QFile whole(db);
    whole.open(QIODevice::ReadOnly);
    // This copy is cut 100 bytes short of the whole database.
    Touch(file(CopyName(day, 5)), whole.read(whole.size() - 100));
    Touch(file(CopyName(day, 6)), "nie baza");
    // The content is whole, but the .part suffix marks it as a copy in progress, so it stays out
    // of the list.
    QFile::copy(db, file(CopyName(day, 8) + ".part"));

    EXPECT_EQ(CopyList(tmp.path()), QStringList({CopyName(day, 100), CopyName(day, 99),
                                                 CopyName(day, 2), CopyName(day.addDays(-1), 7)}));
    EXPECT_FALSE(CopyFault(file(CopyName(day, 5))).isEmpty());
    EXPECT_TRUE(CopyFault(file(CopyName(day, 2))).isEmpty());
}

// Another workstation storing one reading after another, each committed by itself, from the
// moment it is made until it goes.
class Writer {
public:
    // Starts a thread that connects on its own and inserts ids from 1000000 upward, committing
    // each one, until stop_ is set. The constructor returns only after 50 commits, so a copy
    // started afterwards runs while writes are already going on.
    explicit Writer(const QString& path)
        : thread_([this, path] {
              fb::Database db;
              mainttest::Connect(db, path);
              fb::Transaction t(db);
              // Each insert is committed by itself, so at any moment the committed rows are
              // exactly the ids from 1000000 up to the last one committed.
              for (int id = 1000000; !stop_; ++id) {
                  t.executeImmediate(
                      QStringLiteral("insert into odczyty values (%1, 'odczyt')").arg(id));
                  t.commit();
                  // The counter rises only after the commit, so committed() never exceeds the rows
                  // that are really committed.
                  ++committed_;
              }
          }) {
        while (committed_ < 50)
            std::this_thread::yield();
    }
    // Stops and joins the thread even when a test leaves early on a failed assertion, so the
    // thread never outlives the stop_ flag it reads.
    ~Writer() { finish(); }
    int committed() const { return committed_; }
    // Can be called more than once: after the first join the thread is no longer joinable and the
    // call just returns.
    void finish() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    // Both fields are atomic because the writer thread and the test thread both use them.
    std::atomic<bool> stop_{false};
    std::atomic<int> committed_{0};
    // Declared last, so stop_ and committed_ are initialised before the thread that uses them
    // starts.
    std::thread thread_;
};

// The readings in a copy are the first ones committed, without a gap, at least `before` of them.
void ExpectReadingsUpTo(const QString& copy, int before, int after) {
    // The count has to lie between the commits seen before the copy started and those seen after
    // it ended. Also, max(id) minus 999999 has to equal the count, which means there is no gap:
    // 120 rows ending at 1000119 give 120. With no readings, coalesce gives 999999, so 0 equals 0.
    const int readings = Value(copy, "select count(*) from odczyty where id >= 1000000").toInt();
    EXPECT_GE(readings, before);
    EXPECT_LE(readings, after);
    EXPECT_EQ(
        Value(copy, "select coalesce(max(id), 999999) - 999999 from odczyty where id >= 1000000")
            .toInt(),
        readings);
}

// A program folder with a database of one table.
class CopiesTest : public mainttest::ProgramFolderTest {
protected:
    // Makes the program folder's database with one table holding row 1 and connects dm to it, so
    // every test starts connected.
    void SetUp() override {
        makeDatabase({"create table odczyty (id integer not null primary key, tekst varchar(40))",
                      "insert into odczyty values (1, 'pierwszy')"});
        dm.BazaConnect();
        ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
    }
    // Copies go into s.backupDir, and these two helpers look only at that folder.
    QString copyFile(const QString& name) const { return QDir(s.backupDir).filePath(name); }
    QStringList backupFiles() const { return QDir(s.backupDir).entryList(QDir::Files); }

    // Works on s, the base fixture's session, whose connection status the tests check after each
    // restore.
    kzm::Tdm dm{s};
    // Collects the progress that the code under test reports; the tests read its names, reports
    // and of.
    mainttest::Steps steps;
};

// A hundred thousand rows make the file copy long enough for the writer to commit during it. The
// copy must hold every earlier row, an unbroken run of the writer's rows between the counts at
// start and end, and pass CheckCopy. It must be the only file in the folder, and the database must
// leave its backup state with no .delta file.
TEST_F(CopiesTest, ACopyTakenWhileAnotherWorkstationWritesHoldsEveryCommittedRow) {
    // Enough rows that the copy takes a while.
    Exec(s.dbPath, {"execute block as declare i integer = 2; begin while (i <= 100000) do begin "
                    "insert into odczyty values (:i, lpad('x', 40, 'x')); i = i + 1; end end"});
    // Counted before the writer starts, so the rows below 1000000 in the copy must match this
    // number exactly.
    const int before = Value(s.dbPath, "select count(*) from odczyty").toInt();

    Writer writer(s.dbPath);
    const int committedBefore = writer.committed();
    Copies copies(s, dm);
    // This local database is copied as a file, which is the method this test is about.
    ASSERT_EQ(copies.method(), Copies::Method::File);
    const QString copy = copies.makeCopy(steps, day);
    writer.finish();

    EXPECT_EQ(copy, copyFile("BazaOxle_20261208_01.fdb"));
    EXPECT_EQ(CopyList(s.backupDir), QStringList{"BazaOxle_20261208_01.fdb"});
    EXPECT_EQ(backupFiles(), QStringList{"BazaOxle_20261208_01.fdb"}) << "no temporary file left";
    EXPECT_TRUE(CheckCopy(copy, s.user, s.password, kzm::NoProgress()).isEmpty());
    ExpectReadingsUpTo(copy, committedBefore, writer.committed());
    EXPECT_EQ(Value(copy, "select count(*) from odczyty where id < 1000000").toInt(), before);
    // The database itself left its backup state.
    EXPECT_TRUE(CopyFault(s.dbPath).isEmpty());
    EXPECT_FALSE(QFile::exists(s.dbPath + ".delta"));
    EXPECT_TRUE(steps.reports > 0);
}

// Three failures come in turn: a server backup that breaks off, a whole copy that fails
// validation, and missing tools; none of them leaves a file in the backup folder.
TEST_F(CopiesTest, AFailedOrUnsoundCopyLeavesNoFile) {
    mainttest::FakeTools tools;
    // The server's backup breaks off after writing part of its output.
    tools.add("gbak", "echo 'część kopii'\necho 'gbak: ERROR: brak miejsca' >&2\nexit 1");
    Copies byServer(s, dm);
    // The server way is forced here so that the fake gbak is the tool that runs.
    byServer.forceServer = true;
    try {
        byServer.makeCopy(steps, day);
        FAIL() << "the copy succeeded";
    } catch (const Failed& e) {
        EXPECT_TRUE(e.text().contains("brak miejsca")) << e.text().toStdString();
    }
    EXPECT_EQ(backupFiles(), QStringList());

    // The copy is whole but its validation finds a fault: it never joins the list.
    tools.add("gfix", "echo 'Summary of validation errors'\nexit 0");
    Copies byFile(s, dm);
    EXPECT_THROW(byFile.makeCopy(steps, day), Failed);
    EXPECT_EQ(backupFiles(), QStringList());
    EXPECT_TRUE(CopyFault(s.dbPath).isEmpty()) << "the database left its backup state";

    // Without the tools nothing is tried.
    qputenv("PATH", QFile::encodeName(tools.folder()));
    QFile::remove(tools.folder() + "/gbak");
    try {
        byFile.makeCopy(steps, day);
        FAIL() << "the copy succeeded";
    } catch (const Refused& e) {
        EXPECT_EQ(e.text(), "Do wykonania tej procedury w katalogu z programem brakuje\r\ngbak");
    }
}

// After the copy, row 2 is added and row 1 deleted. The restore brings back just row 1, reconnects
// dm, leaves no .restore file and keeps the copy.
TEST_F(CopiesTest, RestorePutsTheCopyInPlaceAndTheConnectionBack) {
    Copies copies(s, dm);
    const QString copy = copies.makeCopy(steps, day);
    Exec(s.dbPath,
         {"insert into odczyty values (2, 'po kopii')", "delete from odczyty where id=1"});

    copies.restore(QFileInfo(copy).fileName(), steps);

    ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
    EXPECT_TRUE(dm.IBBaza.connected());
    EXPECT_EQ(dm.MQReadString("tekst", "select tekst from odczyty order by id"), "pierwszy");
    EXPECT_EQ(dm.ReadInteger("n", "select count(*) as n from odczyty", -1), 1);
    EXPECT_FALSE(QFile::exists(s.dbPath + ".restore"));
    EXPECT_TRUE(QFile::exists(copy)) << "the copy stays for another restore";
    // The restored database takes new work.
    Exec(s.dbPath, {"insert into odczyty values (3, 'po odtworzeniu')"});
}

// While another attachment exists, the restore is refused and the attached users are listed after
// the message. A copy of half length and an empty name are also refused, and the database keeps
// its 2 rows with no .restore file.
TEST_F(CopiesTest, RestoreIsRefusedWhileAnotherWorkstationIsAttachedOrTheCopyIsNotSound) {
    Copies copies(s, dm);
    const QString copy = copies.makeCopy(steps, day);
    Exec(s.dbPath, {"insert into odczyty values (2, 'po kopii')"});
    {
        fb::Database other;
        mainttest::Connect(other, s.dbPath);
        try {
            copies.restore(QFileInfo(copy).fileName(), steps);
            FAIL() << "restored under another workstation";
        } catch (const Refused& e) {
            EXPECT_TRUE(e.text().startsWith("Z bazą pracują inne stanowiska:\r\nSYSDBA"))
                << e.text().toStdString();
        }
    }
    // A torn copy and a missing one are refused before anything happens.
    QFile whole(copy);
    whole.open(QIODevice::ReadOnly);
    // Half of the good copy is saved under number 2, so it has a valid name but is torn.
    Touch(copyFile(CopyName(day, 2)), whole.read(whole.size() / 2));
    EXPECT_THROW(copies.restore(CopyName(day, 2), steps), Refused);
    EXPECT_THROW(copies.restore(QString(), steps), Refused);

    EXPECT_EQ(dm.ReadInteger("n", "select count(*) as n from odczyty", -1), 2)
        << "the database is as it was";
    EXPECT_FALSE(QFile::exists(s.dbPath + ".restore"));
}

// Through the loopback server: the file copy in the backup state made by the server, and the
// copy by the server's services manager as for a database on another machine.
class ServerCopiesTest : public testdb::SessionTest {
protected:
    // Points the session at a database that the loopback server holds, with localServer set. One
    // row has non-ASCII text, so the test can check that text survives both ways of copying.
    void SetUp() override {
        REQUIRE_SERVER();
        db = std::make_unique<testdb::ServerDb>();
        s.dbPath = db->path();
        s.user = testdb::user;
        s.password = testdb::password;
        s.localServer = true;
        Exec(s.dbPath,
             {"create table odczyty (id integer not null primary key, tekst varchar(40))"});
        Exec(s.dbPath, {"insert into odczyty values (1, 'Żółć')"});
        dm.BazaConnect();
        ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
    }
    // dm's connection is dropped before the members, and with them the server database, are
    // destroyed.
    void TearDown() override { dm.IBBaza.disconnect(); }
    std::unique_ptr<testdb::ServerDb> db;
    kzm::Tdm dm{s};
};

// A copy as a database file to read: the copy itself, or a backup restored beside it.
class Readable {
public:
    // A plain database copy is read as it is. A server backup is first restored by gbak into a new
    // database inside a temporary folder that lives as long as this object.
    explicit Readable(const QString& copy) : file_(copy) {
        if (!IsBackupCopy(copy))
            return;
        file_ = dir_.filePath("odtworzona.fdb");
        const ToolLogin login(testdb::user, testdb::password);
        EXPECT_TRUE(RunTool("gbak", QStringList{"-create_database", copy, file_} + login.args(),
                            kzm::NoProgress())
                        .ok());
    }
    const QString& file() const { return file_; }

private:
    QTemporaryDir dir_;
    QString file_;
};

// The same checks run for the file way and then the server way, each with a writer committing. The
// server copy takes number 2 because the file copy took 1. Its steps are the backup, a restore for
// checking, and the check itself. Afterwards only the two named copies remain, the list puts
// number 2 first, and the next free number is 3.
TEST_F(ServerCopiesTest, BothWaysGiveASoundCopyWhileAnotherWorkstationWrites) {
    for (bool server : {false, true}) {
        // The writer rows from the previous round are removed so that ids start at 1000000 again
        // and the no-gap check holds.
        Exec(s.dbPath, {"delete from odczyty where id >= 1000000"});
        Writer writer(s.dbPath);
        const int committedBefore = writer.committed();
        Copies copies(s, dm);
        copies.forceServer = server;
        EXPECT_EQ(copies.method(), server ? Copies::Method::Server : Copies::Method::File);
        mainttest::Steps steps;
        const QString copy = copies.makeCopy(steps, day);
        writer.finish();
        // The server's backup is the copy of a database on another machine; it was restored and
        // validated before it took its name.
        EXPECT_EQ(QFileInfo(copy).fileName(), server ? BackupCopyName(day, 2) : CopyName(day, 1));
        EXPECT_EQ(IsBackupCopy(copy), server);
        if (server) {
            EXPECT_EQ(steps.names,
                      QStringList({"Kopiowanie bazy przez serwer",
                                   "Odtwarzanie kopii do sprawdzenia", "Sprawdzanie kopii"}));
        }
        EXPECT_TRUE(CheckCopy(copy, s.user, s.password, kzm::NoProgress()).isEmpty());
        const Readable read(copy);
        EXPECT_EQ(Value(read.file(), "select tekst from odczyty where id=1"), "Żółć");
        ExpectReadingsUpTo(read.file(), committedBefore, writer.committed());
    }
    EXPECT_EQ(QDir(s.backupDir).entryList(QDir::Files),
              QStringList({CopyName(day, 1), BackupCopyName(day, 2)}))
        << "nothing of the checks left";
    EXPECT_EQ(CopyList(s.backupDir), QStringList({BackupCopyName(day, 2), CopyName(day, 1)}));
    EXPECT_EQ(FreeCopyNumber(s.backupDir, day), 3);
}

// A fake gbak writes three bytes for -backup_database and fails any other call, so the backup is
// made but cannot be restored for checking; the copy fails and nothing stays in the folder.
TEST_F(ServerCopiesTest, ABackupThatDoesNotRestoreNeverJoinsTheList) {
    mainttest::FakeTools tools;
    // The server's backup ends early without saying so.
    tools.add("gbak", "case \"$1\" in -backup_database) printf '\\000\\002\\004' ;; "
                      "*) echo 'gbak: ERROR: expected data attribute' ; exit 1 ;; esac");
    Copies copies(s, dm);
    copies.forceServer = true;
    try {
        copies.makeCopy(kzm::NoProgress(), day);
        FAIL() << "a torn backup was named";
    } catch (const Failed& e) {
        EXPECT_TRUE(e.text().contains("nie daje się odtworzyć")) << e.text().toStdString();
    }
    EXPECT_EQ(QDir(s.backupDir).entryList(QDir::Files), QStringList());
}

// The restore is refused while another attachment exists and works once that attachment is closed.
// The restored database has the original row and accepts an insert from a separate connection.
TEST_F(ServerCopiesTest, RestoreThroughTheServerLeavesADatabaseTheServerOpens) {
    Copies copies(s, dm);
    const QString copy = copies.makeCopy(kzm::NoProgress(), day);
    Exec(s.dbPath, {"delete from odczyty"});
    {
        fb::Database other;
        mainttest::Connect(other, s.dbPath);
        EXPECT_THROW(copies.restore(QFileInfo(copy).fileName(), kzm::NoProgress()), Refused);
    }
    copies.restore(QFileInfo(copy).fileName(), kzm::NoProgress());
    ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
    EXPECT_EQ(dm.MQReadString("tekst", "select tekst from odczyty"), "Żółć");
    // Another workstation works on it through the server again.
    Exec(s.dbPath, {"insert into odczyty values (2, 'po odtworzeniu')"});
    EXPECT_EQ(Value(s.dbPath, "select count(*) from odczyty"), "2");
}

// A database on another machine restored by the server's services from this machine's copies,
// whichever way they were taken; and the server's backup restored on the machine of the
// database.
TEST_F(ServerCopiesTest, EveryCopyRestoresOnEitherMachine) {
    // here copies as a file and remote goes through the server. The file copy is number 1 with one
    // row, and the server backup is number 2 with two rows.
    Copies here(s, dm);
    Copies remote(s, dm);
    remote.forceServer = true;
    const QString file = here.makeCopy(kzm::NoProgress(), day);
    Exec(s.dbPath, {"insert into odczyty values (2, 'po pierwszej kopii')"});
    const QString backup = remote.makeCopy(kzm::NoProgress(), day);
    Exec(s.dbPath, {"delete from odczyty"});

    // Holds a reference, so each case acts on the Copies objects above.
    struct Case {
        Copies& copies;
        QString copy;
        int rows;
    };
    // Three combinations are tried: the server backup restored by the server, the file copy
    // restored by the server, and the server backup restored locally. The expected rows follow the
    // copy, not the way it is restored.
    for (const Case& c : {Case{remote, backup, 2}, Case{remote, file, 1}, Case{here, backup, 2}}) {
        SCOPED_TRACE(QFileInfo(c.copy).fileName().toStdString());
        mainttest::Steps steps;
        c.copies.restore(QFileInfo(c.copy).fileName(), steps);
        ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
        EXPECT_EQ(dm.ReadInteger("n", "select count(*) as n from odczyty", -1), c.rows);
        EXPECT_EQ(dm.MQReadString("tekst", "select tekst from odczyty where id=1"), "Żółć");
        // A restore through the server closes the database, takes a backup and then restores, and
        // these are its last three steps.
        if (&c.copies == &remote) {
            EXPECT_EQ(steps.names.mid(steps.names.size() - 3),
                      QStringList({"Zamykanie bazy", "Kopia bazy przed odzyskiwaniem",
                                   "Odzyskiwanie bazy z kopii przez serwer"}));
        }
        // The table is emptied so that the next case's count comes only from its own copy.
        Exec(s.dbPath, {"delete from odczyty"});
    }
    // No backup taken before a restore is left in the folder once that restore succeeds.
    EXPECT_EQ(QDir(s.backupDir).entryList(QDir::Files),
              QStringList({CopyName(day, 1), BackupCopyName(day, 2)}))
        << "the backup taken before each restore went with its success";
    EXPECT_FALSE(QFile::exists(db->file() + ".restore"));
}

TEST_F(ServerCopiesTest, ARestoreThatFailsHalfwayLeavesTheDatabaseAsItWas) {
    Copies remote(s, dm);
    remote.forceServer = true;
    const QString backup = remote.makeCopy(kzm::NoProgress(), day);
    Exec(s.dbPath, {"insert into odczyty values (2, 'po kopii')"});
    // The copy torn after it was listed: the restore starts, replaces the database and breaks
    // off.
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Number 5 keeps clear of the backup's own number 1.
    const QString torn = BackupCopyName(day, 5);
    Touch(QDir(s.backupDir).filePath(torn), whole.read(whole.size() / 2));
    // CopyList accepts the torn file, so its fault shows only during the restore.
    ASSERT_TRUE(CopyList(s.backupDir).contains(torn));

    mainttest::Steps steps;
    try {
        remote.restore(torn, steps);
        FAIL() << "a torn backup was restored";
    } catch (const Failed& e) {
        EXPECT_TRUE(e.text().contains("baza pozostała taka, jaka była")) << e.text().toStdString();
    }
    // The last step reported puts back the database that was saved before the restore.
    EXPECT_EQ(steps.names.last(), "Przywracanie bazy sprzed odzyskiwania");
    ASSERT_EQ(s.connectionStatus, kzm::Status::connected);
    EXPECT_EQ(dm.ReadInteger("n", "select count(*) as n from odczyty", -1), 2);
    EXPECT_EQ(Value(s.dbPath, "select tekst from odczyty where id=2"), "po kopii")
        << "other workstations open it again";
    // The backup taken before the failed restore is not left behind either; only the good copy and
    // the torn one remain.
    EXPECT_EQ(QDir(s.backupDir).entryList(QDir::Files),
              QStringList({BackupCopyName(day, 1), torn}));
}

} // namespace
