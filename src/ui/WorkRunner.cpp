/*
 * Runs long work synchronously on the UI thread while keeping the interface painted but closed to
 * input. A Run object is set up for the duration of one RunWork call. Its constructor disables the
 * host, installs an application-wide event filter and shows the busy cursor; its destructor undoes
 * each of these. The work reports its steps and progress through the Run, which is a WorkProgress.
 * The Run throttles screen updates to one every 100 ms. Each update processes pending events, and
 * the filter swallows input unless it goes to the stop control. A call made while a run is already
 * active reuses that run.
 */
#include "ui/WorkRunner.h"

#include "core/Session.h"
#include "ui/AppContext.h"
#include "ui/FunctionWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace kzm {

namespace {

// Between two showings of the progress.
constexpr int showEveryMs = 100;
// The slices a pause is cut into, the user interface repainting between them.
constexpr int pauseSliceMs = 20;

// Only these event types count as user input. Paint, timer and other events pass the filter, so
// the window still repaints while work runs.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// One run: the progress the work reports to, and the filter that keeps input away meanwhile.
class Run final : public QObject, public WorkProgress {
public:
    // The QPointer fields let the teardown skip any window, top window or focus widget destroyed
    // while the work ran.
    Run(FunctionWindow& window, bool stoppable) : window_(&window), s_(window.ctx().s) {
        AppContext& ctx = window.ctx();
        window.setWorking(true);
        focus_ = QApplication::focusWidget();
        if (ctx.work) {
            surface_ = ctx.work;
            // The stop callback only sets a flag. The work finds out through stopRequested or
            // pause, when it next calls them.
            surface_->beginWork(stoppable, [this] { stop_ = true; });
            stopControl_ = surface_->stopControl();
        } else {
            // Without a work surface, the window's own top-level window is disabled instead.
            top_ = window.window();
            top_->setEnabled(false);
        }
        // The filter is installed on the application, so it sees events for every widget,
        // including other top-level windows.
        qApp->installEventFilter(this);
        s_.CursorBusy();
    }

    ~Run() override {
        // The progress as it ended; input that came meanwhile is swallowed before the host takes
        // input again.
        show();
        qApp->removeEventFilter(this);
        // The gauge is ended only if a positive total was ever reported, matching the condition
        // under which show started it.
        if (ProgressGauge* gauge = s_.gauge(); gauge && total_ > 0)
            gauge->end();
        if (named_ && s_.ui.setInfoVisible)
            s_.ui.setInfoVisible(false);
        if (surface_)
            surface_->endWork();
        if (top_)
            top_->setEnabled(true);
        if (window_)
            window_->setWorking(false);
        if (focus_)
            focus_->setFocus();
        s_.CursorNormal();
    }

    bool stopped() const { return stop_; }

    // A new step name clears nameShown_, so the next update shows that name once.
    void step(const QString& name) override {
        name_ = name;
        named_ = true;
        nameShown_ = false;
        due();
    }
    void progress(int done, int total) override {
        done_ = done;
        total_ = total;
        due();
    }
    bool stopRequested() override {
        due();
        return stop_;
    }
    // For example, pause(50) sleeps about 20, 20 and 10 ms, updating the screen after each slice.
    // A stop click seen in an update ends the wait early and makes the call return false.
    bool pause(int milliseconds) override {
        QElapsedTimer clock;
        clock.start();
        while (!stop_ && clock.elapsed() < milliseconds) {
            QThread::msleep(static_cast<unsigned long>(
                std::clamp<qint64>(milliseconds - clock.elapsed(), 0, pauseSliceMs)));
            show();
        }
        return !stop_;
    }

protected:
    // Input events are swallowed unless they reach the stop control.
    bool eventFilter(QObject* target, QEvent* event) override {
        if (IsInput(event->type()))
            return !reachesStop(target);
        // The close button of the window system.
        if (event->type() == QEvent::Close && event->spontaneous())
            return true;
        return false;
    }

private:
    bool reachesStop(QObject* target) const {
        // Without a work surface there is no stop control, so all input is swallowed.
        if (!stopControl_)
            return false;
        auto* widget = qobject_cast<QWidget*>(target);
        return widget && (widget == stopControl_ || stopControl_->isAncestorOf(widget));
    }

    void due() {
        // The first call always updates the screen, because the clock has not started yet. After
        // that, updates come at most once every 100 ms.
        if (!clock_.isValid() || clock_.elapsed() >= showEveryMs)
            show();
    }

    void show() {
        // The clock restarts on every update, including forced ones from pause and the destructor,
        // so due counts from the latest update.
        clock_.start();
        if (named_ && !nameShown_ && s_.ui.showInfo) {
            s_.ui.showInfo(name_ + QStringLiteral("..."));
            if (s_.ui.setInfoVisible)
                s_.ui.setInfoVisible(true);
            nameShown_ = true;
        }
        if (ProgressGauge* gauge = s_.gauge(); gauge && total_ > 0) {
            // The gauge is restarted only when the total changes. Between restarts only its
            // position moves.
            if (total_ != shownTotal_) {
                gauge->start(total_);
                shownTotal_ = total_;
            }
            gauge->setPosition(done_);
        }
        // This is where repainting, and clicks on "Przerwij", are handled while the work runs.
        QCoreApplication::processEvents();
    }

    QPointer<FunctionWindow> window_;
    Session& s_;
    WorkSurface* surface_ = nullptr;
    QPointer<QWidget> stopControl_;
    QPointer<QWidget> top_;
    QPointer<QWidget> focus_;
    QElapsedTimer clock_;
    QString name_;
    bool named_ = false;
    bool nameShown_ = false;
    int done_ = 0;
    int total_ = 0;
    int shownTotal_ = 0;
    bool stop_ = false;
};

} // namespace

bool RunWork(FunctionWindow& window, const std::function<void(WorkProgress&)>& work,
             bool stoppable) {
    // Work started from within work is part of it.
    static Run* running = nullptr;
    // A nested call runs its work against the outer run. Its own stoppable flag is ignored, and it
    // returns the outer run's stop state.
    if (running) {
        work(*running);
        return running->stopped();
    }
    Run run(window, stoppable);
    running = &run;
    // Done is declared after run, so it is destroyed first. running is cleared before the
    // teardown, and also when the work throws.
    struct Done {
        ~Done() { running = nullptr; }
    } done;
    work(run);
    return run.stopped();
}

} // namespace kzm
