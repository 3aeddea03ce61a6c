// The settlement windows' logic at the size of a canteen, as the windows call it: the drinks
// settlement of a month already settled and of a new month (every person settled, the month's
// prices first), "Rozlicz" of every row, the cost analysis of a month opened from its counts,
// and a year of dog rations made and shown. The database is made by kzm-seed (5000 persons in 40
// units, January and February 2025 planned and settled, no readings); KZM_BENCH_DB names another
// made by it, copied first; KZM_BENCH_PERSONS makes a smaller one (the smoke run). Embedded.

#include "BenchDb.h"
#include "Seed.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "fb/Database.h"
#include "settlement/AnalizaList.h"
#include "settlement/PsyList.h"
#include "settlement/WodaList.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void print(const char* name, double value, const char* unit, int decimals = 1) {
    std::printf("%s %.*f %s\n", name, decimals, value, unit);
    std::fflush(stdout);
}

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Counts what the work tells its runner.
class Steps : public kzm::WorkProgress {
public:
    void progress(int, int) override { ++calls; }
    int calls = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    bool set = false;
    const int persons = qEnvironmentVariableIntValue("KZM_BENCH_PERSONS", &set);
    QString given = qEnvironmentVariable("KZM_BENCH_DB");
    const QString path = dir.path() + QStringLiteral("/settlement.fdb");
    if (!given.isEmpty() && QFileInfo::exists(given)) {
        if (!QFile::copy(given, path))
            return 1;
    } else {
        if (bench::CopyTemplate(dir, QStringLiteral("settlement.fdb")).isEmpty())
            return 1;
        QElapsedTimer t;
        t.start();
        fb::Database db;
        fb::ConnectParams params{path, testdb::user, testdb::password};
        params.pageBuffers = 200000;
        db.connect(params);
        kzm::seed::Options o;
        o.persons = set ? std::max(10, persons) : 5000;
        o.units = set ? 4 : 40;
        o.days = 59; // January and February 2025
        o.readingsPerDay = 0;
        kzm::seed::Seeder(db, o).Run();
        db.disconnect();
        print("settlement_seed", ms(t) / 1000, "s", 0);
    }

    kzm::Session s;
    kzm::Tdm dm{s};
    if (!bench::Connect(s, dm, dir, path, QDate(2025, 3, 10)))
        return 1;
    kzm::Tdmu dmu{dm};
    const QDate february(2025, 2, 28);
    const int people =
        bench::Count(dm.IBBaza, "select count(*) from KZM_KART where NR_OPER < 6000");
    print("settlement_persons", people, "persons", 0);
    bool ok = true;

    // The drinks settlement: February opened as settled, then as a new month.
    kzm::WodaList woda(dm, dmu);
    woda.setDate(february);
    ok &= bench::Measure(
        "woda_open_settled_month", 5, [] {}, [&] { return woda.openData().ok(); });
    Steps steps;
    ok &= bench::Measure(
        "woda_open_new_month", 3,
        [&] {
            woda.close();
            bench::Timed(dm.IBBaza, "delete from KZM_RWODA where DATA='28.02.2025'");
        },
        [&] {
            woda.setDate(february);
            return woda.openData(steps).ok() &&
                   bench::Count(dm.IBBaza, "select count(*) from KZM_RWODA where "
                                           "DATA='28.02.2025'") == people;
        });
    ok &= steps.calls > 0;
    ok &= bench::Measure(
        "woda_rozlicz_every_row", 3, [&] { woda.marks().markAll(woda.query()); },
        [&] { return woda.settle().ok(); });

    // The cost analysis of February opened from its counts.
    kzm::AnalizaList analiza(dm, dmu);
    ok &= bench::Measure(
        "analiza_open_new_month", 3,
        [&] {
            analiza.close();
            bench::Timed(dm.IBBaza, "delete from KZM_ANALIZA where DATA='28.02.2025'");
        },
        [&] { return analiza.openMonth(2, 2025).ok() && analiza.hasRows(); });
    ok &= bench::Measure(
        "analiza_open_month", 5, [] {}, [&] { return analiza.openMonth(2, 2025).ok(); });

    // A year of dog rations: made the first time, then shown.
    kzm::PsyList psy(dm);
    psy.setPeriod({QDate(2025, 1, 1), QDate(2025, 12, 31)});
    QElapsedTimer t;
    t.start();
    ok &= psy.refresh().isEmpty();
    print("psy_make_year", ms(t), "ms");
    ok &= bench::Measure(
        "psy_open_year", 5, [] {},
        [&] {
            if (!psy.refresh().isEmpty())
                return false;
            psy.query().fetchAll();
            return psy.query().fetchedRows() == 365;
        });
    if (!ok)
        std::printf("settlement_windows_failed 1 flag\n");
    return ok ? 0 : 1;
}
