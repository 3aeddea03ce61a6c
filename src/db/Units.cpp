#include "db/Units.h"

#include "core/Text.h"
#include "db/Tdm.h"

#include <algorithm>

namespace kzm {

QString PlanUnitText(int numer, const QString& nazwa, int id) {
    const QString text = QString::number(numer).rightJustified(2, u' ') + u'.' + nazwa;
    return text.leftJustified(80, u' ', true) + QString::number(id);
}

int UnitOfEntry(const QString& entry) {
    try {
        const QString tail = entry.mid(80, 10);
        return tail.trimmed().isEmpty() ? -1 : LeadingInt(tail);
    } catch (const ConversionError&) {
        return -1;
    }
}

std::vector<UnitEntry> PlanUnitEntries(Tdm& dm) {
    std::vector<UnitEntry> units;
    ReadRows(
        dm, QStringLiteral("select id,numer,nazwa from kzm_jednostki order by numer"),
        [&](fb::Query& q) {
            const int id = q.field(0).asInteger();
            units.push_back({PlanUnitText(q.field(1).asInteger(), q.field(2).asString(), id), id});
        });
    return units;
}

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
    std::stable_sort(units.begin(), units.end(),
                     [](const UnitEntry& a, const UnitEntry& b) { return a.text < b.text; });
    return units;
}

} // namespace kzm
