// The database's maintenance at scale: a copy and a restore against cp of the same file (and a
// copy and a restore through the server against gbak alone), the history of a busy day, and the
// deletion of a year of old data, on a kzm-seed database (KZM_BENCH_DB, or one made here).

#include "BenchDb.h"
#include "Seed.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "maintenance/Copies.h"
#include "maintenance/History.h"
#include "maintenance/OldData.h"
#include "support/CatalogueDb.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

bool Run(const QString& program, const QStringList& args, const QString& output = {},
         const QString& input = {}) {
    QProcess p;
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void Print(const char* name, double value, const char* unit) {
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Prints how long each named step of some work took, under the prefix and the step's name.
struct StepTimer : kzm::WorkProgress {
    explicit StepTimer(QString prefix) : prefix_(std::move(prefix)) {}
    ~StepTimer() override { step({}); }
    void step(const QString& name) override {
        if (!current_.isEmpty()) {
            const double ms = clock_.nsecsElapsed() / 1e6;
            Print((prefix_ + current_).toUtf8().constData(), ms, "ms");
            took[current_] += ms;
        }
        current_ = name;
        clock_.start();
    }
    // What each step took, once it ended.
    std::map<QString, double> took;

private:
    QString prefix_;
    QString current_;
    QElapsedTimer clock_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QStringLiteral("/var/tmp/kzm-bench-maint.XXXXXX"));
    QDir().mkpath(dir.path() + QStringLiteral("/Baza"));
    const QString path = dir.path() + QStringLiteral("/Baza/BazaOxle.GDB");
    const QString given = qEnvironmentVariable("KZM_BENCH_DB");
    if (!given.isEmpty() && QFileInfo::exists(given)) {
        if (!QFile::copy(given, path))
            return 1;
    } else {
        if (!QFile::copy(testdb::CatalogueTemplate(), path))
            return 1;
        fb::Database db;
        db.connect({path, testdb::user, testdb::password});
        kzm::seed::Options o;
        o.persons = qEnvironmentVariableIntValue("KZM_BENCH_PERSONS") > 0
                        ? qEnvironmentVariableIntValue("KZM_BENCH_PERSONS")
                        : 3000;
        kzm::seed::Seeder(db, o).Run();
    }
    const qint64 size = QFileInfo(path).size();
    Print("maintenance_database_size", static_cast<double>(size) / (1 << 20), "MB");

    kzm::Session s;
    kzm::Tdm dm(s);
    if (!bench::Connect(s, dm, dir, path, QDate(2026, 12, 13)))
        return 1;
    const double mb = static_cast<double>(size) / (1 << 20);

    // The file copy while the database is in use, against cp of the same file; the file is read
    // once before, so that neither meets a cold cache. The copy is on the disk when it is
    // named (fsync), so cp is measured with and without the sync of its copy.
    const QString plain = dir.path() + QStringLiteral("/cp.fdb");
    Run(QStringLiteral("cp"), {path, plain});
    QFile::remove(plain);
    const double cpOnly = Ms([&] { Run(QStringLiteral("cp"), {path, plain}); });
    QFile::remove(plain);
    const double cp = Ms([&] {
        Run(QStringLiteral("cp"), {path, plain});
        Run(QStringLiteral("sync"), {plain});
    });
    QFile::remove(plain);
    Print("copy_cp_without_sync", cpOnly, "ms");
    Print("copy_cp", cp, "ms");
    // The bare transfer, the copy in the backup state with its check, the restore.
    const double blocks = Ms([&] { kzm::maint::CopyFileInBlocks(path, plain, kzm::NoProgress()); });
    QFile::remove(plain);
    Print("copy_blocks_with_fsync", blocks, "ms");
    Print("copy_blocks_speed_vs_cp", 100.0 * cp / blocks, "%");
    kzm::maint::Copies copies(s, dm);
    QString copy;
    double whole = 0;
    {
        StepTimer steps(QStringLiteral("copy_step "));
        whole = Ms([&] { copy = copies.makeCopy(steps); });
    }
    Print("copy_file_with_check", whole, "ms");
    Print("copy_speed_vs_cp_with_check", 100.0 * cp / whole, "%");
    Print("copy_rate_with_check", mb / (whole / 1000.0), "MB/s");
    double restore = 0;
    {
        StepTimer steps(QStringLiteral("restore_step "));
        restore = Ms([&] { copies.restore(QFileInfo(copy).fileName(), steps); });
    }
    Print("restore_with_check", restore, "ms");

    // The copy and the restore of a database on another machine, through the server, against
    // gbak's backup and restore alone, on a copy of the file in the server's folder.
    if (!testdb::serverHost().isEmpty() && qEnvironmentVariableIntValue("KZM_BENCH_SERVER") > 0) {
        const QString file = testdb::serverFolder() + QStringLiteral("/bench-maint.fdb");
        QFile::remove(file);
        QFile::copy(path, file);
        Run(QStringLiteral("chown"), {QStringLiteral("firebird:firebird"), file});
        const kzm::maint::ToolLogin login(s.user, s.password);
        const QString service = testdb::serverHost() + QStringLiteral(":service_mgr");
        const QString fbk = dir.path() + QStringLiteral("/alone.fbk");
        const double gbak = Ms([&] {
            Run(QStringLiteral("gbak"),
                QStringList{QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-se"),
                            service, file, QStringLiteral("stdout")} +
                    login.args(),
                fbk);
        });
        Print("copy_gbak_alone", gbak, "ms");
        Print("copy_gbak_alone_size", QFileInfo(fbk).size() / double(1 << 20), "MB");
        const double gbakRestore = Ms([&] {
            Run(QStringLiteral("gbak"),
                QStringList{QStringLiteral("-rep"), QStringLiteral("-se"), service,
                            QStringLiteral("stdin"), file} +
                    login.args(),
                {}, fbk);
        });
        Print("restore_gbak_alone", gbakRestore, "ms");
        QFile::remove(fbk);

        kzm::Session rs;
        kzm::Tdm rdm(rs);
        if (bench::Connect(rs, rdm, dir, testdb::serverHost() + ':' + file, QDate(2026, 12, 13))) {
            kzm::maint::Copies remote(rs, rdm);
            remote.forceServer = true;
            QString copy;
            double byServer = 0;
            StepTimer steps(QStringLiteral("copy_server_step "));
            byServer = Ms([&] { copy = remote.makeCopy(steps); });
            steps.step({});
            const double transfer = steps.took[QStringLiteral("Kopiowanie bazy przez serwer")];
            Print("copy_server_transfer_speed_vs_gbak", 100.0 * gbak / transfer, "%");
            Print("copy_server_with_check", byServer, "ms");
            Print("copy_server_with_check_speed_vs_gbak", 100.0 * gbak / byServer, "%");

            StepTimer restoreSteps(QStringLiteral("restore_server_step "));
            const double restore =
                Ms([&] { remote.restore(QFileInfo(copy).fileName(), restoreSteps); });
            restoreSteps.step({});
            const double replace =
                restoreSteps.took[QStringLiteral("Odzyskiwanie bazy z kopii przez serwer")];
            Print("restore_server", restore, "ms");
            Print("restore_server_speed_vs_gbak", 100.0 * gbakRestore / restore, "%");
            Print("restore_server_replace_speed_vs_gbak", 100.0 * gbakRestore / replace, "%");
            rdm.IBBaza.disconnect();
        }
        QFile::remove(file);
    }

    // The history of a busy day among a year of history.
    fb::Database& db = dm.IBBaza;
    bench::Timed(
        db, QStringLiteral("execute block as declare i integer = 0; begin while (i < 15000) do "
                           "begin insert into kzm_hist (vrs, tekst) values (' 2.3', 'wpis'); "
                           "i = i + 1; end end"));
    bench::Timed(db,
                 QStringLiteral("update kzm_hist set datazapisu = dateadd(mod(id, 86400) second "
                                "to timestamp '10.03.2025 00:00:00')"));
    bench::Timed(
        db, QStringLiteral("execute block as declare i integer = 0; begin while (i < 200000) do "
                           "begin insert into kzm_hist (vrs, tekst) values (' 2.3', 'inny dzień'); "
                           "i = i + 1; end end"));
    bench::Timed(db, QStringLiteral("update kzm_hist set datazapisu = dateadd(mod(id, 365) day to "
                                    "timestamp '01.01.2025 12:00:00') where tekst='inny dzień'"));
    int rows = 0;
    const double history = bench::Timed(db, kzm::maint::HistorySql(QDate(2025, 3, 10)), &rows);
    Print("history_day", history, "ms");
    Print("history_day_rows", rows, "rows");

    // Ten years of old data: the whole seeded year goes.
    struct Steps : kzm::WorkProgress {
        void step(const QString& name) override {
            if (!current.isEmpty())
                Print(current.toUtf8().constData(), clock.nsecsElapsed() / 1e6, "ms");
            current = name.section(' ', 2, 2); // the table
            clock.start();
        }
        QString current;
        QElapsedTimer clock;
    } steps;
    const double deletion = Ms([&] { kzm::maint::DeleteOldData(dm, QDate(2025, 12, 31), steps); });
    steps.step(QStringLiteral("delete from commit"));
    Print("delete_old_data_year", deletion, "ms");
    return 0;
}
