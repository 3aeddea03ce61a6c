#pragma once
// Readings for the registration viewer's tests: two units, two persons and six readings of 10
// to 12 March 2025, two of them of cards of nobody:
//   1 101 (unit A) breakfast 10th    2 101 lunch 10th    3 102 (unit B) lunch 10th
//   4 nobody lunch 10th              5 nobody (-1) supper 11th    6 102 supper 12th
// Each reading's card is C and its number.

#include "db/Tdm.h"
#include "support/DbRows.h"

#include <tuple>

namespace testreadings {

struct Units {
    int unitA = -1;
    int unitB = -1;
};

inline Units LoadReadings(kzm::Tdm& dm) {
    Units u;
    int& unitA = u.unitA;
    int& unitB = u.unitB;
    using testdb::Exec;
    Exec(dm, "insert into KZM_JEDNOSTKI (NUMER, GRUPA, NAZWA) values (10, 0, 'KOMPANIA A')");
    Exec(dm, "insert into KZM_JEDNOSTKI (NUMER, GRUPA, NAZWA) values (20, 0, 'KOMPANIA B')");
    unitA = dm.ReadInteger("ID", "select ID from KZM_JEDNOSTKI where NUMER = 10", -1);
    unitB = dm.ReadInteger("ID", "select ID from KZM_JEDNOSTKI where NUMER = 20", -1);
    for (const auto& [nr, unit, name] :
         {std::tuple{101, unitA, "KOWALSKI JAN"}, std::tuple{102, unitB, "ŻAK ŁUCJA"}}) {
        Exec(dm, QStringLiteral("insert into KZM_KART (NR_OPER, NR_KARTY, NR_IDENT, IDSTOPIEN, "
                                "IDJEDN, IDSTAWKA, NAZWISKO) values (%1, %1, 'K%1', 0, %2, "
                                "20, '%3')")
                     .arg(nr)
                     .arg(unit)
                     .arg(QString::fromUtf8(name)));
        Exec(dm, QStringLiteral("insert into KZM_PRZYDZIAL (NR_OPER, IDJEDN, IDSTAWKA, "
                                "OD_KIEDY) values (%1, %2, 20, '01.01.2025')")
                     .arg(nr)
                     .arg(unit));
    }
    const struct {
        int id;
        const char* nr;
        const char* day;
        const char* time;
        int meal;
    } readings[] = {{1, "101", "10.03.2025", "07:00", 1}, {2, "101", "10.03.2025", "12:30", 2},
                    {3, "102", "10.03.2025", "12:40", 2}, {4, "null", "10.03.2025", "12:50", 2},
                    {5, "-1", "11.03.2025", "19:00", 3},  {6, "102", "12.03.2025", "19:10", 3}};
    for (const auto& r : readings)
        Exec(dm, QStringLiteral("insert into KZM_RWP (IDRWP, NR_OPER, KARTA, NR_IDENT, DATA, "
                                "CZAS, RDPOS, WSKW) values (%1, %2, %1, 'C%1', '%3', '%4', "
                                "%5, 1)")
                     .arg(r.id)
                     .arg(QLatin1String(r.nr), QLatin1String(r.day), QLatin1String(r.time))
                     .arg(r.meal));
    return u;
}

} // namespace testreadings
