#pragma once

#include "terminals/RecordGate.h"
#include "terminals/SerialPort.h"
#include "terminals/TerminalLink.h"
#include "terminals/TerminalProtocol.h"
#include "terminals/TerminalReply.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

#include <optional>

namespace kzm {

class RegistrationRun;
class Session;
class Tdm;
struct GlobalParams;

// The switch file of the service mode, in the current directory.
inline const QString serviceModeFile = QStringLiteral("Odczyt.dat");

// The lines of "Pokaż status" for a parsed status reply: direction, working mode, the
// terminal's date and time (with ":" and the second when the reply has one), the readings
// stored and the reading counter in thousands.
QStringList StatusLines(const TRekReceive& rek);

// The name of a day of the week, 1 = "Poniedziałek" .. 7 = "Niedziela"; "???" for any other.
QString DayName(int dayOfWeek);

// The lines of "Odczyt daty" for a date reply (its text) and its parsed fields: the reply from
// its third character on, year, month and day, the day's name, hour and minute.
QStringList ClockLines(QByteArrayView reply, const TRekReceive& rek);

// The card number of a record reply as the service mode shows it: the 9 characters from
// position 3 as they stand; after an "A" there, the 8 packed bytes that follow as pairs of
// digits (each byte minus 28), without the pairs of 0 in front.
QString ServiceDecode(QByteArrayView reply);

// "Dekoduj": the command text from its first "A" on (all of it without one) decoded as a card
// field.
QString DecodeCommandText(const QString& text);

// A record as the receive panel shows it: "ASC " and its characters, or "HEX " and each byte
// as two hexadecimal digits followed by a blank. The final CR is left out.
QString RecordLine(const QByteArray& record, bool hex);

// The question before the terminal's memory is cleared; `waiting` below 0 when the terminal
// did not say how many readings it holds.
QString ClearQuestion(const QString& terminalName, int waiting);
// The offer to fetch the readings waiting before the memory is cleared.
QString FetchOffer(int waiting);
// The question before the terminal's clock is set, with the date, day and time to be sent.
QString SetClockQuestion(const QString& terminalName, const QDate& date, const QTime& time,
                         bool withDayOfWeek);

// What a service command shows and asks; the terminal window answers with its widgets and
// dialogs.
class ServiceView {
public:
    virtual ~ServiceView() = default;

    // The receive panel's text area.
    virtual void clearText() = 0;
    virtual void addLine(const QString& line) = 0;
    // The command panel's answer field.
    virtual void setAnswer(const QString& text) = 0;
    // A message: no answer, a port's failure.
    virtual void message(const QString& text) = 0;
    // Input that cannot be sent, under "Błędne dane".
    virtual void refuse(const QString& text) = 0;
    // A question; `red` before something on the terminal is destroyed. True for yes.
    virtual bool ask(const QString& question, bool red) = 0;
};

// "Komunikat": the text, and the sound signal when asked for: its length in "Sek." and its unit
// (" Dec": tenths of a second, else seconds).
struct MessageInput {
    QString text;
    bool withSignal = false;
    QString seconds;
    bool tenths = false;
};

// The card range of "Zakres kart" as typed.
struct RangeInput {
    QString digits; // "max.il. cyfr w numerze"
    QString from;
    QString to;
};

// The service commands of the terminal window: they talk by hand to the terminal current in the
// registration run, while the run is off. Each opens the terminal's port and closes it again;
// a port that cannot be opened is named with its reason, a port that fails with its error.
class ServiceCommands {
public:
    ServiceCommands(Session& s, Tdm& dm, const GlobalParams& params, RegistrationRun& run,
                    ServiceView& view);

    // The fixed waits: for an answer after a request, and after the card range is loaded
    // (LOADTIMEOUT unless set).
    struct Pace {
        int answerDelayMs = 500;
        std::optional<int> loadDelayMs;
    } pace;

    // "Odczyt.dat" is in the current directory.
    bool serviceMode() const;

    // "Pokaż status".
    void showStatus();
    // "Odczyt daty".
    void readClock();
    // "Ustaw datę i czas", once the question with what is sent is answered yes.
    void setClock(const QDate& date, const QTime& time, bool withDayOfWeek);
    // "Komunikat".
    void showMessage(const MessageInput& input);
    // "Wyślij rozkaz": the terminal's answer goes to the answer field, the card number decoded
    // when the command is "r".
    void sendCommand(const QString& command);

    // Service mode. "Odczyt rejestracji": the oldest record, shown; with `acknowledge` stored
    // through the registration procedure and acknowledged only once stored, as the run does.
    void readRecord(bool hex, bool acknowledge);
    // The record read last, shown again in the other form.
    void showRecord(bool hex);
    bool holdsRecord() const { return !record_.isEmpty(); }
    // "Zerowanie", after the question with the readings waiting and the offer to fetch them.
    void clearMemory();
    // "Mod. we/pr": entry registration, private entries.
    void setWorkingMode();
    // The send button of the range row; false when the input is refused (the row stays open).
    bool loadRange(const RangeInput& input);

    // The error context's operations.
    static inline const QString form = QStringLiteral("fmTQ200");

private:
    struct Current {
        SerialPort& port;
        TComRecord rec;
    };
    // The current terminal with its port opened; nothing, with the reason shown, when it
    // cannot be opened.
    std::optional<Current> open();
    // Shows the port's error; false for a failure.
    bool lineOk(const std::optional<PortError>& error);
    // The reply to a request sent, read after `delayMs` and the reply's own wait: nothing when
    // the line failed (shown, the port closed).
    std::optional<QByteArray> request(Current& c, const QByteArray& command, int delayMs);
    // A request to the current terminal on a line opened for it and closed after it, its
    // reply parsed by the layout; nothing when the line failed or the terminal did not
    // answer, with the reason shown.
    struct Answer {
        QByteArray text;
        TRekReceive rek;
    };
    std::optional<Answer> ask(const std::function<QByteArray(const TComRecord&)>& command,
                              ReplyLayout layout);
    // Sends the command, waits for its confirmation and closes the port; a failure is shown.
    LinkResult send(Current& c, const TerminalCommand& command);
    // The readings the terminal holds: nothing when it did not answer.
    std::optional<int> waitingReadings(Current& c, bool* lineFailed);
    // The record read last stored and acknowledged, acknowledged alone, or left in the terminal,
    // as the run would; the receive panel says which.
    void acknowledgeRecord(Current& c, int waiting);
    void context(const QString& operation);

    Session& s_;
    Tdm& dm_;
    const GlobalParams& params_;
    RegistrationRun& run_;
    ServiceView& view_;
    QByteArray record_; // the record read last, as ReceiveReply gave it
    RecordGate gate_;   // judges the records read of the current terminal
    int gateOf_ = -1;
};

} // namespace kzm
