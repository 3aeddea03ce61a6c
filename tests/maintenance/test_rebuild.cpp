// The rebuild's script: the tools' calls in their order, a real run on a small database, and a
// run that stops at the first tool that fails.

#include "MaintTest.h"
#include "maintenance/Copies.h"
#include "maintenance/Rebuild.h"
#include "support/TestDb.h"
#include "support/TestSession.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kzm::maint;

namespace {

TEST(RebuildScript, RunsTheToolsInTheirOrderEachOnlyAfterTheOneBeforeSucceeded) {
    // The apostrophe in the password checks the shell quoting; only the strings are built here, no
    // file is written and no tool runs.
    const QStringList lines =
        RebuildScriptLines("/srv/kzm/Baza/BazaOxle.GDB", "/srv/kzm/Kopie/BazaOxle__01.fbk",
                           "pantry'key", "'/opt/kzm/pelto_kzm' '--home' '/srv/kzm'");
    QStringList calls, echoes;
    // Lines starting with "krok " (5 characters) are tool calls, and lines starting with the echo
    // guarded on $ok (20 characters) are messages; mid drops those prefixes.
    for (const QString& line : lines) {
        if (line.startsWith("krok "))
            calls << line.mid(5);
        else if (line.startsWith("[ $ok = 1 ] && echo "))
            echoes << line.mid(20);
    }
    // Paths appear in single quotes in every call.
    const QString db = "'/srv/kzm/Baza/BazaOxle.GDB'";
    const QString fbk = "'/srv/kzm/Kopie/BazaOxle__01.fbk'";
    // The tools fetch the password from a private file; only the script's own printf holds it.
    const QString pw = "\"$haslo\"";
    // Worked example of the quoting: pantry'key becomes 'pantry'\''key', that is, close the quote,
    // an escaped apostrophe, then reopen the quote.
    EXPECT_TRUE(lines.contains("printf '%s' 'pantry'\\''key' > \"$haslo\""));
    // Only one line of the whole script may contain the password.
    EXPECT_EQ(lines.filter("pantry").size(), 1) << "the password stays off every call";
    // The order is validate, mend, validate again, back up into the copy, restore over the
    // database with -rep, and a final validation.
    EXPECT_EQ(calls, QStringList({
                         "gfix " + db + " -validate -full -user SYSDBA -fetch_password " + pw,
                         "gfix " + db + " -mend -full -ignore -user SYSDBA -fetch_password " + pw,
                         "gfix " + db + " -validate -full -user SYSDBA -fetch_password " + pw,
                         "gbak " + db + " " + fbk +
                             " -backup_database -verify -ignore -garbage_collect -user SYSDBA "
                             "-fetch_password " +
                             pw,
                         "gbak " + fbk + " " + db + " -rep -verify -user SYSDBA -fetch_password " +
                             pw + " -fix_fss_metadata WIN1250",
                         "gfix " + db + " -validate -full -user SYSDBA -fetch_password " + pw,
                     }));
    // One message per call, in the same order as the calls.
    EXPECT_EQ(echoes, QStringList({"'Weryfikowanie bazy'", "'Pomijanie uszkodzonych obszarow'",
                                   "'Ponowana weryfikacja bazy'", "'Przebudowa bazy '",
                                   "'Tworzenie nowej bazy'", "'Weryfikacja nowej bazy'"}));
    // Of the last four lines, the first three are the prompt, the read of a key, and the exec of
    // the command given as the fourth argument; the final line is left unchecked.
    EXPECT_EQ(lines.mid(lines.size() - 4, 3),
              QStringList({"printf '%s\\n' 'Wcisnij dowolny klawisz ...'", "read klawisz",
                           "exec '/opt/kzm/pelto_kzm' '--home' '/srv/kzm'"}));
}

class RebuildRunTest : public mainttest::ProgramFolderTest {
protected:
    void SetUp() override {
        // A table with an index and a row holding non-ASCII text; the text is read back after the
        // rebuild to show that the data and its characters survive the backup and the restore.
        makeDatabase({"create table t (id integer not null primary key, tekst varchar(20))",
                      "create index t1 on t (tekst)", "insert into t values (1, 'Łódź')"});
        // The script is written inside the test's home folder.
        script = home.path() + "/run.sh";
    }
    // Runs the script as the user would, a key pressed at its end.
    int run() {
        QProcess p;
        // Merged channels let output hold both the script's messages and the tools' errors.
        p.setProcessChannelMode(QProcess::MergedChannels);
        auto env = QProcessEnvironment::systemEnvironment();
        // TMPDIR points at tmp so the test can list what the script leaves there.
        env.insert("TMPDIR", tmp.path());
        p.setProcessEnvironment(env);
        p.start("/bin/sh", {script});
        // The newline answers the script's "read klawisz"; closing the channel afterwards means
        // any further read gets end of input instead of waiting.
        p.write("\n");
        p.closeWriteChannel();
        // Up to two minutes; the exit code is read after the wait either way.
        p.waitForFinished(120000);
        output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }
    QString script;
    QString output;
    QTemporaryDir tmp; // where the script keeps the password while the tools run
};

TEST_F(RebuildRunTest, LeavesASoundDatabaseAndKeepsTheBackup) {
    // WriteRebuildScript returns the path the backup will be written to.
    const QString backup = WriteRebuildScript(s, script, {});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(script).constData(), &st), 0);
    // 0700: the owner alone may read, write or run the script.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the script holds the password";
    EXPECT_EQ(backup, QDir(s.backupDir).filePath("BazaOxle__01.fbk"));

    ASSERT_EQ(run(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("Weryfikacja nowej bazy"));
    EXPECT_TRUE(output.contains("Wcisnij dowolny klawisz"));
    // The password file the script made under TMPDIR is gone once the run ends.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList()) << "the password file went";
    EXPECT_TRUE(QFileInfo(backup).size() > 0);
    // CheckCopy reports its problems as a list, so an empty list means the rebuilt database checks
    // out.
    EXPECT_TRUE(CheckCopy(s.dbPath, s.user, s.password, kzm::NoProgress()).isEmpty());
    EXPECT_EQ(mainttest::Value(s.dbPath, "select tekst from t"), "Łódź");

    // The next rebuild keeps the first backup.
    EXPECT_EQ(WriteRebuildScript(s, script, {}), QDir(s.backupDir).filePath("BazaOxle__02.fbk"));
}

