/*
 * Carries out the service panel's commands on the registration run's current terminal: status and
 * clock readouts, setting the clock, showing a text or alarm, a raw command, reading one record
 * with an optional store and acknowledgement, clearing the memory, the working mode and a card
 * range. Most commands begin with open(), which reports a port that will not open in the history
 * and a message. They then go through request(), which sends, waits and reads the reply, or
 * send(), which closes the port after the command. The free functions above the commands build the
 * Polish lines the panels show. The record read last is kept in record_ for showRecord and
 * acknowledgeRecord, and gate_ judges records of the terminal in gateOf_ only.
 */
#include "terminals/ServiceCommands.h"

#include "core/Session.h"
#include "core/Text.h"
#include "core/Win1250.h"
#include "db/Params.h"
#include "db/Tdm.h"
#include "terminals/RecordGate.h"
#include "terminals/Registration.h"
#include "terminals/RegistrationRun.h"
#include "terminals/TerminalLink.h"

namespace kzm {

namespace {

QString FromBytes(QByteArrayView bytes) {
    return FromWin1250(bytes.data(), bytes.size());
}

// Only one trailing CR is dropped: "ab\r" gives "ab", "ab\r\r" gives "ab\r".
QByteArrayView WithoutCr(QByteArrayView bytes) {
    return bytes.endsWith(Ctl::CR) ? bytes.chopped(1) : bytes;
}

// "W czytniku jest 5 odczytów, które nie zostały pobrane.", in the number's grammatical form.
QString WaitingSentence(int n) {
    const QString count = QString::number(n);
    if (n == 1)
        return QStringLiteral("W czytniku jest 1 odczyt, który nie został pobrany.");
    // Polish plural: 1 takes "odczyt", numbers ending in 2 to 4 take "odczyty" except 12 to 14,
    // and the rest take "odczytów". For example 22 gives "są 22 odczyty", while 12, 21 and 0 give
    // "jest … odczytów"; a negative n has a negative remainder and also ends here.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return QStringLiteral("W czytniku są ") + count +
               QStringLiteral(" odczyty, które nie zostały pobrane.");
    return QStringLiteral("W czytniku jest ") + count +
           QStringLiteral(" odczytów, które nie zostały pobrane.");
}

const QString noAnswer = QStringLiteral("Brak odczytu");

// The unconfirmed command's note in the receive panel.
QString Confirmation(const LinkResult& sent) {
    // Only an Unconfirmed result adds the note; every other kind adds nothing.
    return sent.kind == LinkResult::Kind::Unconfirmed ? QStringLiteral(" (czytnik nie potwierdził)")
                                                      : QString();
}

} // namespace

// ---- what the panels show

QStringList StatusLines(const TRekReceive& rek) {
    // Modes "0" and "2" count as private entries; any other value, an empty one included, shows
    // "Służbowe". The same goes for the direction: only "0" is "Wejście".
    const bool privateEntries = rek.mode == QLatin1String("0") || rek.mode == QLatin1String("2");
    QString time = QStringLiteral("Data : ") + rek.day + '.' + rek.month + '.' + rek.year +
                   QStringLiteral(" Czas : ") + rek.hour + ':' + rek.minute;
    // Seconds are appended only when the reply carried them.
    if (!rek.second.isEmpty())
        time += ':' + rek.second;
    return {
        QStringLiteral("Rejestracja : ") + (rek.direction == QLatin1String("0")
                                                ? QStringLiteral("Wejście")
                                                : QStringLiteral("Wyjście")),
        QStringLiteral("Tryb pracy: ") +
            (privateEntries ? QStringLiteral("Prywatne") : QStringLiteral("Służbowe")),
        time,
        QStringLiteral("Ilość zarejestrowanych w rejestratorze kart : ") + rek.storedCount,
        QStringLiteral("Ilość odczytów kart (w tys.) : ") + rek.thousands,
    };
}

QString DayName(int dayOfWeek) {
    static const char* const names[] = {"Poniedziałek", "Wtorek", "Środa",    "Czwartek",
                                        "Piątek",       "Sobota", "Niedziela"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QStringLiteral("???");
    return QString::fromUtf8(names[dayOfWeek - 1]);
}

QStringList ClockLines(QByteArrayView reply, const TRekReceive& rek) {
    const QByteArrayView text = WithoutCr(reply);
    // The first line is the reply text after its first two bytes, with the CR removed; a reply of
    // two bytes or fewer gives an empty line.
    return {
        FromBytes(text.size() > 2 ? text.sliced(2) : QByteArrayView()),
        QStringLiteral("Rok: ") + rek.year + QStringLiteral(" miesiąc: ") + rek.month +
            QStringLiteral(" dzień: ") + rek.day,
        DayName(ReplyInt(rek.dayOfWeek)),
        QStringLiteral("Godzina: ") + rek.hour + QStringLiteral(" minuta: ") + rek.minute,
    };
}

QString ServiceDecode(QByteArrayView reply) {
    // Up to 9 bytes starting at `from`, or an empty view when `from` is past the end.
    const auto part = [&](qsizetype from) {
        return from < reply.size() ? reply.sliced(from, qMin<qsizetype>(9, reply.size() - from))
                                   : QByteArrayView();
    };
    // Without an 'A' at index 2, the bytes from index 2 are shown as text.
    if (reply.size() < 3 || reply[2] != 'A')
        return FromBytes(part(2));
    const QByteArrayView packed = part(3);
    if (packed.size() < 8)
        return FromBytes(packed);
    QString digits;
    // Each of the first eight bytes, less 28, becomes a number padded to at least two digits, and
    // leading zero pairs are dropped. For example, bytes 28, 28, 40, 127 and so on give "", "",
    // "12", "99"… A zero after a non-zero pair stays as "00", and eight zero pairs give an empty
    // string.
    for (char byte : packed.first(8)) {
        const int pair = static_cast<unsigned char>(byte) - 28;
        if (digits.isEmpty() && pair == 0)
            continue;
        digits += QString::number(pair).rightJustified(2, QLatin1Char('0'));
    }
    return digits;
}

QString DecodeCommandText(const QString& text) {
    // Decoding starts at the first 'A'; with none, the whole text is decoded.
    const qsizetype a = text.indexOf(QLatin1Char('A'));
    return DecodeCard(ToWin1250(a < 0 ? text : text.mid(a)));
}

// Both forms drop a trailing CR. In hex form every byte is followed by a space, the last one
// included.
QString RecordLine(const QByteArray& record, bool hex) {
    const QByteArrayView shown = WithoutCr(record);
    if (!hex)
        return QStringLiteral("ASC ") + FromBytes(shown);
    QString line = QStringLiteral("HEX ");
    for (char byte : shown)
        line += HexByte(static_cast<unsigned char>(byte)) + ' ';
    return line;
}

QString ClearQuestion(const QString& terminalName, int waiting) {
    // A negative count means the terminal gave none; clearMemory passes -1 in that case.
    if (waiting < 0)
        return QStringLiteral("Czytnik ") + terminalName +
               QStringLiteral(" nie podał, ile odczytów ma w pamięci. Wyzerować pamięć?");
    if (waiting == 0)
        return QStringLiteral("Wyzerować pamięć czytnika ") + terminalName + '?';
    return WaitingSentence(waiting) + QStringLiteral(" Wyzerować pamięć?");
}

QString FetchOffer(int waiting) {
    // The "\r" breaks the question into two lines, and "go" or "je" agrees with one reading or
    // several.
    return WaitingSentence(waiting) + QStringLiteral("\rPobrać ") +
           (waiting == 1 ? QStringLiteral("go") : QStringLiteral("je")) +
           QStringLiteral(" do bazy danych przed zerowaniem pamięci?");
}

QString SetClockQuestion(const QString& terminalName, const QDate& date, const QTime& time,
                         bool withDayOfWeek) {
    QString when = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (withDayOfWeek)
        when += QStringLiteral(" (") + DayName(date.dayOfWeek()) + ')';
    return QStringLiteral("Ustawić w czytniku ") + terminalName + QStringLiteral(" datę ") + when +
           QStringLiteral(" i czas ") + time.toString(QStringLiteral("HH:mm")) + '?';
}

// ---- the commands

ServiceCommands::ServiceCommands(Session& s, Tdm& dm, const GlobalParams& params,
                                 RegistrationRun& run, ServiceView& view)
    : s_(s), dm_(dm), params_(params), run_(run), view_(view) {}

bool ServiceCommands::serviceMode() const {
    // The marker file is looked up through the run's WorkstationEnv, not the file system directly.
    return run_.env().fileExists(serviceModeFile);
}

void ServiceCommands::context(const QString& operation) {
    s_.SetErrContext(form, operation, QString());
}

std::optional<ServiceCommands::Current> ServiceCommands::open() {
    const int i = run_.current();
    // There is no command without a current terminal, and an index outside the run's list is
    // refused as well.
    if (i < 0 || i >= static_cast<int>(run_.terminals().size()))
        return std::nullopt;
    const RegistrationRun::Terminal& t = run_.terminals()[static_cast<size_t>(i)];
    // A new current terminal resets the gate, so what it judged for one terminal does not carry
    // over to another.
    if (i != gateOf_) {
        gate_.reset();
        gateOf_ = i;
    }
    // Said as the run says it, with no question: the command simply did not go out.
    if (!t.port->OpenPort()) {
        s_.WriteHist(t.port->lastError().detail);
        view_.message(QStringLiteral("Brak połączenia z ") + t.rec.name + QStringLiteral(" (") +
                      t.port->lastError().reason() + ')');
        return std::nullopt;
    }
    // The pacing changes below apply to this command's own copy of the definition. The run's
    // definition keeps its values, and the service reply limit is a fixed 50 ms.
    Current c{*t.port, t.rec};
    c.rec.replyDelayMs = run_.pace.replyDelayMs;
    c.rec.replyLimitMs = 50;
    return c;
}

// True when there is no error. Otherwise the detail goes to the history, the message goes to the
// view, and the result is false.
bool ServiceCommands::lineOk(const std::optional<PortError>& error) {
    if (!error)
        return true;
    s_.WriteHist(error->detail);
    view_.message(error->message());
    return false;
}

// On a failed send or receive the port is closed and the error reported. Otherwise the reply is
// returned, possibly empty, with the port still open for the caller to use or close. Both waits
// repaint the screen.
std::optional<QByteArray> ServiceCommands::request(Current& c, const QByteArray& command,
                                                   int delayMs) {
    const auto repaint = [this] { s_.Repaint(); };
    const LinkResult sent = SendFrame(c.port, c.rec, command);
    if (sent.kind == LinkResult::Kind::PortFailure) {
        c.port.ClosePort();
        lineOk(sent.error);
        return std::nullopt;
    }
    Delay(delayMs, repaint);
    const ReplyResult reply = ReceiveReply(c.port, c.rec, repaint);
    if (reply.kind == ReplyResult::Kind::PortFailure) {
        c.port.ClosePort();
        lineOk(reply.error);
        return std::nullopt;
    }
    return reply.text;
}

// The port is closed whatever the outcome. Only a port failure is reported; an Unconfirmed result
// is returned for the caller to note.
LinkResult ServiceCommands::send(Current& c, const TerminalCommand& command) {
    const LinkResult sent = SendCommand(c.port, c.rec, command, [this] { s_.Repaint(); });
    c.port.ClosePort();
    if (sent.kind == LinkResult::Kind::PortFailure)
        lineOk(sent.error);
    return sent;
}

std::optional<ServiceCommands::Answer>
ServiceCommands::ask(const std::function<QByteArray(const TComRecord&)>& command,
                     ReplyLayout layout) {
    // The command bytes are built from the opened copy of the definition, so they follow the
    // terminal's model flag.
    auto c = open();
    if (!c)
        return std::nullopt;
    const auto reply = request(*c, command(c->rec), pace.answerDelayMs);
    c->port.ClosePort();
    if (!reply)
        return std::nullopt;
    // An empty reply means the terminal did not answer in time; it is reported as "Brak odczytu"
    // and nothing is parsed.
    if (reply->isEmpty()) {
        view_.message(noAnswer);
        return std::nullopt;
    }
    Answer answer{*reply, {}};
    ParseReply(answer.rek, *reply, layout, c->rec.tq700);
    return answer;
}

void ServiceCommands::showStatus() {
    context(QStringLiteral("BtnReceiveStat"));
    // The panel is cleared before asking, so a failed request leaves it empty rather than showing
    // the previous answer.
    view_.clearText();
    const auto answer = ask([](const TComRecord& rec) { return StatusCommand(rec.tq700).bytes; },
                            ReplyLayout::Status);
    if (!answer)
        return;
    for (const QString& line : StatusLines(answer->rek))
        view_.addLine(line);
}

void ServiceCommands::readClock() {
    context(QStringLiteral("btnReceiveDate"));
    view_.clearText();
    const auto answer =
        ask([](const TComRecord&) { return ReadClockCommand().bytes; }, ReplyLayout::Date);
    if (!answer)
        return;
    for (const QString& line : ClockLines(answer->text, answer->rek))
        view_.addLine(line);
}

void ServiceCommands::setClock(const QDate& date, const QTime& time, bool withDayOfWeek) {
    const int i = run_.current();
    // Invalid date or time input ends the command silently, before any question or port opening.
    if (i < 0 || !date.isValid() || !time.isValid())
        return;
    const QString name = run_.terminals()[static_cast<size_t>(i)].rec.name;
    if (!view_.ask(SetClockQuestion(name, date, time, withDayOfWeek), false))
        return;
    auto c = open();
    if (!c)
        return;
    // What waits on the line is no confirmation of this command.
    if (!c->port.Purge(true, true)) {
        c->port.ClosePort();
        lineOk(c->port.lastError());
        return;
    }
    const LinkResult sent = send(*c, SetClockCommand(date, time, withDayOfWeek));
    if (sent.kind == LinkResult::Kind::PortFailure)
        return;
    view_.clearText();
    view_.addLine(QStringLiteral("Wysłano datę ") + date.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(" i czas ") + time.toString(QStringLiteral("HH:mm")) +
                  Confirmation(sent));
}

void ServiceCommands::showMessage(const MessageInput& input) {
    context(QStringLiteral("BtnSendInfo"));
    int length = 0;
    if (input.withSignal) {
        bool ok = false;
        length = input.seconds.trimmed().toInt(&ok);
        // The signal length must be a single value from 0 to 9; "10" or "-1" is refused before the
        // port is touched.
        if (!ok || length < 0 || length > 9) {
            view_.refuse(QStringLiteral("Długość sygnału (Sek.) musi być cyfrą od 0 do 9."));
            return;
        }
    }
    auto c = open();
    if (!c)
        return;
    LinkResult sent;
    if (input.withSignal) {
        // The tenths flag chooses the signal base on the command's copy of the definition only.
        c->rec.signalBase = input.tenths ? 32 : 64;
        c->rec.signalLength = length;
        sent = ShowAlarm(c->port, c->rec, input.text, [this] { s_.Repaint(); });
    } else {
        sent = ShowText(c->port, c->rec, input.text);
    }
    // The port stays open: nothing is awaited after the last frame, and closing at once would
    // abandon it on its way. The next command, the run or the window's end closes it.
    lineOk(sent.error);
}

void ServiceCommands::sendCommand(const QString& command) {
    if (command.isEmpty()) {
        view_.refuse(QStringLiteral("Wpisz rozkaz do wysłania."));
        return;
    }
    auto c = open();
    if (!c)
        return;
    const auto reply = request(*c, ToWin1250(command), pace.answerDelayMs);
    c->port.ClosePort();
    if (!reply)
        return;
    // Only the exact command "r" is decoded as a card record; any other reply is shown as raw
    // text.
    view_.setAnswer(command == QLatin1String("r") ? ServiceDecode(*reply) : FromBytes(*reply));
}

// ---- service mode

std::optional<int> ServiceCommands::waitingReadings(Current& c, bool* lineFailed) {
    // No delay is passed, so the reply is read right after the send.
    const auto reply = request(c, StatusCommand(c.rec.tq700).bytes, 0);
    *lineFailed = !reply;
    if (!reply || reply->isEmpty())
        return std::nullopt;
    TRekReceive rek;
    ParseReply(rek, *reply, ReplyLayout::Status, c.rec.tq700);
    return ReplyInt(rek.storedCount);
}

void ServiceCommands::readRecord(bool hex, bool acknowledge) {
    context(QStringLiteral("btnReceive"));
    // Clearing record_ first means showRecord shows nothing after a read that failed.
    record_.clear();
    view_.clearText();
    auto c = open();
    if (!c)
        return;
    bool failed = false;
    const std::optional<int> waiting = waitingReadings(*c, &failed);
    if (failed)
        return;
    if (!waiting) {
        c->port.ClosePort();
        view_.message(noAnswer);
        return;
    }
    // A count of zero, or a negative one, ends the read without sending "r".
    if (*waiting <= 0) {
        c->port.ClosePort();
        view_.addLine(QStringLiteral("Brak danych do odczytu"));
        return;
    }
    // The service read asks with "r" whatever the model.
    const auto reply = request(*c, QByteArrayLiteral("r"), 0);
    // A nullopt reply means request already closed the port and reported the error.
    if (!reply)
        return;
    if (reply->isEmpty()) {
        c->port.ClosePort();
        view_.message(noAnswer);
        return;
    }
    record_ = *reply;
    TRekReceive rek;
    ParseReply(rek, record_, ReplyLayout::Record, c->rec.tq700);
    const QString card = QStringLiteral("Numer karty ") + rek.cardNumber;
    const QString line = RecordLine(record_, hex);
    view_.addLine(card);
    view_.addLine(line);
    s_.WriteHist(line);
    s_.WriteHist(card);
    // The acknowledgement uses the count read before the record; the port is closed only after it.
    if (acknowledge)
        acknowledgeRecord(*c, *waiting);
    c->port.ClosePort();
}

void ServiceCommands::acknowledgeRecord(Current& c, int waiting) {
    const QDate today = run_.env().today();
    QString said;
    bool ack = false;
    // Retry leaves the record unacknowledged, so the terminal offers it again. Skip and GiveUp
    // acknowledge without storing. Store acknowledges only after the procedure's result has been
    // read.
    switch (gate_.judge(record_, c.rec.rs485, today)) {
    case RecordGate::Verdict::Retry:
        said = QStringLiteral("Odczyt niepełny lub uszkodzony: nie potwierdzono, czytnik poda go "
                              "ponownie");
        break;
    case RecordGate::Verdict::Skip:
        said = QStringLiteral("Rekord bez numeru karty lub oznaczony: potwierdzono bez zapisu");
        ack = true;
        break;
    case RecordGate::Verdict::GiveUp:
        said = QStringLiteral("Odczyt uszkodzony ") + QString::number(RecordGate::malformedLimit) +
               QStringLiteral(" razy: potwierdzono bez zapisu, usunięty z czytnika");
        ack = true;
        break;
    case RecordGate::Verdict::Store: {
        // Stored first: a reading leaves the terminal only once the database holds it, and the
        // registration procedure keeps one reading offered again only once.
        TRekReceive rek;
        ParseReply(rek, record_, ReplyLayout::Record, c.rec.tq700);
        try {
            // The year comes from today and the record's month.
            rek.year = QString::number(ReadingYear(today, rek.month.toInt()));
            rek.readingTime = ReadingTimeOf(rek);
            DeriveReadingFields(rek, c.port.name(), params_);
            const ReadingOutcome outcome =
                ParseOutcome(dm_.MQReadString(QStringLiteral("ret"), ZapiszOdczytStatement(rek)));
            rek.recordFlag = outcome.code;
            rek.repeatCount = outcome.repeatCount;
            rek.person = outcome.person;
            const QString text = Announce(outcome, waiting, params_).text;
            if (run_.logReadings)
                s_.WriteHistDB(ReadingLogLine(0, waiting, rek, text), ReplyDetail(record_));
            said = QStringLiteral("Zapisano w bazie danych (") + text +
                   QStringLiteral(") i potwierdzono");
            ack = true;
        } catch (const std::exception& e) {
            s_.WriteHist(QString::fromUtf8(e.what()));
            said = QStringLiteral("Nie zapisano w bazie danych, nie potwierdzono: ") +
                   ErrorMessage(e).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
        break;
    }
    }
    if (ack) {
        // Sent with no repaint hook, and the port is left to readRecord to close.
        const LinkResult sent = SendCommand(c.port, c.rec, AckCommand(), {});
        if (!lineOk(sent.error))
            said = QStringLiteral("Nie potwierdzono: ") + sent.error->message();
    }
    view_.addLine(said);
    s_.WriteHist(said);
    // Counts are refreshed only after a stored reading whose acknowledgement went out. A line
    // failure replaces `said` with "Nie potwierdzono…", and Skip and GiveUp never start with
    // "Zapisano". A statistics error is only logged.
    if (ack && said.startsWith(QStringLiteral("Zapisano"))) {
        try {
            run_.Statystyka(QDate());
        } catch (const std::exception& e) {
            s_.WriteHist(QString::fromUtf8(e.what()));
        }
    }
}

void ServiceCommands::showRecord(bool hex) {
    if (record_.isEmpty())
        return;
    view_.clearText();
    const QString line = RecordLine(record_, hex);
    view_.addLine(line);
    s_.WriteHist(line);
    // Only the hex view adds the decoded card number.
    if (hex)
        view_.addLine(QStringLiteral("Numer karty ") + ServiceDecode(record_));
}

void ServiceCommands::clearMemory() {
    context(QStringLiteral("btnZer"));
    const int i = run_.current();
    // Without a current terminal the command does nothing; no question is asked.
    if (i < 0)
        return;
    const QString name = run_.terminals()[static_cast<size_t>(i)].rec.name;
    // Opens, reads the waiting count and closes again. It is false when the port would not open or
    // the line failed; an unanswered status still returns true with n empty.
    auto waiting = [&](std::optional<int>& n) {
        auto c = open();
        if (!c)
            return false;
        bool failed = false;
        n = waitingReadings(*c, &failed);
        c->port.ClosePort();
        return !failed;
    };
    std::optional<int> n;
    if (!waiting(n))
        return;
    // Readings still waiting can first be taken into the database by the run, as its own turn
    // would take them.
    if (n && *n > 0 && view_.ask(FetchOffer(*n), false)) {
        // Only a port error stops here. Any other refusal of fetchWaiting falls through, and the
        // count is read again for the question.
        if (!run_.fetchWaiting() && run_.lastFetchError()) {
            lineOk(run_.lastFetchError());
            return;
        }
        if (!waiting(n))
            return;
    }
    // An unknown count becomes -1, which asks the question that admits the count is unknown.
    if (!view_.ask(ClearQuestion(name, n.value_or(-1)), true))
        return;
    auto c = open();
    if (!c)
        return;
    const LinkResult sent =
        send(*c, ClearCommand(c->rec.tq700, run_.env().today(), c->rec.installationNumber));
    if (sent.kind == LinkResult::Kind::PortFailure)
        return;
    view_.clearText();
    view_.addLine(QStringLiteral("Pamięć czytnika wyzerowana") + Confirmation(sent));
    // The history notes the count only when the terminal gave one.
    s_.WriteHist(QStringLiteral("Zerowanie pamięci czytnika ") + name +
                 (n ? QStringLiteral(", odczytów w pamięci: ") + QString::number(*n) : QString()));
}

void ServiceCommands::setWorkingMode() {
    auto c = open();
    if (!c)
        return;
    // send closes the port, and an unconfirmed switch is marked in the panel line.
    const LinkResult sent = send(*c, WorkingModeCommand());
    if (sent.kind == LinkResult::Kind::PortFailure)
        return;
    view_.clearText();
    view_.addLine(QStringLiteral("Tryb pracy: rejestracja wchodzących, wejścia prywatne") +
                  Confirmation(sent));
}

bool ServiceCommands::loadRange(const RangeInput& input) {
    context(QStringLiteral("btnSendZakr"));
    bool ok = false;
    const int digits = input.digits.trimmed().toInt(&ok);
    // The limit on digits must be a whole number of at least 1.
    if (!ok || digits < 1) {
        view_.refuse(QStringLiteral("Największa liczba cyfr w numerze musi być liczbą od 1."));
        return false;
    }
    const auto number = [&](const QString& text) -> std::optional<quint64> {
        const QString t = text.trimmed();
        // Only ASCII digits are accepted, since QChar::isDigit also passes other scripts' digits.
        // Each number may have at most `digits` characters and must fit a quint64; with 6 digits,
        // "001234" passes and "1234567" is refused.
        bool isNumber = !t.isEmpty() && t.size() <= digits;
        for (QChar ch : t)
            isNumber = isNumber && ch.isDigit() && ch.unicode() < 128;
        if (!isNumber)
            return std::nullopt;
        bool fits = false;
        const quint64 value = t.toULongLong(&fits);
        return fits ? std::optional<quint64>(value) : std::nullopt;
    };
    const auto from = number(input.from);
    const auto to = number(input.to);
    if (!from || !to) {
        view_.refuse(QStringLiteral("Od i Do muszą być numerami kart o najwyżej ") +
                     QString::number(digits) + QStringLiteral(" cyfrach."));
        return false;
    }
    if (*from > *to) {
        view_.refuse(QStringLiteral("Numer Od nie może być większy od numeru Do."));
        return false;
    }
    const auto command = LoadRangeCommand(*from, *to, digits);
    // LoadRangeCommand gives nothing when the numbers are too long for the terminal; that is
    // refused before the port is opened.
    if (!command) {
        view_.refuse(QStringLiteral("Numer karty ma więcej cyfr, niż czytnik przyjmuje (16)."));
        return false;
    }
    auto c = open();
    if (!c)
        return false;
    const LinkResult sent = SendFrame(c->port, c->rec, command->bytes);
    if (sent.kind == LinkResult::Kind::PortFailure) {
        c->port.ClosePort();
        lineOk(sent.error);
        return false;
    }
    // No reply is read; the wait is pace.loadDelayMs when set, otherwise the global LOADTIMEOUT,
    // and then the port is closed.
    Delay(pace.loadDelayMs.value_or(params_.LOADTIMEOUT), [this] { s_.Repaint(); });
    c->port.ClosePort();
    view_.clearText();
    view_.addLine(QStringLiteral("Wysłano zakres kart od ") + QString::number(*from) +
                  QStringLiteral(" do ") + QString::number(*to));
    return true;
}

} // namespace kzm
