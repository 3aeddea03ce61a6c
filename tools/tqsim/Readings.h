#pragma once

#include "tqsim/SimTerminal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace kzm::tqsim {

// A reading for the terminal with the given address (numScan), or for the first terminal.
struct AddressedReading {
    std::optional<int> numScan;
    Reading reading;
};

// Reads a readings file: one reading a line, fields separated by blanks or ";":
//   [@ADDRESS] CARD [DATE TIME] [DIRECTION [MODE [FLAG]]]
// DATE is yyyy-MM-dd or dd.MM.yyyy, TIME hh:mm or hh:mm:ss; without them the reading takes
// `now`. Empty lines and lines starting with "#" are skipped. False with `error` naming the line
// when a line does not read.
bool ParseReadings(const QString& text, const QDateTime& now, std::vector<AddressedReading>& out,
                   QString* error);

// Cards as they come to a canteen's terminal for a meal: each card of the list once, in a
// random order, and now and then a card nobody holds or a card that came already.
class CardQueue {
public:
    CardQueue(QStringList cards, quint32 seed);

    // The next card; empty once every card of the list came.
    QString next();

    // One card in this many, on average, is an unknown card, and as many a card again.
    static constexpr int extraEvery = 25;

private:
    QStringList m_waiting;
    QStringList m_came;
    std::mt19937 m_random;
};

// Readings made up at a steady rate, spread over the terminals in turn; at most `limit` of them
// when it is not negative.
class ReadingGenerator {
public:
    // The cards of the list taken in turn, round and round.
    ReadingGenerator(QStringList cards, double perMinute, int terminals, int limit = -1);
    // The cards of the queue, until it is empty.
    ReadingGenerator(CardQueue queue, double perMinute, int terminals, int limit = -1);

    // The readings due by `elapsedMs` since the start, with the terminal each goes to.
    std::vector<std::pair<int, Reading>> due(qint64 elapsedMs, const QDateTime& now);
    int made() const { return m_made; }

private:
    ReadingGenerator(std::function<QString()> nextCard, double perMinute, int terminals, int limit);

    std::function<QString()> m_nextCard;
    double m_perMinute;
    int m_terminals;
    int m_limit;
    int m_made = 0;
};

} // namespace kzm::tqsim
