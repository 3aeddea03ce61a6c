/*
 * Plays one terminal of the serial protocol. handle takes a command's bytes, updates the
 * TerminalState and returns what goes back on the line, if anything. Framed replies are built from
 * statusFields, recordFields or the date fields, wrapped by frame in the RS-232 or RS-485 layout
 * with CheckCharacter, then passed through spoil, which applies the configured faults. Stored
 * readings form a queue, oldest first. A record request offers the oldest and marks it offered,
 * and only a following ACK removes it, so repeated requests return the same record until it is
 * acknowledged. The free functions turn card numbers into the 9-character card field and back.
 */
#include "tqsim/SimTerminal.h"

#include "core/Win1250.h"

#include <algorithm>

namespace kzm::tqsim {

namespace {

constexpr char SOH = 0x01;
constexpr char ACK = 0x06;
constexpr char DLE = 0x10;
constexpr char CR = 0x0D;

// Zero-pads to width, so 7 with width 2 gives "07". With truncate set, a longer number is cut to
// width characters.
QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0', true);
}

QByteArray Two(int value) {
    return Digits(value, 2);
}

// A clock setting "YYMMDDhhmm[d]" as a date and time; invalid when it does not read as one.
QDateTime ClockSetting(QByteArrayView args) {
    // Needs at least YYMMDDhhmm. An optional 11th character is not read here.
    if (args.size() < 10)
        return {};
    const QString text = QString::fromLatin1(args.first(10));
    const QDateTime read = QDateTime::fromString(text, QStringLiteral("yyMMddHHmm"));
    if (!read.isValid())
        return {};
    // Two-digit years read as 19xx; a terminal's clock lives in this century.
    return read.addYears(100);
}

} // namespace

// Example: bytes 0x01 and 'X' (0x58) XOR to 0x59, and setting 0x20 leaves 'Y'. Because bit 0x20 is
// always set, the result is never a byte below 0x20. DLE bytes are left out wherever they occur.
char CheckCharacter(QByteArrayView bytes) {
    unsigned char check = 0;
    for (char byte : bytes) {
        if (byte != DLE)
            check ^= static_cast<unsigned char>(byte);
    }
    return static_cast<char>(check | 0x20);
}

// Up to 9 digits go out plain: "42" becomes "000000042". Longer cards are packed: "0000123450"
// becomes "0000000000123450", and its pairs 00,00,00,00,00,12,34,50 become "A" followed by bytes
// 28,28,28,28,28,40,62,78.
QByteArray CardField(const QString& card) {
    const QByteArray digits = card.toLatin1();
    if (digits.size() <= 9)
        return digits.rightJustified(9, '0');
    // Only the last 16 digits are kept, and shorter numbers are padded with zeros in front to 16.
    const QByteArray sixteen = digits.right(16).rightJustified(16, '0');
    QByteArray packed("A");
    for (int i = 0; i < 16; i += 2) {
        const int high = sixteen[i] - '0';
        const int low = sixteen[i + 1] - '0';
        // Each pair 00..99 becomes one byte of 28..127.
        packed.append(static_cast<char>(high * 10 + low + 28));
    }
    return packed;
}

// The reverse of CardField. The packed example above gives back "0000000000123450", and stripping
// leading zeros gives "123450". Plain "000000042" gives "42", and all zeros give "0" because one
// digit always stays.
QString RangeCard(QByteArrayView field) {
    QString digits;
    if (field.startsWith('A')) {
        for (char byte : field.sliced(1))
            digits += QString::number(static_cast<unsigned char>(byte) - 28)
                          .rightJustified(2, QLatin1Char('0'));
    } else {
        digits = QString::fromLatin1(field);
    }
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    return digits;
}

SimTerminal::SimTerminal(Model model, int numScan) {
    m_state.model = model;
    m_state.numScan = numScan;
}

// counter grows with every stored reading and is never lowered by ACK or clearing.
void SimTerminal::store(const Reading& reading) {
    m_state.stored.push_back(reading);
    ++m_state.counter;
}

