/*
 * Helpers for the drinks settlement tests over the catalogue database. D parses dd.MM.yyyy dates.
 * SeedDrinks sets the settlement percentage and three drinks with their prices. WaterDays writes
 * plan rows that carry a water rate. GivenOut and Settlement read back the drinks given out and
 * the month's settlement rows as row strings, through testdb::Rows.
 */
#include "settlement/support/Drinks.h"

#include "core/Literals.h"
#include "support/DbRows.h"

namespace settle {

QDate D(const char* text) {
    // Text in any other format gives an invalid QDate.
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

void SeedDrinks(kzm::Tdm& dm) {
    // Drinks and rates share the price list's item numbers and one generator: keys well above
    // the rate numbers keep a drink from reading a rate's prices.
    testdb::Row(dm, QStringLiteral("select gen_id(G_ID_KZM, 1000) from RDB$DATABASE"));
    // Water W costs 1.50 from 01.01.2025 and 1.00 from 01.04.2025, so March settles at 1.50; A
    // costs 2.00 and B 3.00.
    const char* statements[] = {
        "update or insert into PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PFLOAT) values "
        "('GLOBAL', 'PR_KZM', 'PROCENTRZLWODY', 20)",
        "delete from KZM_NAPOJE",
        "insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, WODA) values ('A', 'SOK', 1, 1, 0)",
        "insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, WODA) values ('B', 'NAPÓJ', 0.5, "
        "1, 0)",
        "insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, WODA) values ('W', 'WODA', 1.5, "
        "0, 1)",
        "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) select ID, 2.00, '01.01.2025' from "
        "KZM_NAPOJE where KOD='A'",
        "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) select ID, 3.00, '01.01.2025' from "
        "KZM_NAPOJE where KOD='B'",
        "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) select ID, 1.50, '01.01.2025' from "
        "KZM_NAPOJE where KOD='W'",
        "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) select ID, 1.00, '01.04.2025' from "
        "KZM_NAPOJE where KOD='W'",
    };
    for (const char* sql : statements)
        testdb::Exec(dm, QString::fromUtf8(sql));
}

// Writes one plan row per day: 10 days from 01.03 cover 01.03–10.03. amount is put into the SQL
// unquoted, so it must be a numeric literal such as "3.00".
void WaterDays(kzm::Tdm& dm, int nrOper, int idjedn, const QDate& from, int days,
               const char* amount) {
    for (int i = 0; i < days; ++i)
        testdb::Exec(dm, QStringLiteral("insert into KZM_DANE (DATA, NR_OPER, IDJEDN, IDZDARZ, "
                                        "RWODA, STAWKA_WODA) values (%1, %2, %3, 1, 1, %4)")
                             .arg(kzm::SqlDate(from.addDays(i)))
                             .arg(nrOper)
                             .arg(idjedn)
                             .arg(QLatin1String(amount)));
}

QStringList GivenOut(kzm::Tdm& dm, const QDate& day) {
    // The left join keeps rows whose drink is missing; they are ordered by person and then drink
    // code.
    return testdb::Rows(dm, QStringLiteral("select R.NR_OPER, N.KOD, R.ILOSC, R.CENA, R.WARTOSC "
                                           "from KZM_RZLWODA R left join KZM_NAPOJE N on "
                                           "N.ID = R.IDNAPOJ where R.DATA = %1 order by 1, 2")
                                .arg(kzm::SqlDate(day)));
}

QStringList Settlement(kzm::Tdm& dm, const QDate& day) {
    // One row per person for the given month-end date: STP, DO_ROZL and STK.
    return testdb::Rows(dm, QStringLiteral("select NR_OPER, STP, DO_ROZL, STK from KZM_RWODA "
                                           "where DATA = %1 order by NR_OPER")
                                .arg(kzm::SqlDate(day)));
}

} // namespace settle
