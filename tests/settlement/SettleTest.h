#pragma once
// The settlement's logic over a copy of the catalogue database with the small canteen of the
// plan's tests and its drinks.

#include "db/Tdmu.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include "planning/support/Canteen.h"
#include "settlement/support/Drinks.h"
#include "support/CatalogueDb.h"
#include "support/DbRows.h"
#include "support/QtPrint.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <thread>

namespace settle {

class SettleTest : public testdb::CatalogueDbTest {
protected:
    void SetUp() override {
        CatalogueDbTest::SetUp();
        if (HasFatalFailure())
            return;
        canteen = planning::SeedCanteen(dm);
        SeedDrinks(dm);
    }
    void Exec(const QString& sql) { testdb::Exec(dm, sql); }
    QStringList Rows(const QString& sql) { return testdb::Rows(dm, sql); }
    // The log lines written since the test began.
    QStringList Log() const {
        QStringList lines;
        for (const QString& line : log().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        return lines;
    }

    // Another workstation in the middle of the same work: on an attachment of its own it holds
    // the lock row of the name and has run the statements, not yet committed. Then `run` starts
    // here meanwhile, and the other workstation commits a little later; `run` is awaited.
    void MeanwhileAnotherWorkstation(const char* lock, const QStringList& statements,
                                     const std::function<void()>& run) {
        fb::Database other;
        ASSERT_NO_THROW(other.connect({s.dbPath, s.user, s.password}));
        fb::Transaction tr(other);
        tr.start();
        tr.executeImmediate(QStringLiteral("update or insert into PARAMETRY (LOKALIZACJA, SEKCJA, "
                                           "NAZWA, PINTEGER) values ('GLOBAL', 'BLOKADY', '%1', 1) "
                                           "matching (LOKALIZACJA, SEKCJA, NAZWA)")
                                .arg(QLatin1String(lock)));
        for (const QString& sql : statements)
            tr.executeImmediate(sql);
        std::thread here(run);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tr.commit();
        here.join();
    }

    planning::Canteen canteen;
    kzm::Tdmu dmu{dm};
};

} // namespace settle
