/*
 * Reads the readings file into readings for each terminal, and makes up readings over time for the
 * running simulator. ParseReadings goes line by line with the local date, time and character
 * readers, and stops at the first line it cannot read. CardQueue shuffles a card list once with a
 * seeded generator and hands the cards out one at a time, now and then slipping in an unknown card
 * or a repeat. ReadingGenerator puts a plain list or a CardQueue behind one card source. On each
 * call to due it gives only the readings whose time has come, and m_made counts across calls how
 * many it has made.
 */
#include "tqsim/Readings.h"

#include <QRegularExpression>

namespace kzm::tqsim {

namespace {

// Tries the ISO form first and then the dotted one, and the first valid result wins. Text that
// reads in neither form gives nullopt, which is how ParseReadings tells a date field from a
// direction field.
std::optional<QDate> ReadDate(const QString& text) {
    for (const char* format : {"yyyy-MM-dd", "dd.MM.yyyy"}) {
        const QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

// Seconds are optional: "07:15" fails "HH:mm:ss" and is then read by "HH:mm", with seconds 0.
std::optional<QTime> ReadTime(const QString& text) {
    for (const char* format : {"HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(text, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

// Takes exactly one printable ASCII character, 0x20..0x7E, so toLatin1 cannot lose it. Anything
// else returns false and leaves out unchanged, so the field's default stays.
bool ReadChar(const QString& text, char& out) {
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() > 0x7E)
        return false;
    out = text[0].toLatin1();
    return true;
}

} // namespace

bool ParseReadings(const QString& text, const QDateTime& now, std::vector<AddressedReading>& out,
                   QString* error) {
    // The static patterns are built once and shared by every call.
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,16}$"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // n counts from 0, and errors report n + 1, so the first line of the text is "wiersz 1".
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Sets the message for this line and ends the whole parse with false. Entries pushed for
        // earlier lines stay in out.
        auto fail = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("wiersz %1: %2").arg(n + 1).arg(why);
            return false;
        };
        QStringList fields = line.split(separators, Qt::SkipEmptyParts);
        AddressedReading entry;
        // Without a DATE TIME pair the reading keeps this time.
        entry.reading.time = now;
        // "@7" gives address 7. "@0", "@32" or "@x" is rejected, and a line without "@" leaves
        // numScan empty.
        if (fields.front().startsWith(QLatin1Char('@'))) {
            bool ok = false;
            const int address = fields.front().mid(1).toInt(&ok);
            if (!ok || address < 1 || address > 31)
                return fail(QStringLiteral("adres spoza 1..31"));
            entry.numScan = address;
            fields.removeFirst();
        }
        if (fields.isEmpty())
            return fail(QStringLiteral("brak numeru karty"));
        // "-" stands for a record without a card number.
        const QString card = fields.takeFirst();
        // "-" skips the digit check, so the record keeps an empty card.
        if (card != QLatin1String("-")) {
            if (!digits.match(card).hasMatch())
                return fail(QStringLiteral("numer karty to od 1 do 16 cyfr"));
            entry.reading.card = card;
        }
        // A pair is recognized only when the first field after the card reads as a date. A lone
        // direction such as "0" never does, so it goes on to the character fields.
        if (!fields.isEmpty() && ReadDate(fields.front())) {
            if (fields.size() < 2)
                return fail(QStringLiteral("po dacie brak godziny"));
            // Read again here; the check above has already shown it is valid.
            const auto date = ReadDate(fields[0]);
            const auto time = ReadTime(fields[1]);
            if (!time)
                return fail(QStringLiteral("błędna godzina"));
            entry.reading.time = QDateTime(*date, *time);
            fields.remove(0, 2);
        }
        // Whatever is left fills direction, mode and flag in that order. "0 1 T" sets all three,
        // "2" sets only the direction, and the rest keep Reading's defaults.
        char* chars[] = {&entry.reading.direction, &entry.reading.mode, &entry.reading.flag};
        if (fields.size() > 3)
            return fail(QStringLiteral("za dużo pól"));
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (!ReadChar(fields[i], *chars[i]))
                return fail(QStringLiteral("kierunek, tryb i znacznik to po jednym znaku"));
        }
        out.push_back(entry);
    }
    return true;
}

// A Fisher–Yates shuffle from the back of the list. The same list and seed always give the same
// order.
CardQueue::CardQueue(QStringList cards, quint32 seed) : m_random(seed) {
    for (qsizetype i = cards.size() - 1; i > 0; --i)
        cards.swapItemsAt(i, qsizetype(m_random() % quint32(i + 1)));
    m_waiting = std::move(cards);
}

QString CardQueue::next() {
    if (m_waiting.isEmpty())
        return {};
    // With extraEvery 25 the draw is 0..49. Draw 0 gives an unknown card, draw 1 a repeat, and the
    // other 48 the next waiting card.
    const quint32 draw = m_random() % quint32(2 * extraEvery);
    // Cards nobody holds start with 9, as no card of the canteen's persons does.
    if (draw == 0)
        return QStringLiteral("9%1").arg(m_random() % 100000000u, 8, 10, QLatin1Char('0'));
    // A repeat needs a card that has already come. Before the first one, a draw of 1 falls through
    // to a new card.
    if (draw == 1 && !m_came.isEmpty())
        return m_came[qsizetype(m_random() % quint32(m_came.size()))];
    // The card moves to m_came, so later draws of 1 can repeat it.
    m_came << m_waiting.takeFirst();
    return m_came.last();
}

// terminals is clamped to at least 1, so the modulo in due never divides by zero.
ReadingGenerator::ReadingGenerator(std::function<QString()> nextCard, double perMinute,
                                   int terminals, int limit)
    : m_nextCard(std::move(nextCard)), m_perMinute(perMinute), m_terminals(qMax(1, terminals)),
      m_limit(limit) {}

ReadingGenerator::ReadingGenerator(QStringList cards, double perMinute, int terminals, int limit)
    : ReadingGenerator(
          [cards = std::move(cards), turn = qsizetype(0)]() mutable {
              // turn keeps growing and wraps by modulo: cards a,b give a,b,a,b,… An empty list
              // gives an empty card, which makes due stop.
              return cards.isEmpty() ? QString() : cards[turn++ % cards.size()];
          },
          perMinute, terminals, limit) {}

// The lambda owns the moved queue and, being mutable, advances it on each call.
ReadingGenerator::ReadingGenerator(CardQueue queue, double perMinute, int terminals, int limit)
    : ReadingGenerator([queue = std::move(queue)]() mutable { return queue.next(); }, perMinute,
                       terminals, limit) {}

std::vector<std::pair<int, Reading>> ReadingGenerator::due(qint64 elapsedMs, const QDateTime& now) {
    std::vector<std::pair<int, Reading>> readings;
    if (m_perMinute <= 0)
        return readings;
    // The first reading comes at once, the next one every 60 / rate seconds.
    auto total = qint64(double(elapsedMs) * m_perMinute / 60000.0) + 1;
    // A negative limit means no cap. Otherwise the cap counts all readings made across calls.
    if (m_limit >= 0)
        total = qMin<qint64>(total, m_limit);
    // Catches up on everything due since the last call, so a late call gives several readings at
    // once.
    while (m_made < total) {
        Reading reading;
        reading.card = m_nextCard();
        // An empty card ends this call without counting, so the next call asks the source again.
        if (reading.card.isEmpty())
            break;
        reading.time = now;
        // The terminal follows the running count: with 2 terminals, readings 0, 2, 4 go to index 0
        // and 1, 3, 5 to index 1.
        readings.emplace_back(m_made % m_terminals, reading);
        ++m_made;
    }
    return readings;
}

} // namespace kzm::tqsim
