// The registration viewer on the database kzm-seed makes (its path in KZM_BENCH_DB, as
// bench/run.sh passes it): a day and a month of readings shown in a viewer just opened (counted
// by the server, the first screenful fetched), and a month narrowed to a unit and to a meal.
// Nothing is changed.

#include "BenchDb.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "terminals/ReadingsView.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main() {
    bench::GivenConnection given;
    if (const int status = given.open())
        return status;
    kzm::Tdm& dm = given.dm;
    const QDate last = dm.ReadDate("D", "select max(DATA) as D from KZM_RWP");
    if (!last.isValid()) {
        std::fprintf(stderr, "Brak odczytów w bazie\n");
        return 1;
    }
    const int unit =
        dm.ReadInteger("ID", "select first 1 ID from KZM_JEDNOSTKI order by NUMER", -1);
    const kzm::Period day{last, last};
    const kzm::Period month{QDate(last.year(), last.month(), 1), last};
    const struct {
        const char* name;
        kzm::ReadingsFilter filter;
    } runs[] = {{"viewer_day", {day, -1, 0, false}},
                {"viewer_month", {month, -1, 0, false}},
                {"viewer_month_unit", {month, unit, 0, false}},
                {"viewer_month_lunch", {month, -1, 2, false}}};
    kzm::ReadingsView(dm).show(runs[0].filter); // the cache warmed
    for (const auto& r : runs) {
        // A window just opened: no reading to find again.
        kzm::ReadingsView view(dm);
        QElapsedTimer t;
        t.start();
        const int rows = view.show(r.filter);
        view.query().fetchMore(50); // the first screenful
        std::printf("%s %.0f ms\n%s_rows %d rows\n%s_fetched %d rows\n", r.name,
                    t.nsecsElapsed() / 1e6, r.name, rows, r.name, view.query().fetchedRows());
        std::fflush(stdout);
    }
    return 0;
}
