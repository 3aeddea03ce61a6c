/*
 * Print and export buttons for a work window. Each button keeps the callback the window gave it
 * and calls it again on every click. A print click asks the window for a page model under the busy
 * cursor and passes any model it gets to the report preview. An export click asks for an open
 * query and a file name. It then writes the rows inside RunWork, either through the CSV writer or
 * through the workbook writer. A WorkGauge relays the workbook writer's gauge calls to the run's
 * progress.
 */
#include "ui/OutputBar.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/FormKit.h"
#include "ui/FunctionWindow.h"
#include "ui/TfmPodglad.h"
#include "ui/WorkRunner.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>

namespace kzm {

namespace {

// The main window's gauge as the workbook writer moves it, shown by the work's runner.
class WorkGauge : public ProgressGauge {
public:
    // The progress is held by reference, so a WorkGauge must not outlive the run that owns the
    // WorkProgress.
    explicit WorkGauge(WorkProgress& progress) : progress_(progress) {}
    // Restarts the count at zero for a new maximum, so the run sees (0, maximum) before any row is
    // written.
    void start(int maximum) override {
        total_ = maximum;
        setPosition(0);
    }
    // One more row done. For example, after start(200) and three steps, the run sees (3, 200).
    void step() override { setPosition(done_ + 1); }
    void setPosition(int position) override {
        done_ = position;
        progress_.progress(done_, total_);
    }
    // Nothing to do here; the run's own teardown ends the main window's gauge when a total was
    // ever reported.
    void end() override {}

private:
    WorkProgress& progress_;
    int total_ = 0;
    int done_ = 0;
};

} // namespace

// The bar starts with only an empty, margin-free row. Buttons join it from left to right in the
// order addPrint and addExport are called.
OutputBar::OutputBar(FunctionWindow& window, QWidget* parent) : QWidget(parent), window_(window) {
    setObjectName(QStringLiteral("pnWydruk"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
}

QPushButton* OutputBar::addPrint(const QString& caption, const QString& name, MakeReport make) {
    QPushButton* b = MakeButton(caption, name, this);
    // The callback is moved into the connection, so the button owns it for as long as it lives and
    // every click builds a fresh report.
    connect(b, &QPushButton::clicked, this, [this, make = std::move(make)] { print(make); });
    layout()->addWidget(b);
    return b;
}

QPushButton* OutputBar::addExport(const QString& caption, const QString& name, Export how) {
    QPushButton* b = MakeButton(caption, name, this);
    // The export description is moved into the connection, so its query, file name and heading are
    // all asked for again on each click.
    connect(b, &QPushButton::clicked, this, [this, how = std::move(how)] { exportRows(how); });
    layout()->addWidget(b);
    return b;
}

void OutputBar::print(const MakeReport& make) {
    std::optional<report::PageModel> model;
    {
        // The busy cursor covers only the building of the model. It is restored before the modal
        // preview opens.
        BusyCursor busy(window_.ctx().s);
        model = make();
    }
    // An empty optional means the window chose not to print and has already said why, so nothing
    // is shown.
    if (model)
        PokazRaport(window_.ctx(), std::move(*model), &window_);
}

int OutputBar::exportRows(const Export& how) {
    // A missing callback is treated like a missing query or an empty name.
    fb::Query* q = how.rows ? how.rows() : nullptr;
    const QString file = how.fileName ? how.fileName() : QString();
    // Nothing runs and 0 is returned when there is no query, the query is closed or has no rows,
    // or the file name is empty.
    if (!q || !q->isOpen() || q->isEmpty() || file.isEmpty())
        return 0;
    AppContext& ctx = window_.ctx();
    int rows = 0;
    bool written = true;
    RunWork(window_, [&](WorkProgress& progress) {
        if (how.format == Format::Csv) {
            rows = Tdmu::WriteQueryCSV(*q, file);
            // The CSV writer's row count doubles as its result: 0 rows counts as a failed write.
            written = rows > 0;
            return;
        }
        WorkGauge gauge(progress);
        try {
            // The query is rewound to its first row so the workbook gets every row, not just those
            // after the current position.
            q->first();
            ctx.dm.ExportXls(*q, file, &gauge, false, how.heading ? how.heading() : QString());
            // The number of rows the query has fetched is taken as the number of rows written.
            rows = q->fetchedRows();
        } catch (const std::exception&) {
            written = false;
        }
    });
    // The failure message appears only after RunWork returns, when the host takes input again.
    if (!written)
        ctx.s.ShowMessage(QStringLiteral("Nie można zapisać pliku ") +
                          QDir::toNativeSeparators(file));
    // A failed write gives 0, even if some rows were counted.
    return written ? rows : 0;
}

} // namespace kzm
