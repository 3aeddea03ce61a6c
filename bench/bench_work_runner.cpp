// The long-work runner's own cost: work reporting its progress twenty million times, through the
// runner on a shown window with a real gauge and information label, against the same loop
// reporting to nobody; and how often the gauge was really moved. No database.

#include "core/Session.h"
#include "core/Work.h"
#include "db/Tdm.h"
#include "ui/AppContext.h"
#include "ui/FunctionWindow.h"
#include "ui/WindowHost.h"
#include "ui/WorkRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace {

// A host without the main window: the runner holds the window's top window off.
class Host : public kzm::WindowHost {
public:
    explicit Host(kzm::AppContext& ctx) : ctx_(ctx) {}
    kzm::AppContext& ctx() const override { return ctx_; }
    void SetChCaption(const QString&) override {}
    void RemChCaption() override {}
    void ClrChCaption() override {}
    void TakeKeys(QWidget*) override {}
    void GiveKeysBack(QWidget*) override {}
    void setKeptWindow(const QString&) override {}
    QString keptWindow() const override { return {}; }
    void setLamp(const QColor&) override {}

private:
    kzm::AppContext& ctx_;
};

// A real progress bar as the session's gauge, counting its moves.
class BarGauge : public kzm::ProgressGauge {
public:
    explicit BarGauge(QProgressBar* bar) : bar_(bar) {}
    void start(int maximum) override {
        bar_->setMaximum(maximum);
        bar_->setValue(0);
        ++moves;
    }
    void step() override { setPosition(bar_->value() + 1); }
    void setPosition(int position) override {
        bar_->setValue(position);
        ++moves;
    }
    void end() override {}
    int moves = 0;

private:
    QProgressBar* bar_;
};

constexpr int reports = 20000000;

// The work: some arithmetic between reports (about a second and a half of it in all).
double Work(kzm::WorkProgress& p) {
    double sum = 0;
    for (int i = 0; i < reports; ++i) {
        for (int k = 0; k < 32; ++k)
            sum += std::sqrt(static_cast<double>(i + k));
        p.progress(i + 1, reports);
        if ((i & 0xffff) == 0 && p.stopRequested())
            break;
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    kzm::Session s;
    s.InitConfig(home.path());

    QWidget status;
    auto* column = new QVBoxLayout(&status);
    auto* bar = new QProgressBar(&status);
    auto* label = new QLabel(&status);
    column->addWidget(label);
    column->addWidget(bar);
    status.show();
    BarGauge gauge(bar);
    s.RegisterGauge(&gauge);
    s.ui.showInfo = [label](const QString& t) { label->setText(t); };

    QElapsedTimer t;
    t.start();
    double bare = Work(kzm::NoProgress());
    const double bareMs = static_cast<double>(t.nsecsElapsed()) / 1e6;

    // A data module that is never connected: the runner does not touch the database.
    kzm::Tdm dm(s);
    kzm::AppContext ctx(s, dm);
    Host host(ctx);
    auto* w = new kzm::FunctionWindow(host, QStringLiteral("fmProba"), QStringLiteral("Próba"));
    w->show();
    t.restart();
    double run = 0;
    kzm::RunWork(*w, [&](kzm::WorkProgress& p) {
        p.step(QStringLiteral("Liczenie"));
        run = Work(p);
    });
    const double runMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    s.UnregisterGauge(&gauge);
    w->close();

    std::printf("work_bare_20M_reports %.1f ms\n", bareMs);
    std::printf("work_runner_20M_reports %.1f ms\n", runMs);
    std::printf("work_runner_per_report %.1f ns\n", (runMs - bareMs) * 1e6 / reports);
    std::printf("work_runner_gauge_moves %d (%.1f a second)\n", gauge.moves,
                gauge.moves / (runMs / 1000.0));
    return bare == run ? 0 : 1;
}
