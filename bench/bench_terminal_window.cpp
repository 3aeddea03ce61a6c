// The registration run of the real terminal window, drawn offscreen, against simulated
// terminals on a pseudo-terminal: a backlog of 200 readings on one terminal, and on two
// addressed terminals of one RS-485 line. The loop's own cost per reading (the database call,
// parsing and the screen) is measured against the protocol's fixed waits.

#include "BenchDb.h"
#include "BenchMain.h"

#include "app/TfmMain.h"
#include "core/Session.h"
#include "db/Params.h"
#include "db/Tdm.h"
#include "fb/Database.h"
#include "terminals/forms/TfmTQ200.h"
#include "tqsim/SimLine.h"
#include "ui/AppContext.h"
#include "ui/KzmApplication.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

using kzm::tqsim::Model;
using kzm::tqsim::Reading;
using kzm::tqsim::SimLine;

// The whole backlog of a scenario, divided evenly among its terminals. One RS-232 terminal gets
// 200 readings; each of two RS-485 terminals gets 100. Either way the loop waits for 200
// acknowledgements.
constexpr int backlog = 200;

// name prefixes every printed figure. rs485 chooses the line kind and the terminal model (TQ700 on
// RS-485, TQ200 otherwise). Each entry of addresses becomes one simulated terminal and one
// definition row.
struct Scenario {
    const char* name;
    bool rs485;
    std::vector<int> addresses;
};