// Example for a TQ200 with 3 stored readings and counter 12345: "01" (direction, mode), then
// yyMMddhhmm, then "0003", then "012". A TQ700 also puts the seconds after the minutes.
QByteArray SimTerminal::statusFields(const QDateTime& now) const {
    QByteArray fields;
    fields += m_state.direction;
    fields += m_state.mode;
    fields += Two(now.date().year() % 100);
    fields += Two(now.date().month());
    fields += Two(now.date().day());
    fields += Two(now.time().hour());
    fields += Two(now.time().minute());
    if (m_state.model == Model::TQ700)
        fields += Two(now.time().second());
    // The count is capped so it always fits in 4 digits.
    fields += Digits(qMin<qint64>(qint64(m_state.stored.size()), 9999), 4);
    // The thousands of counter, modulo 1000: 12345 gives 12, sent as "012".
    fields += Digits((m_state.counter / 1000) % 1000, 3);
    return fields;
}

// Returns empty fields when nothing is stored; the reply then carries only the echo.
QByteArray SimTerminal::recordFields() {
    if (m_state.stored.empty())
        return {};
    const Reading& reading = m_state.stored.front();
    // A record is marked offered even when its card is empty, so the next ACK still removes it.
    m_state.offered = true;
    if (reading.card.isEmpty())
        return {};
    QByteArray fields = CardField(reading.card);
    fields += Two(reading.time.date().month());
    fields += Two(reading.time.date().day());
    fields += Two(reading.time.time().hour());
    fields += Two(reading.time.time().minute());
    fields += Two(reading.time.time().second());
    fields += reading.direction;
    fields += reading.mode;
    // A recordFlag fault replaces the flag of every record offered.
    fields += m_state.faults.recordFlag.value_or(reading.flag);
    return fields;
}

// RS-232 layout is SOH, echo, fields, check, CR, with the check taken from SOH onward. RS-485
// layout is SOH, address, DLE '!', echo, fields, check, DLE '-', CR, with the check taken only
// over the part from DLE '!' through the fields, the DLE itself left out.
QByteArray SimTerminal::frame(char echo, const QByteArray& fields, bool rs485) const {
    if (!rs485) {
        const QByteArray body = SOH + (echo + fields);
        return body + CheckCharacter(body) + CR;
    }
    const QByteArray body = QByteArray() + DLE + '!' + echo + fields;
    return QByteArray() + SOH + m_state.address() + body + CheckCharacter(body) + DLE + '-' + CR;
}

void SimTerminal::spoil(QByteArray& reply, bool rs485, bool record, QRandomGenerator& random) {
    const Faults& faults = m_state.faults;
    // replies counts every framed reply and drives truncateEvery.
    ++m_state.replies;
    // In RS-485 the 4 kept bytes are SOH, the address, DLE and '!'.
    const qsizetype start = rs485 ? 4 : 1; // the start mark stays, so the reply reads as one
    if (faults.garbleRate > 0) {
        for (qsizetype i = start; i < reply.size(); ++i) {
            // Each byte gets its own draw, so several bytes of one reply can change.
            if (random.generateDouble() < faults.garbleRate)
                reply[i] = static_cast<char>(random.bounded(256));
        }
    }
    // The card field follows the character after the start mark.
    if (record && faults.garbleCardRate > 0 && reply.size() > start + 10 &&
        random.generateDouble() < faults.garbleCardRate) {
        // Picks one of the 9 card-field bytes right after the echo. XOR with 1..255 is never 0, so
        // the chosen byte always changes.
        const qsizetype at = start + 1 + random.bounded(9);
        reply[at] = static_cast<char>(reply[at] ^ (1 + random.bounded(255)));
    }
    // With truncateEvery 3 the 3rd, 6th, … replies are cut. A truncateTo as long as the reply or
    // longer leaves it whole.
    if (faults.truncateTo >= 0 && faults.truncateTo < reply.size() &&
        m_state.replies % std::max(1, faults.truncateEvery) == 0)
        reply.truncate(faults.truncateTo);
}

void SimTerminal::signalControl(char control) {
    m_state.signalControls.append(control);
    // A space control blanks the display to 16 spaces. Every other control is only recorded.
    if (control == ' ')
        m_state.display = QString(16, QLatin1Char(' '));
}

