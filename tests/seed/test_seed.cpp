// The generator of canteen databases on a small size: what it promises of the data it makes,
// and the same seed giving the same database.

#include "Seed.h"

#include "support/CatalogueDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kzm;

namespace {

class SeedTest : public testdb::CatalogueDbTest {
protected:
    // Nine days from Friday 24.01.2025 end on Saturday 01.02.2025 (24 + 8), which is the last day
    // the statistics loop in the first test walks; seed 7 is the one the determinism test repeats.
    static seed::Options small(std::uint64_t s = 7) {
        seed::Options o;
        o.persons = 60;
        o.units = 5;
        o.days = 9; // a weekend, and the end of January with its drinks settlement
        o.firstDay = QDate(2025, 1, 24);
        o.seed = s;
        return o;
    }

    // Each query passed here names its single result column `n`, to match the field name read; the
    // third argument is handed over as the fallback value.
    int number(const QString& sql) { return dm.ReadInteger("N", sql, -1); }

    // A digest of what the generator made: persons, plan rows with their event types and
    // corrections, and every reading.
    QString digest() {
        // Each part is "count/sum": per-row hashes are taken modulo 1000003 and then summed, so
        // the digest does not depend on the order rows come back in. The drinks settlement part
        // sums its STK column and hashes nothing.
        return dm.MQReadString(
            "D",
            "select (select count(*) || '/' || sum(mod(hash(nr_oper || nazwisko || nr_ident || "
            "idjedn || idstawka), 1000003)) from kzm_kart) || ' ' || (select count(*) || '/' || "
            "sum(mod(hash(nr_oper || data || idzdarz || coalesce(poprawka, 0) || idjedn), "
            "1000003)) from kzm_dane) || ' ' || (select count(*) || '/' || "
            "sum(mod(hash(nr_ident || data || czas || rdpos || wskw || skad), 1000003)) from "
            "kzm_rwp) || ' ' || (select count(*) || '/' || sum(stk) from kzm_rwoda) as d "
            "from rdb$database");
    }
};

// The run is checked three ways: by its progress steps, by the Seeder's own counts, and by direct
// queries over the tables it filled.
TEST_F(SeedTest, ASmallCanteenKeepsWhatTheGeneratorPromises) {
    QStringList steps;
    // The progress callback gets a step name and two integers; only the names are kept, in the
    // order they were reported.
    seed::Seeder seeder(dm.IBBaza, small(), [&](const QString& step, int, int) { steps << step; });
    seeder.Run();
    EXPECT_EQ(steps.first(), "Dane podstawowe");
    // One step is reported per seeded day, named with the day in dd.MM.yyyy; the first day is the
    // one checked.
    EXPECT_TRUE(steps.contains("Plan i odczyty 24.01.2025"));
    EXPECT_EQ(steps.last(), "Gotowe");

    const seed::Counts c = seeder.Count();
    EXPECT_EQ(c.units, 5);
    EXPECT_EQ(c.persons, 60);
    EXPECT_EQ(c.soldiers, seed::SoldierCount(60));
    // A person who moves to another unit during the year adds an assignment, so the assignments
    // outnumber the 60 persons.
    EXPECT_GT(c.assignments, c.persons) << "some move during the year";
    // There is one plan row per person per day: 60 × 9 = 540.
    EXPECT_EQ(c.planRows, 60 * 9);
    // Repeated readings and unknown cards push the readings past one per plan row.
    EXPECT_GT(c.readings, 60 * 9);
    // Soldiers below the civilian limit, civilians above it; cards plain and packed.
    EXPECT_EQ(number("select count(*) as n from kzm_kart where nr_oper >= 5000 and nr_oper < "
                     "5001"),
              0);
    // Both identifier lengths must occur, 9 and 10 characters.
    EXPECT_GT(number("select count(*) as n from kzm_kart where char_length(nr_ident) = 9"), 0);
    EXPECT_GT(number("select count(*) as n from kzm_kart where char_length(nr_ident) = 10"), 0);
    // Each of the five event codes must exist exactly once; the streamed code names the one that
    // fails.
    for (const char* code : {"P20", "P40", "P80", "P150", "BN"})
        EXPECT_EQ(number(QStringLiteral("select count(*) as n from kzm_zdarz where skrot='%1'")
                             .arg(QLatin1String(code))),
                  1)
            << code;

    // Every planned person has a unit and an event type on every day, but for a rare gap.
    EXPECT_EQ(number("select count(*) as n from kzm_dane where idjedn is null or idjedn <= 0"), 0);
    // Rows without an event type are allowed only rarely: at most 540 / 50 = 10 of them.
    EXPECT_LE(number("select count(*) as n from kzm_dane where idzdarz = 0"), 60 * 9 / 50);
    // Readings only on days with plan rows, with unknown cards, refused meals and repeats.
    EXPECT_EQ(number("select count(*) as n from kzm_rwp r where not exists (select 1 from "
                     "kzm_dane d where d.data = r.data)"),
              0);
    // A reading flagged wskw = 0 belongs to no known card.
    EXPECT_GT(number("select count(*) as n from kzm_rwp where wskw = 0"), 0) << "unknown cards";
    // Slot 2 readings joined to plan rows whose ob is 0 are lunches eaten without being planned.
    EXPECT_GT(number("select count(*) as n from kzm_rwp r join kzm_dane d on d.nr_ident = "
                     "r.nr_ident and d.data = r.data where r.rdpos = 2 and d.ob = 0"),
              0)
        << "lunches not planned";
    // Among known cards, one card read more than once in the same slot on the same day counts as a
    // repeat.
    EXPECT_GT(number("select count(*) as n from (select 1 as x from kzm_rwp where wskw = 1 "
                     "group by nr_ident, data, rdpos having count(*) > 1)"),
              0)
        << "repeats";
    // Nine days give nine dog-ration rows, one per day.
    EXPECT_EQ(number("select count(*) as n from kzm_psy"), 9) << "dog rations every day";
    // Each card numbered below 6000 gets one settlement row at the end of January.
    EXPECT_EQ(number("select count(*) as n from kzm_rwoda where data = '31.01.2025'"),
              number("select count(*) as n from kzm_kart where nr_oper < 6000"))
        << "the drinks settlement of January";

    // The day's statistics agree with the plan and the readings.
    for (QDate day(2025, 1, 24); day <= QDate(2025, 2, 1); day = day.addDays(1)) {
        // Failures inside the loop are labelled with the day they occurred on.
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // The procedure takes the day as a dd.MM.yyyy literal and leaves its one result row open
        // on IBQ; the fields are read from there.
        ASSERT_TRUE(dm.OpenQ(dm.IBQ, "execute procedure PKZM_INIT_STAT3('" +
                                         day.toString("dd.MM.yyyy") + "', 0)"));
        const QString d = "'" + day.toString("dd.MM.yyyy") + "'";
        // This sums a meal's 0/1 flag over the day's plan rows; the column name goes straight into
        // the SQL.
        const auto planned = [&](const char* meal) {
            return number(QStringLiteral("select sum(%1) as n from kzm_dane where data = ")
                              .arg(QLatin1String(meal)) +
                          d);
        };
        // Slots 1, 2 and 3 are compared with the sn, ob and ko columns in that order.
        const auto read = [&](int slot) {
            return number("select count(*) as n from kzm_rwp where data = " + d +
                          " and rdpos = " + QString::number(slot));
        };
        // The columns ending in 1 must match the planned totals, and those ending in 2 the counted
        // readings.
        EXPECT_EQ(dm.IBQ.fieldByName("S1").asInteger(), planned("sn"));
        EXPECT_EQ(dm.IBQ.fieldByName("O1").asInteger(), planned("ob"));
        EXPECT_EQ(dm.IBQ.fieldByName("K1").asInteger(), planned("ko"));
        EXPECT_EQ(dm.IBQ.fieldByName("S2").asInteger(), read(1));
        EXPECT_EQ(dm.IBQ.fieldByName("O2").asInteger(), read(2));
        EXPECT_EQ(dm.IBQ.fieldByName("K2").asInteger(), read(3));
        // The query is closed so the next day's procedure call can open IBQ again.
        dm.CloseQ(dm.IBQ);
    }
}

// A canteen seeded at 07:46 on its last day: the readings stop there, and the cards due at a
// moment of that day are the persons with that meal planned who have not eaten it yet.
TEST_F(SeedTest, TheReadingsStopAtTheMomentAndTheCardsDueAreThoseNotYetServed) {
    seed::Options o = small();
    // With the small options, last is 01.02.2025 and today is 31.01.2025, so one full planned day
    // still follows the moment.
    const QDate last = o.firstDay.addDays(o.days - 1);
    const QDate today = last.addDays(-1);
    // Seeding is cut at 31.01.2025 07:46.
    o.until = QDateTime(today, QTime(7, 46));
    seed::Seeder(dm.IBBaza, o).Run();

    const QString d = "'" + today.toString("dd.MM.yyyy") + "'";
    EXPECT_GT(number("select count(*) as n from kzm_rwp where rdpos = 1 and data = " + d), 0)
        << "breakfasts up to now";
    // On that day nothing may be read after 07:46, and nothing outside the breakfast slot.
    EXPECT_EQ(number("select count(*) as n from kzm_rwp where data = " + d +
                     " and (czas > '07:46' or rdpos > 1)"),
              0)
        << "nothing later today";
    // Readings also stop for the day after, even though it has plan rows.
    EXPECT_EQ(number("select count(*) as n from kzm_rwp where data > " + d), 0);
    // The plan rows of the last day are still written, one for each of the 60 persons.
    EXPECT_EQ(number("select count(*) as n from kzm_dane where data = '" +
                     last.toString("dd.MM.yyyy") + "'"),
              60)
        << "the plan goes on";
    // The day before the moment is read in full, down to the third slot.
    EXPECT_GT(number("select count(*) as n from kzm_rwp where rdpos = 3 and data = '" +
                     today.addDays(-1).toString("dd.MM.yyyy") + "'"),
              0)
        << "yesterday whole";

    // Each moment pairs a time of day with a plan meal column and its reading slot: 07:46 is
    // breakfast in slot 1, 11:00 is lunch in slot 2, and 15:00 is supper in slot 3.
    const struct {
        QTime time;
        const char* meal;
        int slot;
    } moments[] = {{QTime(7, 46), "sn", 1}, {QTime(11, 0), "ob", 2}, {QTime(15, 0), "ko", 3}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.meal);
        // The list returned holds card identifiers, compared with nr_ident below.
        const QStringList cards = seed::CardsDue(dm.IBBaza, QDateTime(today, m.time));
        // This covers plan rows of the day that have this meal flagged 1.
        const QString planned = QStringLiteral("from kzm_dane d where d.data = %1 and d.%2 = 1")
                                    .arg(d, QLatin1String(m.meal));
        // A plan row counts as served once its card has a reading of the same day in the slot.
        const QString served =
            QStringLiteral("exists (select 1 from kzm_rwp r where r.data = "
                           "d.data and r.nr_ident = d.nr_ident and r.rdpos = %1)")
                .arg(m.slot);
        // Only at 07:46 can any reading exist, so for lunch and supper every planned person is
        // still due.
        EXPECT_EQ(cards.size(), number("select count(*) as n " + planned + " and not " + served));
        EXPECT_GT(cards.size(), 0);
        // Only breakfast has readings before 07:46, so only it can have persons already served.
        if (m.slot == 1) {
            EXPECT_GT(number("select count(*) as n " + planned + " and " + served), 0)
                << "some ate already";
        }
        // Each card returned must be one of the planned, unserved rows, and must appear only once
        // among them.
        for (const QString& card : cards)
            EXPECT_EQ(number("select count(*) as n " + planned + " and not " + served +
                             " and d.nr_ident = '" + card + "'"),
                      1)
                << card.toStdString();
    }
}

// Seeding is run on a fresh copy twice with seed 7 and once with seed 8, and the digests are
// compared.
TEST_F(SeedTest, TheSameSeedGivesTheSameDatabase) {
    seed::Seeder(dm.IBBaza, small(7)).Run();
    const QString first = digest();

    // Again from the start, the readings through a second attachment.
    const auto again = [this](std::uint64_t seedValue) {
        // The main attachment is dropped before its file is deleted and replaced with a fresh copy
        // of the template.
        dm.IBBaza.disconnect();
        QFile::remove(s.dbPath);
        EXPECT_TRUE(QFile::copy(testdb::CatalogueTemplate(), s.dbPath));
        dm.BazaConnect();
        // The readings are written through this second attachment to the same file, while the rest
        // goes through the main one.
        fb::Database readings;
        readings.connect({s.dbPath, s.user, s.password});
        // No progress callback is passed this time.
        seed::Seeder(dm.IBBaza, small(seedValue), {}, &readings).Run();
        return digest();
    };
    // The same seed must reproduce every digest part; seed 8 must change at least one.
    EXPECT_EQ(again(7), first);
    EXPECT_NE(again(8), first);
}

} // namespace