// One scenario: the definitions, the line with its backlog, the run until every reading is
// acknowledged; prints the figures.
void Run(kzm::AppContext& ctx, kzm::TfmMain& main, const QTemporaryDir& dir,
         const QStringList& cards, const Scenario& sc) {
    // The definitions and readings of the previous scenario are deleted first, so the second run
    // finds only its own terminals and stores into an empty KZM_RWP.
    kzm::Tdm& dm = ctx.dm;
    dm.RunSQL(QStringLiteral("delete from KZM_COMDEF"));
    dm.RunSQL(QStringLiteral("delete from KZM_RWP"));
    SimLine line(sc.rs485);
    for (size_t t = 0; t < sc.addresses.size(); ++t) {
        const int address = sc.addresses[t];
        line.addTerminal(sc.rs485 ? Model::TQ700 : Model::TQ200, address);
        // Each terminal is defined on port 3 with its address as NUMSCAN. The scenario's line kind
        // sets both RS485 and TQ700 to 1 or both to 0.
        dm.RunSQL(QStringLiteral("insert into KZM_COMDEF (PORT, SPEED, NAZWA, AKTYWNY, NUMSCAN, "
                                 "RS485, TQ700, ALARM, BASE_ALARM, NUMINST) values (3, 9600, "
                                 "'Czytnik %1', 1, %1, %2, %2, 5, 32, 0)")
                      .arg(address)
                      .arg(sc.rs485 ? 1 : 0));
    }
    const int perTerminal = backlog / static_cast<int>(sc.addresses.size());
    const QDateTime start(QDate::currentDate(), QTime(12, 0));
    for (size_t t = 0; t < sc.addresses.size(); ++t)
        for (int i = 0; i < perTerminal; ++i) {
            Reading r;
            // Cards continue across terminals: terminal 1's first reading uses card perTerminal.
            // With 400 cards and 200 readings no card repeats; the modulo wraps only when fewer
            // cards were read.
            r.card = cards[(static_cast<int>(t) * perTerminal + i) % cards.size()];
            // The readings are one second apart from noon, inside the 11:00–15:00 lunch hours that
            // main sets.
            r.time = start.addSecs(i);
            line.addReading(static_cast<int>(t), r);
        }
    const QString link = dir.path() + QStringLiteral("/com3");
    // Port 3's entry in the ini points at the simulated line's link in the temporary directory, so
    // the window opens the pseudo-terminal as COM3.
    ctx.s.ini.writeString(QStringLiteral("Porty"), QStringLiteral("COM3"), link);
    QString error;
    // When the line cannot start, the scenario prints only the error and none of its figures.
    if (!line.start(link, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return;
    }

    main.OpenFunction(kzm::FunctionSlot::Rejestrator);
    auto* w = qobject_cast<kzm::TfmTQ200*>(main.functionWindow(kzm::FunctionSlot::Rejestrator));
    if (!w)
        return;
    // The first click starts the run. The window's own timer is stopped at once, so only the loop
    // below drives turns and the measured time holds no idle timer waits.
    w->btnRunClick();
    w->timer().stop();
    auto acknowledged = [&] {
        int n = 0;
        for (int t = 0; t < line.terminalCount(); ++t)
            n += line.state(t).acknowledged;
        return n;
    };
    QElapsedTimer clock;
    clock.start();
    // At most 20 turns. The loop also ends once every reading is acknowledged or the run has
    // stopped.
    for (int cycle = 0; cycle < 20 && acknowledged() < backlog && w->running(); ++cycle) {
        w->TimerTimer();
        w->timer().stop();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const auto& times = w->times();
    const int readings = times.readings;
    std::printf("window_%s_readings %d readings\n", sc.name, readings);
    // This rate uses the loop's wall-clock time, the protocol's waits included.
    std::printf("window_%s_readings_per_second %.2f readings/s\n", sc.name, readings / seconds);
    if (readings > 0) {
        // turnNs minus lineNs is the loop's own cost. For example, 12 ms of turn and 11.5 ms on
        // the line per reading give 0.500 ms outside the waits, a share of 0.0417.
        std::printf("window_%s_turn_per_reading %.2f ms\n", sc.name, times.turnNs / 1e6 / readings);
        std::printf("window_%s_outside_waits_per_reading %.3f ms\n", sc.name,
                    (times.turnNs - times.lineNs) / 1e6 / readings);
        std::printf("window_%s_outside_waits_share %.4f ratio\n", sc.name,
                    static_cast<double>(times.turnNs - times.lineNs) / times.turnNs);
    }
    // The second click stops the run. Posted deferred deletions are then delivered, so the next
    // scenario's OpenFunction does not meet the old window half-deleted.
    w->btnRunClick();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv) {
    // Drawing offscreen lets the real window run without a display; a platform that is already set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kzm::KzmApplication app(argc, argv);
    QTemporaryDir dir;
    kzm::Session s;
    s.InitConfig(dir.path(), QDate::currentDate(), dir.path());
    s.ui.showMessage = [](const QString& m) {
        std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    };
    // Persons are seeded through a direct connection that closes at the end of the block, before
    // the data module connects to the same file.
    s.dbPath = bench::CopyTemplate(dir, QStringLiteral("BazaOxle.GDB"));
    s.localServer = true;
    {
        fb::Database db;
        db.connect({s.dbPath, QStringLiteral("SYSDBA"), QStringLiteral("pantrykey")});
        bench::SeedPersons(db, bench::PersonsToSeed());
    }
    kzm::Tdm dm(s);
    dm.BazaConnect();
    if (s.connectionStatus != kzm::Status::connected)
        return 1;
    // Cards of digits, as the terminals read them.
    dm.RunSQL(QStringLiteral("update KZM_KART set NR_IDENT = lpad(NR_OPER, 10, '0')"));
    QStringList cards;
    // These 400 cards, in NR_OPER order, supply the simulated readings.
    dm.OpenQ(dm.IBQ, QStringLiteral("select first 400 NR_IDENT from KZM_KART order by NR_OPER"));
    for (; !dm.IBQ.eof(); dm.IBQ.next())
        cards << dm.IBQ.field(0).asString();
    dm.CloseQ(dm.IBQ);

    bench::MainWindow window(s, dm);
    if (!window.start())
        return 1;
    kzm::AppContext& ctx = window.ctx;
    kzm::TfmMain& main = window.main;
    kzm::ParamStore store(dm);
    // The lunch hours go both to the stored parameters and to the context's loaded copy, which
    // Start had already filled from the database.
    store.WriteParT(QStringLiteral("OBIAD_OD"), QTime(11, 0));
    store.WriteParT(QStringLiteral("OBIAD_DO"), QTime(15, 0));
    ctx.params.OBIAD_OD = QTime(11, 0);
    ctx.params.OBIAD_DO = QTime(15, 0);
    // The Rejestrator slot must have a factory, or OpenFunction does nothing and Run finds no
    // window.
    main.setFactory(kzm::FunctionSlot::Rejestrator,
                    [](kzm::TfmMain& m) { return new kzm::TfmTQ200(m); });

    // The scenarios run in turn in one main window: RS-232 first, then RS-485.
    Run(ctx, main, dir, cards, {"rs232_one_terminal", false, {1}});
    Run(ctx, main, dir, cards, {"rs485_two_terminals", true, {1, 2}});
    return 0;
}