Answer SimTerminal::handle(QByteArrayView command, bool rs485, const QDateTime& hostNow,
                           QRandomGenerator& random) {
    // Every command is recorded first, including empty and unknown ones.
    m_state.commands.push_back(command.toByteArray());
    if (command.isEmpty())
        return {};
    // The terminal's own time: host time plus the offset set by "T".
    const QDateTime now = m_state.clock(hostNow);
    const char code = command[0];
    const QByteArrayView args = command.sliced(1);
    Answer answer;

    // record set to true lets spoil garble the card field, which only record replies carry.
    auto reply = [&](char echo, const QByteArray& fields, bool record = false) {
        answer.bytes = frame(echo, fields, rs485);
        answer.isReply = true;
        spoil(answer.bytes, rs485, record, random);
    };
    // A confirmation is one bare byte, neither framed nor spoiled.
    auto confirm = [&](char byte) { answer.bytes = QByteArray(1, byte); };

    const bool tq700 = m_state.model == Model::TQ700;
    // Status is "S" on a TQ200 and "s0" on a TQ700. The other model's command falls through and
    // goes unanswered.
    if ((!tq700 && command == "S") || (tq700 && command == "s0")) {
        reply(code, statusFields(now));
    } else if (command == "r" || (!tq700 && command == "R")) {
        // "r" is the service mode's read, answered by either model.
        reply(code, recordFields(), true);
        ++m_state.recordReplies;
    } else if (command.size() == 1 && code == ACK) {
        const int every = m_state.faults.loseAckEvery;
        // With loseAckEvery 3 the 3rd, 6th, … ACK is dropped and nothing changes. The record stays
        // offered and goes out again on the next read.
        if (every > 0 && ++m_state.acksReceived % every == 0) {
            ++m_state.acksLost;
            return {};
        }
        // An ACK removes a record only if one was offered. Either way offered is cleared, so a
        // second ACK in a row removes nothing.
        if (m_state.offered && !m_state.stored.empty()) {
            m_state.stored.pop_front();
            ++m_state.acknowledged;
        }
        m_state.offered = false;
    } else if (code == 'C' && (tq700 ? args.isEmpty() : args.size() == 7)) {
        m_state.lastClear = args.toByteArray();
        m_state.stored.clear();
        m_state.offered = false;
        confirm(CR);
    } else if (command == "I") {
        ++m_state.initialisations;
        confirm(CR);
    } else if (command == "M00") {
        m_state.direction = '0';
        m_state.mode = '0';
        confirm(CR);
    } else if (command == "X") {
        // The reply is yyMMdd, one weekday digit (Qt's 1 for Monday to 7 for Sunday), then hhmm,
        // all from the terminal's clock.
        QByteArray fields = Two(now.date().year() % 100) + Two(now.date().month()) +
                            Two(now.date().day()) + QByteArray::number(now.date().dayOfWeek()) +
                            Two(now.time().hour()) + Two(now.time().minute());
        reply(code, fields);
    } else if (code == 'T' && (args.size() == 10 || args.size() == 11)) {
        // A setting that does not read as a date and time gets no answer and changes nothing.
        const QDateTime set = ClockSetting(args);
        if (set.isValid()) {
            m_state.lastClock = args.toByteArray();
            // The host time is cut to the whole minute, so the offset is whole minutes. Host
            // 12:34:56 and a setting of 12:40 give 360 s, and the terminal then reads 12:40:56.
            const QDateTime hostMinute(hostNow.date(),
                                       QTime(hostNow.time().hour(), hostNow.time().minute()));
            m_state.clockOffsetSecs = hostMinute.secsTo(set);
            confirm(CR);
        }
    } else if (code == 'l' && args.size() == 2 * 9 + 2) {
        // Either card number takes 9 bytes: plain digits or "A" and 8 packed bytes.
        m_state.rangeFrom = args.first(9).toByteArray();
        m_state.rangeTo = args.sliced(9, 9).toByteArray();
        // The 2 bytes after the two card numbers are kept as they came. A range command gets no
        // answer.
        m_state.rangeTail = args.sliced(18).toByteArray();
    } else if (command.startsWith("p0~") && command.size() == 3 + 15 + 1) {
        // The command is "p0~", 15 bytes, then the control character, 19 bytes in all. Only its
        // last byte is used, and it is answered with a bare ACK.
        signalControl(command.back());
        confirm(ACK);
    } else if (command.startsWith("p0") && command.size() == 2 + 16) {
        // The command is "p0" and 16 text bytes. args.sliced(1) skips the '0', and the text is
        // decoded from Windows-1250. A shown text gets no answer.
        m_state.display = FromWin1250(args.sliced(1).toByteArray());
        m_state.texts.append(m_state.display);
    }
    // A silent terminal still acts on every command; only the answer is dropped.
    if (m_state.faults.silent)
        return {};
    return answer;
}

} // namespace kzm::tqsim
