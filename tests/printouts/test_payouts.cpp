// The payout and corrections computations of the payout lists, on a small canteen with
// hand-worked amounts.

#include "fb/Query.h"
#include "fb/Transaction.h"
#include "printouts/Payouts.h"
#include "printouts/PrintoutsFixture.h"
#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace {

using kzm::Period;
using kzm::printouts::ComputeCorrections;
using kzm::printouts::ComputePayouts;
using plan::Exec;
using plan::PlanId;

// The work table's rows as the transaction sees them, one "a|b|c" line a row, by person and rate:
// NR_OPER|NUMER|STOPIEN|IDSTAWKA|KWOTA|STAWKA|STAWKA200|I200|KWOTA200|STAWKA100|I100|KWOTA100|
// STAWKA60|I60|KWOTA60|DOPL_110|DOPL_D070|ID070|KWOTA_D070|DOPL_D150|ID150|KWOTA_D150
QStringList W11(fb::Transaction& tr) {
    fb::Query q(tr);
    q.setSql("select NR_OPER, NUMER, STOPIEN, IDSTAWKA, KWOTA, STAWKA, STAWKA200, I200, KWOTA200, "
             "STAWKA100, I100, KWOTA100, STAWKA60, I60, KWOTA60, DOPL_110, DOPL_D070, ID070, "
             "KWOTA_D070, DOPL_D150, ID150, KWOTA_D150 from KZM_W11 order by NR_OPER, IDSTAWKA");
    QStringList rows;
    for (q.open(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << (q.field(c).type() == fb::FieldType::Numeric
                          ? q.field(c).value().toDecimal().toString()
                          : q.field(c).asString());
        rows << cells.join('|');
    }
    return rows;
}

class PayoutsTest : public printouts_test::MarchTest {
protected:
    QStringList payouts(int unit = -1) {
        fb::Transaction tr(dm.IBBaza);
        ComputePayouts(tr, march, unit);
        return W11(tr);
    }
    QStringList corrections(const QDate& ratesOf) {
        fb::Transaction tr(dm.IBBaza);
        ComputeCorrections(tr, march, ratesOf, -1);
        return W11(tr);
    }
};

TEST_F(PayoutsTest, EachPersonUnitAndRateIsOneRowOfHandWorkedAmounts) {
    EXPECT_EQ(payouts(),
              QStringList({// 2 × 10.00 + 2 × 4.90 (70 % of 7.00) + 60 % day at 10.00 − 40 % of
                           // 10.00 + 150 % of 7.00
                           "101|10|szer.|20|46.30|10.00|20.00|0.0|0.00|10.00|2.0|20.00|6.00|1.0|"
                           "6.00|7.00|4.90|2.0|9.80|10.50|1.0|10.50",
                           // the day moved to 020: its own row
                           "102|20|kpr.|20|14.90|10.00|20.00|0.0|0.00|10.00|1.0|10.00|4.50|0.0|"
                           "0.00|7.00|4.90|1.0|4.90|10.50|0.0|0.00",
                           // 100 % and 200 % days at 030; 110 at 70 % on both
                           "102|20|kpr.|30|54.80|15.00|30.00|1.0|30.00|15.00|1.0|15.00|9.50|0.0|"
                           "0.00|7.00|4.90|2.0|9.80|10.50|0.0|0.00",
                           // halves of 5.005 and 10.725 away from zero
                           "104|30|szer.|30|40.24|15.00|30.00|0.0|0.00|15.00|1.0|15.00|9.50|1.0|"
                           "9.50|7.15|5.01|1.0|5.01|10.73|1.0|10.73"}));
    const QStringList unitB = payouts(f.unitB);
    ASSERT_EQ(unitB.size(), 2);
    EXPECT_TRUE(unitB[0].startsWith("102|20|") && unitB[1].startsWith("102|20|"));
}

TEST_F(PayoutsTest, CorrectionsPayTheRisesAndNothingForLowerRates) {
    Exec(dm, "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values (30, 16.00, '20.03.2025')");
    Exec(dm, "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values (40, 8.00, '20.03.2025')");
    Exec(dm, "insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values (992, 6.00, '20.03.2025')");
    // On 20 March: 020 99.00, 030 16.00, 110 8.00 (70 % 5.60, 150 % 12.00), lunch 6.00.
    EXPECT_EQ(corrections(QDate(2025, 3, 20)),
              QStringList(
                  {// 2 × 89.00 + 2 × 0.70 + the 60 % day (93.00 − 10.00) + 1.50
                   "101|10|szer.|20|263.90|89.00|178.00|0.0|0.00|89.00|2.0|178.00|83.00|1.0|83.00|"
                   "1.00|0.70|2.0|1.40|1.50|1.0|1.50",
                   "102|20|kpr.|20|89.70|89.00|178.00|0.0|0.00|89.00|1.0|89.00|88.50|0.0|0.00|"
                   "1.00|0.70|1.0|0.70|1.50|0.0|0.00",
                   // 200 % day: 2 × (16.00 − 15.00)
                   "102|20|kpr.|30|4.40|1.00|2.00|1.0|2.00|1.00|1.0|1.00|0.50|0.0|0.00|1.00|0.70|"
                   "2.0|1.40|1.50|0.0|0.00",
                   // 110 at 7.15: 5.60 − 5.01 and 12.00 − 10.73
                   "104|30|szer.|30|3.36|1.00|2.00|0.0|0.00|1.00|1.0|1.00|0.50|1.0|0.50|0.85|0.59|"
                   "1.0|0.59|1.27|1.0|1.27"}));
    // Before any price the rates are 0: everything is lower, nothing is due.
    EXPECT_TRUE(corrections(QDate(2024, 12, 31)).isEmpty());
}

// Two workstations computing lists at once: each sees its own rows only, and nothing stays.
TEST_F(PayoutsTest, TwoPreparationsAtOnceDoNotMix) {
    kzm::Tdm other(s);
    other.BazaConnect();
    ASSERT_TRUE(other.IBBaza.connected());
    fb::Transaction first(dm.IBBaza);
    fb::Transaction second(other.IBBaza);
    EXPECT_EQ(ComputePayouts(first, march, f.unitA), 1);
    EXPECT_EQ(ComputePayouts(second, march, f.unitC), 1);
    const QStringList a = W11(first);
    const QStringList c = W11(second);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(a[0].startsWith("101|"));
    EXPECT_TRUE(c[0].startsWith("104|"));
    first.rollback();
    second.rollback();
    EXPECT_EQ(dm.ReadInteger("N", "select count(*) as N from KZM_W11", -1), 0);
}

} // namespace