TEST_F(RebuildRunTest, StopsAtTheFirstToolThatFailsAndLeavesTheDatabaseAlone) {
    // The script is written before the fake tools are added, so it is the same script as in a real
    // run.
    WriteRebuildScript(s, script, {});
    mainttest::FakeTools tools;
    // In this run gfix always succeeds and gbak prints an error and exits with 1.
    tools.add("gfix", "exit 0");
    tools.add("gbak", "echo 'gbak: ERROR: brak miejsca'\nexit 1");

    // The failure has to show in the script's exit code.
    EXPECT_NE(run(), 0);
    EXPECT_TRUE(output.contains("Błąd: gbak zakończył się niepowodzeniem")) << output.toStdString();
    EXPECT_FALSE(output.contains("Tworzenie nowej bazy"));
    // The key prompt still comes after the error.
    EXPECT_TRUE(output.contains("Wcisnij dowolny klawisz")) << "it still waits for a key";
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
    const QStringList calls = tools.calls();
    // Four calls: the three gfix calls, then the failing gbak; the restore and the last validation
    // never run.
    ASSERT_EQ(calls.size(), 4) << calls.join('\n').toStdString();
    // The backup call starts with the database path, whereas the restore starts with the copy's
    // path.
    EXPECT_TRUE(calls[3].startsWith("gbak " + s.dbPath)) << "only the backup ran";
    // The database is unchanged, since no restore ran.
    EXPECT_EQ(mainttest::Value(s.dbPath, "select tekst from t"), "Łódź");
}

} // namespace
