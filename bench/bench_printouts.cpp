// The printouts on the database kzm-seed makes (its path in KZM_BENCH_DB, as bench/run.sh
// passes it): each report's preparation for the seeded period's last whole month (report 06 for
// its year), the payout computation of report 02 for all units, the PDF of that month's payout
// lists, and the report window's way from "Wykonaj" to its first page drawn (preparation,
// layout and the first page painted). The baseline, measured in the same run, is one grouped
// pass over the month's plan rows. Each figure is the median of three runs, as a run on these
// machines may take a third longer than the next. Nothing of the database is changed.

#include "BenchDb.h"
#include "core/Session.h"
#include "core/Work.h"
#include "db/Tdm.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "printouts/Layouts.h"
#include "printouts/Payouts.h"
#include "printouts/ReportData.h"
#include "report/Printing.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using namespace kzm::printouts;

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

constexpr int Runs = 3;

void print(const QString& name, double value, const char* unit) {
    std::printf("%s %.0f %s\n", name.toUtf8().constData(), value, unit);
    std::fflush(stdout);
}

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
    // The last whole month of the seeded plan.
    const QDate lastDay = dm.ReadDate("D", "select max(DATA) as D from KZM_DANE");
    QDate month(lastDay.year(), lastDay.month(), 1);
    if (month.addMonths(1).addDays(-1) != lastDay)
        month = month.addMonths(-1);
    const kzm::Period period{month, month.addMonths(1).addDays(-1)};
    const QString range =
        QStringLiteral("'%1' and '%2'")
            .arg(period.od.toString("dd.MM.yyyy"), period.dd.toString("dd.MM.yyyy"));

    // The baseline: one grouped pass over the month's plan rows (after one that warms the cache).
    const QString grouped = "select D.IDJEDN, D.NR_OPER, count(*), sum(D.STAWKA) from KZM_DANE D "
                            "where D.DATA between " +
                            range + " and D.IDZDARZ <> 0 group by 1, 2";
    bench::Timed(dm.IBBaza, grouped);
    std::vector<double> passes;
    for (int run = 0; run < Runs; ++run)
        passes.push_back(bench::Timed(dm.IBBaza, grouped));
    const double pass = bench::Percentile(passes, 0.5);
    print("month_grouped_pass", pass, "ms");

    ReportOptions o = DefaultOptions(period.dd, period.dd);
    o.unit = -1;
    o.range = period;
    o.corrections = period;
    o.month = period.od.month();
    o.year = o.wholeYear = period.od.year();
    o.day = period.od.addDays(14);
    o.stateOn = period.dd;
    for (int report = 1; report <= ReportCount; ++report) {
        o.report = report;
        const QString name = QStringLiteral("rp%1").arg(report, 2, 10, QLatin1Char('0'));
        std::vector<double> prepared, firstPage;
        int rows = 0;
        kzm::report::PageModel pages;
        for (int run = 0; run < Runs; ++run) {
            QElapsedTimer t;
            t.start();
            const PreparedReport r = PrepareReport(dm, o, kzm::NoProgress());
            prepared.push_back(ms(t));
            rows = int(r.rows.size());
            // From "Wykonaj" to the first page: preparation, layout and the first page drawn.
            pages = LayOut(r);
            QImage image(1240, 1754, QImage::Format_RGB32);
            image.fill(Qt::white);
            if (pages.pageCount() > 0) {
                QPainter painter(&image);
                kzm::report::PaintPage(painter, pages.pages.front(), 150);
            }
            firstPage.push_back(ms(t));
        }
        const double took = bench::Percentile(prepared, 0.5);
        print(name + "_prepare", took, "ms");
        std::printf("%s_prepare_rows %d rows\n%s_prepare_vs_pass %.1f x\n",
                    name.toUtf8().constData(), rows, name.toUtf8().constData(), took / pass);
        print(name + "_first_page", bench::Percentile(firstPage, 0.5), "ms");
        if (report == Rp02Wyplaty) {
            QElapsedTimer t;
            t.start();
            const bool written = kzm::report::WritePdf(pages, out.filePath("rp02.pdf"));
            print("rp02_pdf_all_units", written ? ms(t) + took : -1, "ms");
            std::printf("rp02_pdf_pages %d pages\n", pages.pageCount());
        }
    }
    // The payout computation alone, in a transaction that is rolled back.
    std::vector<double> computed;
    int payoutRows = 0;
    for (int run = 0; run < Runs; ++run) {
        fb::Transaction tr(dm.IBBaza);
        QElapsedTimer t;
        t.start();
        payoutRows = ComputePayouts(tr, period, -1);
        computed.push_back(ms(t));
        tr.rollback();
    }
    print("rp02_payout_computation", bench::Percentile(computed, 0.5), "ms");
    std::printf("rp02_payout_rows %d rows\n", payoutRows);
    return 0;
}
