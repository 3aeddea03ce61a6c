/*
 * Registers card readings from the active terminals. Each timer cycle asks every terminal in turn
 * how many readings it holds, fetches them one at a time, stores each through the registration
 * procedure, acknowledges it and may show the outcome on the terminal's display. Progress goes to
 * a RegistrationObserver (history, lamp, counts, current terminal) and to the Session's history.
 * busy_ marks a start or a cycle in progress; a click or stop that arrives meanwhile is held in
 * pendingClick_ or stopRequest_ and taken afterwards. A lost database connection pauses the cycle
 * until reconnectDatabase succeeds, and a failed line is closed and tried again after lineRetryMs.
 */
#include "terminals/RegistrationRun.h"

#include "core/Session.h"
#include "core/Win1250.h"
#include "db/Params.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "terminals/Registration.h"
#include "terminals/TerminalLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopedValueRollback>

#include <algorithm>
#include <memory>
#include <utility>

namespace kzm {

namespace {

// The form name that each SetErrContext call passes.
const QString form = QStringLiteral("fmTQ200");

const QString readingError = QStringLiteral("Wystąpił błąd przy odczycie danych");

// The day's readings answered with an issue, by the meal stored with each: a known card whose
// plan row of the day grants that meal, as the registration procedure decides (breakfast for 1,
// lunch for 2, supper for any other).
const QString issuedSql =
    QStringLiteral("select R.RDPOS, count(*) as N from KZM_RWP R "
                   "where R.DATA = :PDATA and R.WSKW = 1 and exists (select 1 from KZM_DANE D "
                   "where D.NR_OPER = R.NR_OPER and D.DATA = R.DATA "
                   "and (case R.RDPOS when 1 then D.SN when 2 then D.OB else D.KO end) = 1) "
                   "group by R.RDPOS");

// The count column of a stored meal: breakfast, lunch, and supper for any other.
size_t MealColumn(int rdpos) {
    // Rows 1 and 2 give columns 0 and 1. Any other value, for example 3 or 0, gives column 2
    // (supper).
    return rdpos == 1 ? 0 : rdpos == 2 ? 1 : 2;
}

// The stored reply played instead of the terminals.
const QString simulationFile = QStringLiteral("BezRCP.dat");

// The bytes of a reply as hexadecimal pairs, for the history table.
QString Hex(const QByteArray& raw) {
    // For example, the bytes 0x41 0x0D become "41 0d".
    return QString::fromLatin1(raw.toHex(' '));
}

// The reply up to and including its first CR, as a terminal sends it.
QByteArray UpToCr(const QByteArray& raw) {
    // Without a CR the whole reply is kept; with one, first(end + 1) keeps the CR itself.
    const qsizetype end = raw.indexOf(Ctl::CR);
    return end < 0 ? raw : raw.first(end + 1);
}

} // namespace

// trProc_ and qProc_ serve only Statystyka's counting queries. The timer's timeout runs one cycle.
RegistrationRun::RegistrationRun(Session& s, Tdm& dm, const GlobalParams& params,
                                 RegistrationObserver& observer, WorkstationEnv env)
    : s_(s), dm_(dm), params_(params), observer_(observer), env_(std::move(env)),
      trProc_(dm.IBBaza), qProc_(trProc_) {
    timer_.setInterval(timerInterval);
    connect(&timer_, &QTimer::timeout, this, &RegistrationRun::cycle);
}

// The timer is stopped before the ports close, so no cycle can start on closing ports. The query
// is closed before its transaction is rolled back.
RegistrationRun::~RegistrationRun() {
    timer_.stop();
    closePorts();
    qProc_.close();
    trProc_.rollbackQuietly();
}

bool RegistrationRun::simulation() const {
    // The file is checked on every call, so creating or removing it changes the mode between
    // cycles.
    return env_.fileExists(simulationFile);
}

void RegistrationRun::loadTerminals() {
    if (dm_.OpenQTmp(QStringLiteral("select * from KZM_ComDef where aktywny=1"))) {
        for (; !dm_.QTmp.eof(); dm_.QTmp.next()) {
            auto col = [&](const char* name) {
                return dm_.QTmp.fieldByName(QString::fromLatin1(name)).asInteger();
            };
            // The query already selects aktywny=1. Definitions without a positive port are skipped
            // as well.
            if (col("AKTYWNY") != 1 || col("PORT") <= 0)
                continue;
            Terminal t;
            t.rec = ComRecordFromDefinition(
                dm_.QTmp.fieldByName(QStringLiteral("NAZWA")).asString(), col("TQ700") == 1,
                col("NUMSCAN"), col("NUMINST"), col("RS485") == 1, col("ALARM"), col("BASE_ALARM"));
            // A terminal starts with a reply limit of 50 ms. takeRecords doubles it after a silent
            // reply, and startRun sets it back to 50.
            t.rec.replyLimitMs = 50;
            t.portNumber = col("PORT");
            t.port =
                std::make_unique<SerialPort>(s_.ini, col("PORT"), col("SPEED"), PortUse::Terminal);
            terminals_.push_back(std::move(t));
        }
    }
    dm_.CloseQTmp();
    // The first terminal becomes current, so that indexing by current_ has a valid target.
    if (!terminals_.empty())
        makeCurrent(0);
}

void RegistrationRun::makeCurrent(int index) {
    // An index out of range leaves the current terminal as it was.
    if (index < 0 || index >= static_cast<int>(terminals_.size()))
        return;
    current_ = index;
    observer_.currentChanged(index);
}

void RegistrationRun::close() {
    timer_.stop();
    closePorts();
    terminals_.clear();
    current_ = -1;
}

void RegistrationRun::closePorts() {
    for (Terminal& t : terminals_)
        if (t.port)
            t.port->ClosePort();
}

// Stopping also clears dbLost_ and the state text, so a later start does not begin by waiting for
// the database.
void RegistrationRun::setRunning(bool on) {
    running_ = on;
    if (!on) {
        dbLost_ = false;
        observer_.stateChanged(QString());
    }
    observer_.lampChanged(on ? RunLamp::On : RunLamp::Off);
    observer_.runningChanged(on);
}

// Only the flag changes and ports stay open. The next cycle sees running() false and stops the
// timer.
void RegistrationRun::interrupt() {
    running_ = false;
    observer_.runningChanged(false);
}

// A pending click is dropped. During a cycle the stop is deferred through stopRequest_, which
// PetlaOdczytow and takeRecords check.
void RegistrationRun::stopSoon() {
    pendingClick_ = false;
    if (busy_)
        stopRequest_ = true;
    else if (running_)
        stopRun();
}

// With terminals, this starts the run unless it is already running. Without any, it retries the
// load every lineRetryMs and calls itself again until a terminal appears.
void RegistrationRun::startStation() {
    if (!terminals_.empty()) {
        awaitingTerminals_ = false;
        if (!running())
            click();
        return;
    }
    const QString none = QStringLiteral("Brak aktywnych urządzeń");
    // std::exchange returns the previous flag, so the message is written only once while waiting
    // for terminals.
    if (!std::exchange(awaitingTerminals_, true)) {
        s_.WriteHist(none);
        addHistory(none);
    }
    QTimer::singleShot(lineRetryMs, this, [this] {
        loadTerminals();
        if (!terminals_.empty())
            observer_.terminalsChanged();
        startStation();
    });
}

void RegistrationRun::addHistory(const QString& line) {
    observer_.historyAdded(line);
}

// A failure is reported only when its text differs from this terminal's last one, so a line
// failing every cycle writes one line. Successful steps clear lastFailure.
void RegistrationRun::addHistoryOnce(Terminal& t, const QString& line) {
    if (t.lastFailure == line)
        return;
    t.lastFailure = line;
    addHistory(line);
    s_.WriteHist(line);
}

// ---- start and stop

void RegistrationRun::click() {
    // A click while a cycle runs is taken when the cycle ends; a second one takes it back.
    if (busy_) {
        // Two clicks during one cycle cancel each other.
        pendingClick_ = !pendingClick_;
        return;
    }
    startStop();
}

void RegistrationRun::startStop() {
    s_.SetErrContext(form, QStringLiteral("BtnRun"), QString());
    if (running())
        stopRun();
    else
        startRun();
}

void RegistrationRun::startRun() {
    // busy_ covers the whole start, so clicks during it are queued. The day's counts are loaded
    // before any port opens. In simulation no port is opened and the run simply starts.
    observer_.historyCleared();
    bool on = false;
    {
        const QScopedValueRollback busy(busy_, true);
        Statystyka(env_.today());
        if (simulation()) {
            on = true;
        } else {
            for (int i = 0; i < static_cast<int>(terminals_.size()); ++i) {
                // connectTerminal and TestConnection work on terminals_[current_], so the terminal
                // is made current first.
                makeCurrent(i);
                Terminal& t = terminals_[static_cast<size_t>(i)];
                t.lastFailure.clear();
                t.gate.reset();
                t.rec.replyLimitMs = 50;
                t.rec.replyDelayMs = pace.replyDelayMs;
                // If this terminal fails now, Odczyt tries it again only after lineRetryMs.
                t.retryAtMs = nowMs() + lineRetryMs;
                // connectTerminal comes first in the expression, so every terminal is tried even
                // after another has connected. The run starts if any of them connects.
                on = connectTerminal(t) || on;
                observer_.idle();
            }
        }
    }
    if (on) {
        setRunning(true);
        timer_.start();
    }
    observer_.runningChanged(running_);
    // A click that arrived during the start is taken now, which stops the run again.
    if (std::exchange(pendingClick_, false))
        startStop();
}

void RegistrationRun::stopRun() {
    stopRequest_ = false;
    for (Terminal& t : terminals_) {
        t.port->ClosePort();
        addHistory(QStringLiteral("Rozłączenie z ") + t.rec.name);
    }
    timer_.stop();
    setRunning(false);
}

bool RegistrationRun::connectTerminal(Terminal& t) {
    if (!t.port->OpenPort()) {
        addHistoryOnce(t, QStringLiteral("Brak połączenia z ") + t.rec.name + QStringLiteral(" (") +
                              t.port->lastError().reason() + ')');
        return false;
    }
    // A port that opens is still tested by asking for status. A silent terminal counts as not
    // connected.
    if (!TestConnection()) {
        // A port error is named; a terminal that is silent is not.
        addHistoryOnce(
            t, QStringLiteral("Brak połączenia z ") + t.rec.name +
                   (testError_ ? QStringLiteral(" (") + testError_->message() + ')' : QString()));
        return false;
    }
    // Only a port failure while clearing the display counts. Other kinds of result still connect
    // the terminal.
    const LinkResult cleared = ClearDisplay(*t.port, t.rec, ProcessEventsHook());
    if (cleared.kind == LinkResult::Kind::PortFailure) {
        lineFailed(t, cleared.error);
        return false;
    }
    t.lastFailure.clear();
    t.gate.reset();
    addHistory(QStringLiteral("Połączenie z ") + t.port->name());
    return true;
}

bool RegistrationRun::TestConnection() {
    // When Test.dat exists, every terminal passes the test.
    if (env_.fileExists(QStringLiteral("Test.dat")))
        return true;
    Terminal& t = terminals_[static_cast<size_t>(current_)];
    testError_.reset();
    const LinkResult asked = AskStatus(*t.port, t.rec);
    bool ok = asked.ok();
    if (ok) {
        Delay(pace.testDelayMs, ProcessEventsHook());
        const ReplyResult reply = ReceiveReply(*t.port, t.rec, ProcessEventsHook());
        if (reply.kind == ReplyResult::Kind::PortFailure)
            testError_ = reply.error;
        // The test needs some reply bytes. A silent terminal fails and leaves testError_ empty, so
        // its message names no error.
        ok = reply.kind != ReplyResult::Kind::PortFailure && !reply.raw.isEmpty();
    } else {
        testError_ = asked.error;
    }
    if (!ok)
        t.port->ClosePort();
    observer_.idle();
    return ok;
}

void RegistrationRun::lineFailed(Terminal& t, const std::optional<PortError>& error) {
    t.port->ClosePort();
    t.retryAtMs = nowMs() + lineRetryMs;
    // Uses the error passed in, or else the port's last error.
    const PortError e = error.value_or(t.port->lastError());
    addHistoryOnce(t, t.port->name() + QStringLiteral("  ") + e.message());
    s_.WriteHist(e.detail);
}

// ---- the database

void RegistrationRun::loseDatabase(const QString& why) {
    // Each failure is logged and pushes the next attempt back by databaseRetryMs. Only the first
    // failure of a stretch is announced.
    s_.WriteHist(why);
    dbRetryAtMs_ = nowMs() + databaseRetryMs;
    if (dbLost_)
        return;
    dbLost_ = true;
    addHistory(QStringLiteral("Utracono połączenie z bazą danych"));
    observer_.stateChanged(QStringLiteral("Oczekiwanie na połączenie z bazą danych"));
    observer_.lampChanged(RunLamp::Waiting);
    // The message box is shown only when the station is not marked unattended.
    if (!unattended)
        s_.ShowMessage(
            QStringLiteral("Utracono połączenie z bazą danych\rOdczyty czekają w czytnikach, "
                           "praca będzie wznowiona po przywróceniu połączenia"));
}

// Reconnection is attempted at most once per databaseRetryMs, and a failed attempt is only logged.
bool RegistrationRun::reconnectDatabase() {
    if (nowMs() < dbRetryAtMs_)
        return false;
    dbRetryAtMs_ = nowMs() + databaseRetryMs;
    Tdm& dm = dm_;
    try {
        dm.IBBaza.connect(fb::ConnectParams(dm.IBBaza.params()));
        dm.CurrConnection();
    } catch (const std::exception& e) {
        s_.WriteHist(QString::fromUtf8(e.what()));
        return false;
    }
    dbLost_ = false;
    observer_.stateChanged(QString());
    observer_.lampChanged(RunLamp::On);
    addHistory(QStringLiteral("Przywrócono połączenie z bazą danych"));
    return true;
}

// A lost connection turns into waiting. Other database errors are rethrown when attended, or
// logged and shown as their first line when unattended.
void RegistrationRun::refreshCounts() {
    try {
        Statystyka(QDate());
    } catch (const fb::Error& e) {
        if (ConnectionLost(e)) {
            loseDatabase(e.text());
            return;
        }
        if (!unattended)
            throw;
        s_.WriteHist(e.text());
        addHistory(e.text().section('\n', 0, 0));
    }
}

// ---- the cycle

void RegistrationRun::cycle() {
    if (!running()) {
        timer_.stop();
        return;
    }
    // The timer stops for the length of the cycle, so a long cycle is never re-entered. It
    // restarts afterwards only if the run is still on.
    timer_.stop();
    {
        const QScopedValueRollback busy(busy_, true);
        // While the database is lost, a cycle only tries to reconnect and the readings wait in the
        // terminals.
        if (!dbLost_ || reconnectDatabase())
            PetlaOdczytow();
    }
    // Without a port in use the run has nothing to wait for: simulation mode ends here.
    if (simulation() && running())
        setRunning(false);
    if (running())
        timer_.start();
    if (std::exchange(pendingClick_, false))
        startStop();
}

void RegistrationRun::PetlaOdczytow() {
    s_.SetErrContext(form, QStringLiteral("PetlaOdczytow"), QString());
    // The loop ends as soon as the database is lost during one terminal's turn.
    for (int i = 0; i < static_cast<int>(terminals_.size()) && !dbLost_; ++i) {
        makeCurrent(i);
        Odczyt();
        // The request comes from stopSoon or from readingFailed.
        if (stopRequest_) {
            stopRequest_ = false;
            stopRun();
            return;
        }
    }
}

void RegistrationRun::Odczyt() {
    s_.SetErrContext(form, QStringLiteral("Odczyt"), QString());
    Terminal& t = terminals_[static_cast<size_t>(current_)];
    // fetching_ turns simulation off, so fetchWaiting always reads the real port.
    const bool sim = simulation() && !fetching_;
    if (!sim && !t.port->connected()) {
        // A line that failed, or a terminal that did not answer, is tried again now and then.
        if (nowMs() < t.retryAtMs)
            return;
        t.retryAtMs = nowMs() + lineRetryMs;
        if (!connectTerminal(t))
            return;
    }
    QElapsedTimer turn;
    turn.start();
    const auto repaint = ProcessEventsHook();
    int n = 0;
    if (!sim) {
        // Status is asked, waited for pace.statusDelayMs, then read. A port failure at either end
        // closes the line.
        const LinkResult asked = onLine([&] { return AskStatus(*t.port, t.rec); });
        if (!asked.ok()) {
            lineFailed(t, asked.error);
            return;
        }
        onLine([&] {
            Delay(pace.statusDelayMs, repaint);
            return 0;
        });
        observer_.idle();
        const ReplyResult reply = onLine([&] { return ReceiveReply(*t.port, t.rec, repaint); });
        if (reply.kind == ReplyResult::Kind::PortFailure) {
            lineFailed(t, reply.error);
            return;
        }
        ParseReply(rek_, reply.text, ReplyLayout::Status, t.rec.tq700);
        // n is the number of readings the terminal reports it holds.
        n = ReplyInt(rek_.storedCount);
    } else {
        rek_.ClearReplyFields();
        // In simulation a turn takes one record from the file.
        n = 1;
    }

    // readingFailed sets skipCounts_ when the user chooses to stop, and the counts are then not
    // refreshed.
    skipCounts_ = false;
    takeRecords(t, n, sim);
    if (!skipCounts_ && !dbLost_) {
        observer_.idle();
        refreshCounts();
    }
    times_.turnNs += turn.nsecsElapsed();
    observer_.idle();
}

// Fetches once, outside a run. It refuses while running, during a cycle or without a current
// terminal, and opens and closes the port itself. fetchError_ keeps the reason an opening failed.
bool RegistrationRun::fetchWaiting() {
    fetchError_.reset();
    if (running_ || busy_ || current_ < 0)
        return false;
    Terminal& t = terminals_[static_cast<size_t>(current_)];
    if (!t.port->OpenPort()) {
        fetchError_ = t.port->lastError();
        return false;
    }
    bool lineOk = false;
    {
        const QScopedValueRollback busy(busy_, true);
        const QScopedValueRollback fetching(fetching_, true);
        t.gate.reset();
        t.rec.replyDelayMs = pace.replyDelayMs;
        Odczyt();
        // A failed line closes the port; a stop asked for after a failed reading ends the fetch.
        lineOk = t.port->connected() && !dbLost_;
        // A stop asked for during the fetch has nothing left to stop.
        stopRequest_ = false;
    }
    // A lost database is not waited for: the readings left stay in the terminal.
    if (std::exchange(dbLost_, false)) {
        observer_.stateChanged(QString());
        observer_.lampChanged(RunLamp::Off);
    }
    t.port->ClosePort();
    // Clicks made during the fetch are dropped, not taken afterwards.
    pendingClick_ = false;
    return lineOk;
}

void RegistrationRun::takeRecords(Terminal& t, int n, bool sim) {
    const auto repaint = ProcessEventsHook();
    // The loop is bounded by the reported count, and it stops early when taking() fails or a stop
    // is requested.
    for (int i = 0; i < n && taking() && !stopRequest_; ++i) {
        if (sim) {
            const QByteArray raw = ToWin1250(env_.readFile(simulationFile));
            ParseReply(rek_, raw, ReplyLayout::Record, t.rec.tq700);
            // Only a file record of the Reading form is stored. Other forms are passed over.
            if (RecordReplyForm(UpToCr(raw), false, env_.today()) == RecordForm::Reading &&
                !takeReading(i, n, raw, sim))
                return;
            continue;
        }
        const LinkResult asked = onLine([&] { return AskRecord(*t.port, t.rec); });
        if (!asked.ok()) {
            lineFailed(t, asked.error);
            return;
        }
        if (!taking())
            return;
        const ReplyResult reply = onLine([&] { return ReceiveReply(*t.port, t.rec, repaint); });
        if (reply.kind == ReplyResult::Kind::PortFailure) {
            lineFailed(t, reply.error);
            return;
        }
        // Nothing at all within the limit: the terminal may answer late, give it longer.
        if (reply.raw.isEmpty())
            t.rec.replyLimitMs = std::min(t.rec.replyLimitMs * 2, maxReplyLimitMs);
        ParseReply(rek_, reply.text, ReplyLayout::Record, t.rec.tq700);
        // The gate decides from the reply text, the RS485 setting and today's date whether to
        // store the record, skip it, ask again or give it up.
        switch (t.gate.judge(reply.text, t.rec.rs485, env_.today())) {
        case RecordGate::Verdict::Retry:
            return; // offered again in the next cycle
        // A record judged malformed malformedLimit times is acknowledged so the terminal drops it.
        // Its bytes are logged in hex.
        case RecordGate::Verdict::GiveUp: {
            if (!acknowledge(t))
                return;
            const QString line = t.port->name() + QStringLiteral("  Odczyt uszkodzony ") +
                                 QString::number(RecordGate::malformedLimit) +
                                 QStringLiteral(" razy, usunięty z czytnika ") + t.rec.name;
            s_.WriteHistDB(line + QStringLiteral(": ") + Hex(reply.raw), ReplyDetail(reply.raw));
            s_.WriteHist(line + QStringLiteral(": ") + Hex(reply.raw));
            addHistory(line);
            break;
        }
        // A skipped record is acknowledged without being stored.
        case RecordGate::Verdict::Skip:
            if (logReadings)
                s_.WriteHistDB(SkippedLogLine(i, n, rek_), ReplyDetail(reply.raw));
            if (!acknowledge(t))
                return;
            // An empty record may mean an empty memory, whatever the count said: the rest
            // waits for the next cycle.
            if (rek_.cardNumber.trimmed().isEmpty())
                return;
            break;
        case RecordGate::Verdict::Store:
            if (!takeReading(i, n, reply.raw, sim))
                return;
            break;
        }
    }
}

// Only a port failure counts as a failed acknowledgement. Any other result is taken as sent.
bool RegistrationRun::acknowledge(Terminal& t) {
    const LinkResult sent =
        onLine([&] { return SendCommand(*t.port, t.rec, AckCommand(), ProcessEventsHook()); });
    if (sent.kind != LinkResult::Kind::PortFailure)
        return true;
    lineFailed(t, sent.error);
    return false;
}

// Returns false to end the record loop: on a failed store, when taking() fails, on a failed
// acknowledgement, or when the display cannot be reached.
bool RegistrationRun::takeReading(int i, int n, const QByteArray& raw, bool sim) {
    Session& s = s_;
    Terminal& t = terminals_[static_cast<size_t>(current_)];
    const QString portName = t.port->name();
    QString line;
    ReadingOutcome outcome;
    try {
        // The year is needed first, because ReadingTimeOf builds the date from it.
        rek_.year = QString::number(ReadingYear(env_.today(), rek_.month.toInt()));
        s.SetErrContext(form, QStringLiteral("Odczyt"), QStringLiteral("Przed zapisem"));
        rek_.readingTime = ReadingTimeOf(rek_);
        // The history text is built before the store, so that readingFailed can name the card and
        // time.
        line = portName + QStringLiteral("  Karta ") + rek_.cardNumber + QStringLiteral(" data ") +
               rek_.readingTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        DeriveReadingFields(rek_, portName, params_);
        outcome = ZapiszOdczyt();
    } catch (const std::exception& e) {
        readingFailed(e, line);
        return false;
    }
    if (!taking())
        return false; // stored, not acknowledged: the terminal offers it again
    if (!sim && !acknowledge(t))
        return false; // the same: stored once however often it comes
    t.lastFailure.clear();
    // n is the count the terminal reported when its turn began.
    const Announcement a = Announce(outcome, n, params_);
    observer_.historyTrimmed(historyLimit);
    bool lineOk = true;
    if (a.shown && !sim) {
        const LinkResult shown =
            a.alarm ? onLine([&] { return ShowAlarm(*t.port, t.rec, a.text, ProcessEventsHook()); })
                    : onLine([&] { return ShowText(*t.port, t.rec, a.text); });
        // A display failure closes the line. The reading has already been stored and acknowledged,
        // and it is still logged and counted.
        if (shown.kind == LinkResult::Kind::PortFailure) {
            lineFailed(t, shown.error);
            lineOk = false;
        }
    }
    if (logReadings)
        s.WriteHistDB(ReadingLogLine(i, n, rek_, a.text), ReplyDetail(raw));
    addHistory(line + ' ' + a.text);
    countIssued(rek_, outcome);
    observer_.idle();
    ++times_.readings;
    return lineOk;
}

// A lost connection turns into waiting. Otherwise an unattended station logs the failure once per
// terminal, and an attended one asks whether to stop; yes requests the stop and skips the counts.
void RegistrationRun::readingFailed(const std::exception& e, const QString& historyText) {
    Session& s = s_;
    const auto* db = dynamic_cast<const fb::Error*>(&e);
    if (db && ConnectionLost(*db)) {
        loseDatabase(db->text());
        return;
    }
    s.WriteHist(QString::fromUtf8(e.what()));
    if (unattended) {
        addHistoryOnce(terminals_[static_cast<size_t>(current_)],
                       historyText + QStringLiteral("  ") + readingError);
        return;
    }
    if (observer_.askStop(readingError + QStringLiteral("\rCzy przerwać pracę?"))) {
        stopRequest_ = true;
        skipCounts_ = true;
    }
}

// The issue counter moves only for issued readings of the day the counts are for, so the display
// keeps up without a query.
void RegistrationRun::countIssued(const TRekReceive& rek, const ReadingOutcome& outcome) {
    if (rek.readingTime.date() != counts_.day || !outcome.issued())
        return;
    ++counts_.issued[MealColumn(rek.mealSlot)];
    observer_.countsChanged(counts_);
}

ReadingOutcome RegistrationRun::ZapiszOdczyt() {
    s_.SetErrContext(form, QStringLiteral("ZapiszOdczyt"), QString());
    // The statement's answer is read from its "ret" field and parsed into code, repeat count and
    // person.
    const QString ret = dm_.MQReadString(QStringLiteral("ret"), ZapiszOdczytStatement(rek_));
    const ReadingOutcome outcome = ParseOutcome(ret);
    rek_.recordFlag = outcome.code;
    rek_.repeatCount = outcome.repeatCount;
    rek_.person = outcome.person;
    return outcome;
}

// Errors are logged and nothing else happens, so missing counts do not stop the window from
// opening.
void RegistrationRun::openingCounts() {
    try {
        Statystyka(QDate());
    } catch (const fb::Error& e) {
        s_.WriteHist(e.text());
    }
}

// An invalid date means today. The planned counts come from the procedure's S1, O1 and K1 fields,
// and the issued counts from issuedSql.
void RegistrationRun::Statystyka(const QDate& date) {
    s_.SetErrContext(form, QStringLiteral("Statystyka"), QString());
    const QDate day = date.isValid() ? date : env_.today();
    qProc_.setSql(QStringLiteral("execute procedure PKZM_INIT_STAT3(:PDATA, :PP)"));
    qProc_.setParam(QStringLiteral("PDATA"), day);
    qProc_.setParam(QStringLiteral("PP"), 0);
    qProc_.execSql();
    const char* plannedCols[] = {"S1", "O1", "K1"};
    DayCounts counts;
    counts.day = day;
    for (size_t c = 0; c < 3; ++c)
        counts.planned[c] = qProc_.fieldByName(QString::fromLatin1(plannedCols[c])).asInteger();
    qProc_.close();
    qProc_.setSql(issuedSql);
    qProc_.setParam(QStringLiteral("PDATA"), day);
    for (qProc_.open(); !qProc_.eof(); qProc_.next())
        counts.issued[MealColumn(qProc_.field(0).asInteger())] += qProc_.field(1).asInteger();
    qProc_.close();
    // The counting transaction is committed so that it does not stay open between calls.
    if (trProc_.inTransaction())
        trProc_.commit();
    // The counts are replaced as a whole only after both queries succeed. An exception leaves the
    // previous counts in place.
    counts_ = counts;
    observer_.countsChanged(counts_);
}

} // namespace kzm
