// Plan data from text files at the size of a canteen, through PlanImport as the window and the
// command call it: reading a file of 100 000 lines into the staging table; applying one day of
// 5000 persons; a month of 5000 persons (155 000 lines) read and applied day by day. The
// database is made by kzm-seed with 5000 persons in 40 units and two months of plans (event
// types set, no readings), about a minute; KZM_BENCH_DB names one made by this benchmark
// before, or the file to make it in and keep. The runs go to a copy. Embedded.

#include "BenchDb.h"
#include "BenchSeed.h"
#include "core/Session.h"
#include "core/Win1250.h"
#include "db/Tdm.h"
#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "planning/PlanGeneration.h"
#include "planning/PlanImport.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

void print(const char* name, double value, const char* unit, int decimals = 1) {
    std::printf("%s %.*f %s\n", name, decimals, value, unit);
    std::fflush(stdout);
}

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

std::vector<int> Column(fb::Database& db, const QString& sql) {
    std::vector<int> values;
    fb::Transaction tr(db);
    fb::Query q(tr);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next())
        values.push_back(q.field(0).asInteger());
    tr.commit();
    return values;
}

// A file of `lines` lines after its heading: every person's day from `first` on, person by
// person within a day, each with one of the event types in turn.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::vector<int>& persons,
                  const std::vector<int>& events, const QDate& first, int lines) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray bytes = "NR_OPER;DATA;ZDARZENIE;UWAGI\r\n";
    for (int i = 0; i < lines; ++i) {
        const int nr = persons[static_cast<size_t>(i) % persons.size()];
        const QDate day = first.addDays(i / static_cast<int>(persons.size()));
        const int event = events[static_cast<size_t>(i) % events.size()];
        bytes += kzm::ToWin1250(QStringLiteral("%1;%2;%3;żołnierz\r\n")
                                    .arg(nr)
                                    .arg(day.toString(QStringLiteral("dd.MM.yyyy")))
                                    .arg(event));
    }
    f.write(bytes);
    return path;
}

// Progress counting its calls, as the window's gauge would be fed.
class Count : public kzm::WorkProgress {
public:
    void progress(int, int) override { ++calls; }
    int calls = 0;
};

// Reads the file (100 000 lines) and applies its first day to every unit, twice: the first
// time the day has no plan yet, the second time the procedure adds nothing. `suffix` names the
// way to the database.
bool ReadAndApplyDay(kzm::Tdm& dm, kzm::PlanImport& import, const QString& file, const QDate& day,
                     const std::string& suffix) {
    const auto name = [&](const char* n) { return std::string(n) + suffix; };
    Count progress;
    QElapsedTimer t;
    t.start();
    const kzm::ImportRead r = import.read(file, progress);
    print(name("import_read_100000_lines").c_str(), ms(t), "ms", 0);
    print(name("import_read_progress_calls").c_str(), progress.calls, "calls", 0);
    bool ok = r.ok() && r.staged == 100000;

    std::vector<int> units;
    for (const kzm::StagedUnit& u : import.units(day))
        units.push_back(u.idjedn);
    t.restart();
    const kzm::ImportApplied a = import.apply(day, units);
    print(name("import_apply_day_5000_persons").c_str(), ms(t), "ms", 0);
    ok &= a.ok && a.rows >= 5000;
    t.restart();
    ok &= import.apply(day, units).ok;
    print(name("import_apply_day_again").c_str(), ms(t), "ms", 0);
    fb::Transaction tr(dm.IBBaza);
    t.restart();
    ok &= kzm::RunPlanProcedure(tr, {day, day}, false).ok;
    print(name("import_day_plan_procedure_alone").c_str(), ms(t), "ms", 0);
    import.release();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString path = qEnvironmentVariable("KZM_BENCH_DB");
    const QDate month(2025, 3, 1);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // Made here, or under the name given, where it is kept for the next runs.
        const QString keep = path;
        path = bench::CopyTemplate(dir, QStringLiteral("seeded.fdb"));
        if (path.isEmpty() || (!keep.isEmpty() && !QFile::copy(path, keep)))
            return 1;
        if (!keep.isEmpty())
            path = keep;
        // January and February: March has no plan yet.
        print("import_seed", bench::SeedPlans(path, 5000, 59), "s", 0);
    }
    const QString seeded = path;
    path = dir.filePath(QStringLiteral("import.fdb"));
    if (!QFile::copy(seeded, path))
        return 1;

    kzm::Session s;
    kzm::Tdm dm(s);
    if (!bench::Connect(s, dm, dir, path, QDate(2026, 12, 13)))
        return 1;
    const std::vector<int> persons =
        Column(dm.IBBaza, QStringLiteral("select NR_OPER from KZM_KART order by NR_OPER"));
    const std::vector<int> events =
        Column(dm.IBBaza, QStringLiteral("select ID from KZM_ZDARZ order by ID"));
    print("database_persons", static_cast<double>(persons.size()), "rows", 0);
    if (persons.size() < 5000 || events.empty())
        return 1;

    kzm::PlanImport import(dm);
    // 100 000 lines: twenty days of 5000 persons.
    const QString lines100k =
        WriteFile(dir, QStringLiteral("import_100k.txt"), persons, events, month, 100000);
    bool ok = ReadAndApplyDay(dm, import, lines100k, month, "");

    // The same through the test server on loopback, when there is one: one round trip a line.
    const QString host = qEnvironmentVariable("KZM_TEST_SERVER");
    const QString folder = qEnvironmentVariable("KZM_TEST_SERVER_DIR");
    if (!host.isEmpty() && !folder.isEmpty()) {
        const QString file =
            folder + QStringLiteral("/bench_import_%1.fdb").arg(QCoreApplication::applicationPid());
        if (QFile::copy(seeded, file)) {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther);
            {
                kzm::Session rs;
                kzm::Tdm rdm(rs);
                if (bench::Connect(rs, rdm, dir, host + u':' + file, QDate(2026, 12, 13))) {
                    rs.localServer = false;
                    kzm::PlanImport remote(rdm);
                    ok &= ReadAndApplyDay(rdm, remote, lines100k, month, "_server");
                }
            }
            QFile::remove(file);
        }
    }

    // A month: 155 000 lines read, then each day applied to every unit.
    const QString lines155k = WriteFile(dir, QStringLiteral("import_month.txt"), persons, events,
                                        month, 31 * static_cast<int>(persons.size()));
    {
        QElapsedTimer t;
        t.start();
        const kzm::ImportRead r = import.read(lines155k);
        const double read = ms(t);
        ok &= r.ok() && r.staged == 31 * static_cast<int>(persons.size());
        int rows = 0;
        for (const QDate& day : import.days()) {
            std::vector<int> units;
            for (const kzm::StagedUnit& u : import.units(day))
                units.push_back(u.idjedn);
            const kzm::ImportApplied a = import.apply(day, units);
            ok &= a.ok;
            rows += a.rows;
        }
        print("import_month_read", read, "ms", 0);
        print("import_month_read_and_applied", ms(t) / 1000, "s", 1);
        print("import_month_rows", rows, "rows", 0);
    }
    if (!ok)
        std::printf("import failed\n");
    return ok ? 0 : 1;
}
