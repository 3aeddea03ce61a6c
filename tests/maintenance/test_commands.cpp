// kzm-admin's maintenance commands as an administrator runs them: what each prints and its exit
// status, done (0), refused (1) or failed (2).

#include "MaintTest.h"
#include "maintenance/Copies.h"
#include "maintenance/OldData.h"
#include "support/CatalogueDb.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one run of the admin program: code is the exit status, or -1 when the process did not end
// normally, out is stdout trimmed so that a single printed path compares whole, and err is stderr
// left as it was.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

class CommandsTest : public ::testing::Test {
protected:
    // Runs KZM_ADMIN with the given arguments and waits at most 120 seconds for it. KZM_HOME
    // points at this test's temporary home, so copies land in home/Kopie. The path argument
    // replaces PATH, so a test can hide the database tools by passing an empty folder. Standard
    // input is closed at once, so a command that would ask a question reads end of input instead
    // of waiting.
    Result admin(const QStringList& args, const QByteArray& path = qgetenv("PATH")) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KZM_HOME", home.path());
        env.insert("PATH", QString::fromLocal8Bit(path));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(home.path()); // where the rebuild would write its script
        p.start(KZM_ADMIN, args);
        p.closeWriteChannel();
        p.waitForFinished(120000);
        // A crash or a run killed after the timeout gives -1, which matches none of the expected
        // codes 0, 1 or 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Each test gets a fresh home that is removed with it, so the copies and scripts of one test
    // never reach another.
    QTemporaryDir home;
};

