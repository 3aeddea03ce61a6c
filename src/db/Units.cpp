/*
 * Builds the texts and IDs of unit choosers from the kzm_jednostki table. The plan's list pads
 * every number to the width of the longest, so it reads all rows before it builds an entry; the
 * filter's list uses only the number's last two characters and is ordered by its finished texts.
 */
#include "db/Units.h"

#include "db/Tdm.h"

#include <algorithm>

namespace kzm {

// For example, number 7 and width 3 give "  7." followed by the trimmed name.
QString PlanUnitText(int numer, const QString& nazwa, int numberWidth) {
    return QString::number(numer).rightJustified(numberWidth, u' ') + u'.' + nazwa.trimmed();
}

std::vector<UnitEntry> PlanUnitEntries(Tdm& dm) {
    struct Unit {
        int id;
        int numer;
        QString nazwa;
    };
    std::vector<Unit> read;
    // The width starts at 2 and grows to the longest number's text, a minus sign included, so
    // numbers up to 99 are padded to two places.
    int width = 2;
    ReadRows(
        dm, QStringLiteral("select id,numer,nazwa from kzm_jednostki order by numer"),
        [&](fb::Query& q) {
            read.push_back({q.field(0).asInteger(), q.field(1).asInteger(), q.field(2).asString()});
            width = std::max(width, static_cast<int>(QString::number(read.back().numer).size()));
        });
    std::vector<UnitEntry> units;
    for (const Unit& u : read)
        units.push_back({PlanUnitText(u.numer, u.nazwa, width), u.id});
    return units;
}

// For example, "123" gives "23." and "5" gives " 5.", each followed by the trimmed name.
QString FilterUnitText(const QString& numer, const QString& nazwa) {
    return numer.right(2).rightJustified(2, u' ') + u'.' + nazwa.trimmed();
}

std::vector<UnitEntry> FilterUnitEntries(Tdm& dm) {
    std::vector<UnitEntry> units;
    ReadRows(dm, QStringLiteral("select id,numer,nazwa from kzm_jednostki order by nazwa"),
             [&](fb::Query& q) {
                 units.push_back({FilterUnitText(q.field(1).asString(), q.field(2).asString()),
                                  q.field(0).asInteger()});
             });
    // Entries are ordered by the padded number first and then the name; a space sorts before a
    // digit, so " 5." comes before "10.". The stable sort keeps the query's name order for
    // identical texts.
    std::stable_sort(units.begin(), units.end(),
                     [](const UnitEntry& a, const UnitEntry& b) { return a.text < b.text; });
    return units;
}

} // namespace kzm
