#pragma once
// The settlement's logic over a copy of the catalogue database with the small canteen of the
// plan's tests and its drinks.

#include "db/Tdmu.h"
#include "planning/support/Canteen.h"
#include "settlement/support/Drinks.h"
#include "support/CatalogueDb.h"
#include "support/DbRows.h"
#include "support/QtPrint.h"

#include <QStringList>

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

    planning::Canteen canteen;
    kzm::Tdmu dmu{dm};
};

} // namespace settle