// Copy, list, refusal without --tak, deletion of old data, restore and a copy without tools run in
// that order on one embedded database, and each step relies on the files the earlier ones left.
TEST_F(CommandsTest, CopyListRestoreAndDeletionOnAnEmbeddedDatabase) {
    QDir().mkpath(home.path() + "/Baza");
    const QString db = home.path() + "/Baza/BazaOxle.GDB";
    ASSERT_TRUE(QFile::copy(testdb::CatalogueTemplate(), db));
    // The name the first copy of today takes while the copy folder is still empty; the second run
    // below takes number 2.
    const QString first = kzm::maint::CopyName(QDate::currentDate(), 1);

    Result r = admin({"kopia", db});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, home.path() + "/Kopie/" + first) << "only the copy's path";
    r = admin({"kopia", db});
    EXPECT_EQ(r.code, 0);
    r = admin({"kopie", db});
    EXPECT_EQ(r.code, 0);
    // The list is newest first, so copy 2 comes ahead of copy 1.
    EXPECT_EQ(r.out.split('\n'),
              QStringList({kzm::maint::CopyName(QDate::currentDate(), 2), first}));

    // A row dated 2005 makes the database differ from both copies, so the refusals below can be
    // seen to change nothing.
    mainttest::Exec(db, {"insert into kzm_psy (data, ilosc) values ('05.05.2005', 1)"});
    // A question the shell cannot ask is refused without --tak.
    r = admin({"odtworz", db, first});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("--tak"));
    // Without --do the command names the default day in dd.MM.yyyy form, and without --tak it
    // refuses with 1.
    r = admin({"usun-dane", db});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(kzm::maint::DefaultOldDataDay().toString("dd.MM.yyyy")));
    EXPECT_EQ(mainttest::Value(db, "select count(*) from kzm_psy"), "1");

    // Month 13 is not a date, so the run fails with 2 instead of being refused with 1.
    r = admin({"usun-dane", db, "--do", "31.13.2010", "--tak"});
    EXPECT_EQ(r.code, 2);
    // The 2005 row lies before 31.12.2010 and goes, leaving 0 rows.
    r = admin({"usun-dane", db, "--do", "31.12.2010", "--tak"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(mainttest::Value(db, "select count(*) from kzm_psy"), "0");

    // This 2025 row is added after both copies, so restoring the first copy, made before either
    // insert, brings the count back to 0.
    mainttest::Exec(db, {"insert into kzm_psy (data, ilosc) values ('05.05.2025', 1)"});
    r = admin({"odtworz", db, first, "--tak"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(mainttest::Value(db, "select count(*) from kzm_psy"), "0");
    // A copy name that is not in the copy folder is refused.
    r = admin({"odtworz", db, "BazaOxle_20010101_01.fdb", "--tak"});
    EXPECT_EQ(r.code, 1);

    // Without the database tools nothing is copied.
    const QString bin = home.path() + "/bin";
    // An empty bin folder as the whole PATH leaves the program without its database tools, so the
    // copy is refused and the folder still holds only the two earlier copies.
    QDir().mkpath(bin);
    r = admin({"kopia", db}, QFile::encodeName(bin));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Do wykonania tej procedury w katalogu z programem brakuje"));
    EXPECT_EQ(QDir(home.path() + "/Kopie").entryList(QDir::Files).size(), 2);
}

// While other keeps its own attachment, both restore and rebuild are refused with 1 and name the
// other workstations; the attachment closes at the end of the inner block.
TEST_F(CommandsTest, RestoreAndRebuildAreRefusedWhileAnotherWorkstationIsAttached) {
    REQUIRE_SERVER();
    testdb::ServerDb db;
    mainttest::Exec(db.path(), {"create table t (id integer)"});
    Result r = admin({"kopia", db.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        fb::Database other;
        mainttest::Connect(other, db.path());
        // The copy is passed by its file name alone, as the list prints it.
        r = admin({"odtworz", db.path(), QFileInfo(r.out).fileName(), "--tak"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("Z bazą pracują inne stanowiska")) << r.err.toStdString();
        r = admin({"przebuduj", db.path(), "--tak"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("Z bazą pracują inne stanowiska")) << r.err.toStdString();
    }
    // The refused rebuild wrote no run.sh into the working directory that admin sets.
    EXPECT_FALSE(QFile::exists(home.path() + "/run.sh"));
}

// The server's database named through localhost counts as one on another machine, so its copy is a
// server backup named by BackupCopyName, and the restore also goes through the server.
TEST_F(CommandsTest, ADatabaseOnAnotherMachineIsCopiedAndRestoredThroughTheServer) {
    REQUIRE_SERVER();
    testdb::ServerDb db;
    // Named by the machine's name, the server's database counts as one on another machine.
    const QString remote = "localhost:" + db.file();
    mainttest::Exec(db.path(), {"create table t (id integer)"});
    mainttest::Exec(db.path(), {"insert into t values (1)"});
    // Reads the row count again on each call, through a connection of its own.
    const auto rows = [&] { return mainttest::Value(db.path(), "select count(*) from t"); };

    Result r = admin({"kopia", remote});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, home.path() + "/Kopie/" + kzm::maint::BackupCopyName(QDate::currentDate(), 1));
    const QString copy = QFileInfo(r.out).fileName();
    // Row 2 arrives after the copy, so a restore that works drops the count back to 1.
    mainttest::Exec(db.path(), {"insert into t values (2)"});
    {
        fb::Database other;
        mainttest::Connect(other, db.path());
        r = admin({"odtworz", remote, copy, "--tak"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("Z bazą pracują inne stanowiska")) << r.err.toStdString();
    }
    // The refused restore left row 2 in place.
    EXPECT_EQ(rows(), "2");
    r = admin({"odtworz", remote, copy, "--tak"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(rows(), "1");

    // A copy torn after it was listed fails and leaves the database as it was.
    mainttest::Exec(db.path(), {"insert into t values (3)"});
    // A second file with a new number gets only the first half of the good copy, so a torn file
    // sits in the folder under a valid name.
    QFile whole(home.path() + "/Kopie/" + copy);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString torn = kzm::maint::BackupCopyName(QDate::currentDate(), 7);
    QFile part(home.path() + "/Kopie/" + torn);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(whole.read(whole.size() / 2));
    part.close();
    // This restore starts and then breaks off, so it fails with 2 rather than 1; the database
    // holds rows 1 and 3 before it and still counts 2 afterwards.
    r = admin({"odtworz", remote, torn, "--tak"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("baza pozostała taka, jaka była")) << r.err.toStdString();
    EXPECT_EQ(rows(), "2");
}

} // namespace
