// The state export on the database kzm-seed makes (its path in KZM_BENCH_DB, as bench/run.sh
// passes it): the persons of every unit on the middle day of the seeded plan into a workbook,
// with the gauge stepped for each row, and the same persons as the printed list's pages.
// Nothing of the database is changed.

#include "BenchDb.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "fb/Query.h"
#include "printouts/StateExport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A gauge that counts its steps.
class CountingGauge : public kzm::ProgressGauge {
public:
    void start(int maximum) override { maximum_ = maximum; }
    void step() override { ++steps_; }
    void setPosition(int position) override { steps_ = position; }
    void end() override {}
    int steps() const { return steps_; }
    int maximum() const { return maximum_; }

private:
    int maximum_ = 0;
    int steps_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::GivenConnection given;
    if (const int status = given.open())
        return status;
    kzm::Tdm& dm = given.dm;
    QTemporaryDir out;
    const QDate first = dm.ReadDate("D", "select min(OD_KIEDY) as D from KZM_PRZYDZIAL");
    const QDate last = dm.ReadDate("D", "select max(DATA) as D from KZM_DANE");
    kzm::printouts::ExportChoice choice;
    choice.day = first.isValid() && last.isValid() ? first.addDays(first.daysTo(last) / 2)
                                                   : QDate::currentDate();
    choice.order = " order by NazwaJedn,nazwisko";

    const QString file = out.filePath("Stan.xls");
    CountingGauge gauge;
    QElapsedTimer t;
    t.start();
    const int rows = kzm::printouts::ExportStateWorkbook(
        dm, choice, file, kzm::printouts::ExportTitle(choice.day), &gauge);
    std::printf("state_export_workbook %.0f ms\nstate_export_rows %d rows\n"
                "state_export_gauge_steps %d of %d\nstate_export_file %lld kB\n",
                t.nsecsElapsed() / 1e6, rows, gauge.steps(), gauge.maximum(),
                QFileInfo(file).size() / 1024);
    std::fflush(stdout);

    t.start();
    int pages = 0;
    kzm::printouts::RunStateExport(dm, choice, [&](fb::Query& q) {
        kzm::report::QuerySource source(q);
        pages = kzm::printouts::StateListPrintout(source, choice.columns,
                                                  kzm::printouts::ExportTitle(choice.day))
                    .pageCount();
    });
    std::printf("state_export_printed_list %.0f ms\nstate_export_pages %d pages\n",
                t.nsecsElapsed() / 1e6, pages);
    return 0;
}
