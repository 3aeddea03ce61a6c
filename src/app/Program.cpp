/*
 * Connects the main window's function buttons to their windows, starts an unattended registration
 * station, and ends the program in order, on request or on a termination signal. EndProgram logs
 * its reason once and hands over to CloseWhenStopped, which asks a running registration to stop
 * and checks again every 50 ms until it has; only then does it close the main window and leave the
 * event loop. On Unix, EndOnSignals routes SIGTERM, SIGINT and SIGHUP through a socket pair: the
 * handler only writes the signal's number, and a notifier owned by the main window reads it inside
 * the event loop and calls EndProgram. The pair is made once per process; the handlers are
 * installed again on every call.
 */
#include "app/Program.h"

#include "app/TfmMain.h"
#include "core/Session.h"
#include "lists/forms/TfmWykazy.h"
#include "maintenance/forms/TfmFun.h"
#include "planning/forms/TfmDane.h"
#include "printouts/forms/TfmRap.h"
#include "terminals/forms/TfmParam.h"
#include "terminals/forms/TfmTQ200.h"
#include "ui/AppContext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kzm {

namespace {

// How often the program's end looks whether the registration run has stopped.
constexpr int stopPollMs = 50;

// Closes the main window, which writes "Koniec", and ends the event loop, once the registration
// run has stopped.
void CloseWhenStopped(TfmMain& main) {
    // The window exists only once the Rejestrator slot has been opened, so a program that never
    // opened it closes at once.
    auto* w = qobject_cast<TfmTQ200*>(main.functionWindow(FunctionSlot::Rejestrator));
    if (w && w->running()) {
        w->run().stopSoon();
        // stopSoon may finish at once; when the run still goes on, the reading in hand is not cut
        // off.
        if (w->running()) {
            // The check is repeated from a timer rather than a loop, so the event loop keeps
            // serving the line meanwhile. Binding the timer to main drops the retry if main is
            // destroyed first.
            QTimer::singleShot(stopPollMs, &main, [&main] { CloseWhenStopped(main); });
            return;
        }
    }
    // Closing goes through TfmMain::closeEvent, which writes "Koniec" once no registration runs.
    main.close();
    QCoreApplication::exit(0);
}

// A hub behind a button of the main window; a closed hub leaves the focus on that button.
template <class Hub> void SetHub(TfmMain& main, FunctionSlot slot) {
    // Each call of the factory looks up the slot's button again, so the focus goes back to the
    // button that opened this particular hub.
    main.setFactory(slot, [slot](TfmMain& m) {
        auto* w = new Hub(m);
        QPushButton* button = m.button(slot);
        // The button is the connection's context, so the connection ends when the button is
        // destroyed.
        QObject::connect(w, &HubWindow::closed, button, [button] { button->setFocus(); });
        return w;
    });
}

} // namespace

void SetFunctionWindows(TfmMain& main) {
    SetHub<TfmDane>(main, FunctionSlot::Dane);
    SetHub<TfmWykazy>(main, FunctionSlot::Wykazy);
    main.setFactory(FunctionSlot::Wydruki, [](TfmMain& m) { return new TfmRap(m); });
    main.setFactory(FunctionSlot::Funkcje, [](TfmMain& m) { return new TfmFun(m); });
    main.setFactory(FunctionSlot::Parametry, [](TfmMain& m) { return new TfmParam(m); });
    main.setFactory(FunctionSlot::Rejestrator, [](TfmMain& m) { return new TfmTQ200(m); });
}

TfmTQ200* StartRegistrationStation(TfmMain& main) {
    // Set before the window is opened, so that mayReplaceWindows asks no question of a window that
    // is still open.
    main.unattended = true;
    main.OpenFunction(FunctionSlot::Rejestrator);
    auto* w = qobject_cast<TfmTQ200*>(main.functionWindow(FunctionSlot::Rejestrator));
    if (!w)
        return nullptr;
    // The run is marked unattended before it starts, so the start already takes it into account.
    w->run().unattended = true;
    w->run().startStation();
    return w;
}

void EndProgram(TfmMain& main, const QString& why) {
    // A second request, such as a repeated signal, only returns. The reason is therefore logged
    // once and only one polling chain runs.
    if (main.ending)
        return;
    main.ending = true;
    main.ctx().s.WriteHist(why);
    CloseWhenStopped(main);
}

#ifdef Q_OS_UNIX

namespace {

// The signals' way into the event loop: the handler writes the signal's number, the loop reads it.
int signalPipe[2] = {-1, -1};
// A QPointer becomes null when the main window deletes its child notifier, so EndOnSignals can
// tell that it must make a new one.
QPointer<QSocketNotifier> signalNotifier;

// A write is the handler's only work. The signal number fits in one byte (SIGTERM, SIGINT and
// SIGHUP are small). Because the write end is non-blocking, a full buffer drops the byte instead
// of stalling the handler.
void OnEndSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Gives the log a readable name for the three handled signals and the bare number for any other.
QString SignalName(int number) {
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(number);
    }
}

} // namespace

void EndOnSignals(TfmMain& main) {
    // The pair is made on the first call only; later calls reuse it.
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
            return;
        // Close-on-exec keeps child processes from inheriting either end.
        for (const int fd : signalPipe)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // The handler never waits.
        ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
    }
    // The notifier is made again when it is gone or belongs to another main window. The old one is
    // deleted first, so two notifiers never read the same socket.
    if (!signalNotifier || signalNotifier->parent() != &main) {
        delete signalNotifier;
        signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &main);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &main, [&main] {
            char number = 0;
            // Reads one byte for each activation. Each byte written by the handler leads to one
            // EndProgram call, and every call after the first returns at once.
            if (::read(signalPipe[0], &number, 1) == 1)
                EndProgram(main, QStringLiteral("Sygnał ") + SignalName(number) +
                                     QStringLiteral(": koniec pracy programu"));
        });
    }
    // The handlers are installed on every call; this is what lets the call after login replace any
    // handlers the database library put back.
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

#else

// Without Unix signals there is nothing to route, and the program ends only through its windows.
void EndOnSignals(TfmMain&) {}

#endif

} // namespace kzm
