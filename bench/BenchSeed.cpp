/*
 * Opens the database file directly and runs kzm-seed's Seeder with 40 units, the given persons and
 * days and no readings. Returns the wall time in seconds, connect and disconnect included.
 */
#include "BenchSeed.h"

#include "Seed.h"
#include "fb/Database.h"
#include "support/TestDb.h"

#include <QElapsedTimer>

namespace bench {

double SeedPlans(const QString& path, int persons, int days) {
    QElapsedTimer t;
    t.start();
    fb::Database db;
    fb::ConnectParams params{path, testdb::user, testdb::password};
    params.pageBuffers = 200000; // as kzm-seed fills
    db.connect(params);
    kzm::seed::Options o;
    o.persons = persons;
    o.units = 40;
    o.days = days;
    o.readingsPerDay = 0;
    kzm::seed::Seeder(db, o).Run();
    db.disconnect();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace bench
