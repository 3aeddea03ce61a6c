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

// The entry of the plan's and the drinks' unit lists: the number right-aligned in 2 characters,
// ".", the name, padded or cut to 80 characters, then the unit's ID from character 81 on, out
// of view.
QString PlanUnitText(int numer, const QString& nazwa, int id);
// The unit's ID of such an entry (characters 81 to 90 read as a leading integer); -1 without
// one.
int UnitOfEntry(const QString& entry);
// Every unit in the order of the numbers, as the plan's entries.
std::vector<UnitEntry> PlanUnitEntries(Tdm& dm);

// The entry of the persons' unit filter: the number's last two characters right-aligned, "."
// and the name.
QString FilterUnitText(const QString& numer, const QString& nazwa);
// Every unit as the filter's entries, in the order of their texts.
std::vector<UnitEntry> FilterUnitEntries(Tdm& dm);

} // namespace kzm
