#pragma once

#include <QString>
#include <vector>

namespace kzm {

class Tdm;

// A unit as a unit chooser offers it: the entry's text and the unit's ID.
struct UnitEntry {
    QString text;
    int id;
};

// The entry of the plan's and the drinks' unit lists: the number right-aligned to the width of
// the longest number of the list, "." and the name.
QString PlanUnitText(int numer, const QString& nazwa, int numberWidth);
// Every unit in the order of the numbers, as the plan's entries.
std::vector<UnitEntry> PlanUnitEntries(Tdm& dm);

// The entry of the persons' unit filter: the number's last two characters right-aligned, "."
// and the name.
QString FilterUnitText(const QString& numer, const QString& nazwa);
// Every unit as the filter's entries, in the order of their texts.
std::vector<UnitEntry> FilterUnitEntries(Tdm& dm);

} // namespace kzm
