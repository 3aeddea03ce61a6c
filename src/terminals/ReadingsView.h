#pragma once

#include "core/Period.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QString>
#include <QStringList>

namespace kzm {

class Tdm;

// What the registration viewer shows: the readings of a period, narrowed to a unit, a meal or
// the cards of nobody.
struct ReadingsFilter {
    Period period;
    int unit = -1;             // a unit's ID, -1 for every unit
    int meal = 0;              // 0 every meal, 1 breakfast, 2 lunch, 3 supper
    bool unknownCards = false; // only the readings of cards that belong to nobody
};

// The viewer's statement: the readings procedure over the period, with the conditions chosen.
QString ReadingsStatement(const ReadingsFilter& f);

// The description lines of the viewer's printout: the period, the meal, the unit's entry and
// "Karty nieznane", as chosen.
QStringList ReadingsDescription(const ReadingsFilter& f, const QString& mealText,
                                const QString& unitText);

// The readings of the viewer, in a read-only transaction of their own. Rows are fetched as the
// grid reaches them; their number is counted by the server. The reading current when the list
// closes is made current again when it is shown anew.
class ReadingsView {
public:
    explicit ReadingsView(Tdm& dm);
    ReadingsView(const ReadingsView&) = delete;
    ReadingsView& operator=(const ReadingsView&) = delete;

    // Shows the readings of a filter; gives their number.
    int show(const ReadingsFilter& f);
    void close();
    int count() const { return count_; }
    fb::Query& query() { return q_; }
    // The key of the reading current when the list last closed, -1 before.
    int remembered() const { return remembered_; }

private:
    fb::Transaction tr_;
    fb::Query q_;
    int count_ = 0;
    int remembered_ = -1;
};

} // namespace kzm
