/*
 * Loads one March scenario for the printout tests. It opens plan days 10–12 and 14, enters events,
 * a correction and rate overrides for persons 101, 102 and 104, and replaces the drink catalogue
 * with five drinks. It then adds drink settlements, card readings, a dog count and cost-analysis
 * positions. MarchTest::SetUp runs the base setup and then LoadMarch, which relies on the persons,
 * units and event ids the base fixture provides. Order matters: a day must be opened before PlanId
 * can find its row, and each direct update comes after the event it changes.
 */
#include "printouts/PrintoutsFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace printouts_test {

using plan::Exec;
using plan::PlanId;

void MarchTest::SetUp() {
    plan::PlanTest::SetUp();
    // A fatal failure in the base SetUp only ends that call, so loading is skipped rather than run
    // on a half-built database.
    if (!HasFatalFailure())
        LoadMarch(dm, f);
}

void LoadMarch(kzm::Tdm& dm, const plan::Fixture& f) {
    for (int d = 10; d <= 12; ++d)
        plan::OpenPlan(dm, QDate(2025, 3, d), 0);
    plan::OpenPlan(dm, QDate(2025, 3, 14), 0); // a Friday without events
    // Finds the row of a person's day, which OpenPlan above must already have made, and enters the
    // event on it.
    const auto event = [&](int nr, int d, int ev) {
        plan::EnterEvent(dm, PlanId(dm, nr, QDate(2025, 3, d)), ev);
    };
    event(101, 10, f.evFull);
    event(101, 11, f.evFull);
    event(101, 12, f.evP60);
    // This runs after the event is entered, so the zero is not overwritten by whatever the entry
    // writes.
    Exec(dm, "update KZM_DANE set STAWKA_OBIAD = 0 where NR_OPER = 101 and DATA = '12.03.2025'");
    event(102, 10, f.evFull);
    event(102, 11, f.evFull);
    Exec(dm, "update KZM_DANE set IDSTAWKA = 20, STAWKA = 10.00 where NR_OPER = 102 and "
             "DATA = '11.03.2025'");
    event(102, 12, f.evFull);
    // Correction code 2 goes on 102's 12th, with the day itself passed as a literal date.
    plan::EnterCorrection(dm, PlanId(dm, 102, QDate(2025, 3, 12)), 2, 0,
                          plan::Lit(QDate(2025, 3, 12)));
    event(104, 10, f.evP60);
    event(104, 11, f.evFull);
    Exec(dm, "update KZM_DANE set STAWKA_110 = 7.15 where NR_OPER = 104");

    // The drinks of March: five drinks; 101, 102 and the civilian 5001 got the first ones, 104
    // only the fifth.
    Exec(dm, "insert into KZM_KART (NR_OPER, NR_KARTY, NR_IDENT, IDSTOPIEN, IDJEDN, IDSTAWKA, "
             "NAZWISKO) values (5001, 5001, 'K5001', 0, 0, 20, 'CYWIL ŁUCJA')");
    Exec(dm, "delete from KZM_NAPOJE"); // the catalogue's water gives way to the five
    const char* drinks[] = {"WODA MINERALNA", "SOK JABŁKOWY", "HERBATA", "KAWA",
                            "NAPÓJ IZOTONICZNY"};
    for (int i = 0; i < 5; ++i)
        Exec(dm, QStringLiteral("insert into KZM_NAPOJE (ID, KOD, NAZWA, POJEMNOSC, ROZLPC, WODA, "
                                "CENA, PROCENT) values (%1, 'N%1', '%2', 0.5, 1, %3, 1.50, 20)")
                     .arg(i + 1)
                     .arg(QString::fromUtf8(drinks[i]))
                     .arg(i == 0 ? 1 : 0));
    const struct {
        int nr;
        int unit;
        std::vector<std::pair<int, int>> given; // drink, bottles
    } settled[] = {{101, f.unitA, {{1, 4}, {2, 3}}},
                   {102, f.unitB, {{1, 2}}},
                   {104, f.unitC, {{5, 2}}},
                   {5001, f.unitA, {{1, 1}}}};
    for (const auto& p : settled) {
        // Each settled person gets one KZM_RWODA row whose ID is the person's number, so the
        // numbers must be distinct.
        Exec(dm, QStringLiteral("insert into KZM_RWODA (ID, DATA, IDJEDN, NR_OPER, STP, STAWKA, "
                                "DO_ROZL, STK) values (%1, '31.03.2025', %2, %1, 0, 0, 0, 0)")
                     .arg(p.nr)
                     .arg(p.unit));
        // Each drink given adds one row worth bottles × 1.50; for example, 101's four bottles of
        // N1 make 6.00.
        for (const auto& [drink, bottles] : p.given)
            Exec(dm,
                 QStringLiteral("insert into KZM_RZLWODA (DATA, NR_OPER, IDNAPOJ, ILOSC, CENA, "
                                "WARTOSC) select '31.03.2025', %1, ID, %3, 1.50, %3 * 1.50 from "
                                "KZM_NAPOJE where KOD = 'N%2'")
                     .arg(p.nr)
                     .arg(drink)
                     .arg(bottles));
    }
    // Readings: breakfast and lunch on the 10th, supper on the 11th; three dogs on the 10th.
    Exec(dm, "insert into KZM_RWP (IDRWP, NR_OPER, KARTA, DATA, CZAS, RDPOS, WSKW) values "
             "(1, 101, 101, '10.03.2025', '07:00:00', 1, 1)");
    Exec(dm, "insert into KZM_RWP (IDRWP, NR_OPER, KARTA, DATA, CZAS, RDPOS, WSKW) values "
             "(2, 102, 102, '10.03.2025', '12:30:00', 1, 1)");
    Exec(dm, "insert into KZM_RWP (IDRWP, NR_OPER, KARTA, DATA, CZAS, RDPOS, WSKW) values "
             "(3, 101, 101, '11.03.2025', '19:00:00', 1, 1)");
    Exec(dm, "insert into KZM_PSY (DATA, ILOSC) values ('10.03.2025', 3)");
    // The cost analysis of March: K split into two parts, P60 alone.
    const auto position = [&](int lpw, const char* wsk, int ev, const char* name, int qty,
                              const char* rate, const char* markup, const char* value) {
        // Rate, markup and value are passed as text, so the decimals go into the SQL exactly as
        // written.
        Exec(dm,
             QStringLiteral("insert into KZM_ANALIZA (GRW, LPW, IDA, DATA, WSK, IDZDARZ, NAZWA, "
                            "ILOSC, STAWKA, NARZUT, WARTOSC) values (1, %1, -1, '31.03.2025', "
                            "'%2', %3, '%4', %5, %6, %7, %8)")
                 .arg(lpw)
                 .arg(QLatin1String(wsk))
                 .arg(ev)
                 .arg(QLatin1String(name))
                 .arg(qty)
                 .arg(QLatin1String(rate), QLatin1String(markup), QLatin1String(value)));
    };
    position(1, "A", f.evFull, "K", 10, "0", "0", "0");
    // The values equal quantity × (rate + markup): 6 × 6.00 = 36.00 here, 4 × 6.50 = 26.00 below,
    // and 3 × 7.00 = 21.00 for P60. B and C together split the 10 of line A.
    position(1, "B", f.evFull, "K", 6, "5.00", "1.00", "36.00");
    position(1, "C", f.evFull, "K", 4, "6.00", "0.50", "26.00");
    position(2, "", f.evP60, "P60", 3, "7.00", "0", "21.00");
}

} // namespace printouts_test
