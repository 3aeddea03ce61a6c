#include "printouts/Payouts.h"

#include "fb/Query.h"
#include "fb/Transaction.h"

namespace kzm::printouts {

namespace {

// The price of an item valid on a day: the latest price change on or before it, 0 without one.
QString priceOn(const QString& day, int item) {
    return QStringLiteral("coalesce((select first 1 c.KWOTA from KZM_CENNIK c where c.OD_KIEDY "
                          "<= %1 and c.IDTR = %2 order by c.OD_KIEDY desc), 0)")
        .arg(day)
        .arg(item);
}

// The days' values V (S100, S200, S60, S70, S150, DW, DW110, LAST_DAY and DOPL_110 per plan
// row) summed into classes and written as the list's rows. The amounts are exact numerics;
// ROUND halves away from zero.
const char* const classesIntoW11 = R"(
insert into KZM_W11 (NUMER, STOPIEN, NAZWISKO, NR_OPER, IDSTAWKA, STAWKA, KWOTA, STAWKA200, I200,
  KWOTA200, STAWKA100, I100, KWOTA100, STAWKA60, I60, KWOTA60, DOPL_110, DOPL_D070, ID070,
  KWOTA_D070, DOPL_D150, ID150, KWOTA_D150)
select j.NUMER, coalesce(s.SKROT, ''), coalesce(k.NAZWISKO, ''), g.NR_OPER, g.IDSTAWKA,
  g.S100, g.K200 + g.K100 + g.K60 + g.K70 + g.K150, g.S200, g.I200, g.K200, g.S100, g.I100,
  g.K100, g.S60, g.I60, g.K60, g.DOPL_110, g.S70, g.I70, g.K70, g.S150, g.I150, g.K150
from (
  select v.NR_OPER, v.IDJEDN, v.IDSTAWKA,
    sum(iif(v.DW = 200 and v.S200 > 0, 1, 0)) as I200,
    sum(iif(v.DW = 200 and v.S200 > 0, v.S200, 0)) as K200,
    sum(iif(v.DW = 100 and v.S100 > 0, 1, 0)) as I100,
    sum(iif(v.DW = 100 and v.S100 > 0, v.S100, 0)) as K100,
    sum(iif(v.DW = 60 and v.S60 > 0, 1, 0)) as I60,
    sum(iif(v.DW = 60 and v.S60 > 0, v.S60, 0)) as K60,
    sum(iif(v.DW110 = 70 and v.C70 > 0, 1, 0)) as I70,
    sum(iif(v.DW110 = 70 and v.C70 > 0, v.S70, 0)) as K70,
    sum(iif(v.DW110 = 150 and v.C150 > 0, 1, 0)) as I150,
    sum(iif(v.DW110 = 150 and v.C150 > 0, v.S150, 0)) as K150,
    max(iif(v.LAST_DAY = 1, v.S100, null)) as S100,
    max(iif(v.LAST_DAY = 1, v.S200, null)) as S200,
    max(iif(v.LAST_DAY = 1, v.S60, null)) as S60,
    max(iif(v.LAST_DAY = 1, v.S70, null)) as S70,
    max(iif(v.LAST_DAY = 1, v.S150, null)) as S150,
    max(iif(v.LAST_DAY = 1, v.DOPL_110, null)) as DOPL_110
  from (%1) v
  group by v.NR_OPER, v.IDJEDN, v.IDSTAWKA
) g
left join KZM_JEDNOSTKI j on j.ID = g.IDJEDN
left join KZM_KART k on k.NR_OPER = g.NR_OPER
left join KZM_STOPNIE s on s.ID = k.IDSTOPIEN
where g.K200 + g.K100 + g.K60 + g.K70 + g.K150 > 0)";

int Fill(fb::Transaction& tr, const QString& days, const Period& period, int unit) {
    tr.executeImmediate(QStringLiteral("delete from KZM_W11"));
    fb::Query q(tr);
    q.setSql(QString::fromLatin1(classesIntoW11).arg(days));
    q.setParam(QStringLiteral("DTP"), period.od);
    q.setParam(QStringLiteral("DTK"), period.dd);
    if (unit != -1)
        q.setParam(QStringLiteral("UNIT"), unit);
    q.execSql();
    return static_cast<int>(q.rowsAffected());
}

// The period's plan days with a payout event, their amounts with nulls as 0; LAST_DAY is 1 on
// each group's latest day.
QString planDays(int unit, const QString& more = {}) {
    return QStringLiteral(R"(
    select d.NR_OPER, d.IDJEDN, d.IDSTAWKA, coalesce(d.STAWKA, 0) as S100,
      coalesce(d.STAWKA_110, 0) as S110, coalesce(d.STAWKA_OBIAD, 0) as OBIAD,
      coalesce(d.RSTAWKA_DW, 0) as DW, coalesce(d.STAWKA_DW110, 0) as DW110,
      row_number() over (partition by d.NR_OPER, d.IDJEDN, d.IDSTAWKA
                         order by d.DATA desc, d.ID desc) as LAST_DAY
    from KZM_DANE d
    where d.DATA between :DTP and :DTK and d.IDZDARZ <> 0%1%2)")
        .arg(more, unit != -1 ? QStringLiteral(" and d.IDJEDN = :UNIT") : QString());
}

} // namespace

int ComputePayouts(fb::Transaction& tr, const Period& period, int unit) {
    // A day without a lunch amount takes 40 % of the price of item 20 on the first day.
    const QString days = QStringLiteral(R"(
  select b.NR_OPER, b.IDJEDN, b.IDSTAWKA, b.S100, 2 * b.S100 as S200,
    b.S100 - iif(b.OBIAD = 0, p.LUNCH, b.OBIAD) as S60,
    round(0.7 * b.S110, 2) as S70, round(1.5 * b.S110, 2) as S150,
    b.S110 as C70, b.S110 as C150, b.S110 as DOPL_110, b.DW, b.DW110, b.LAST_DAY
  from (%1) b
  cross join (select round(0.4 * %2, 2) as LUNCH from RDB$DATABASE) p)")
                             .arg(planDays(unit), priceOn(QStringLiteral(":DTP"), 20));
    return Fill(tr, days, period, unit);
}

int ComputeCorrections(fb::Transaction& tr, const Period& period, const QDate& ratesOf, int unit) {
    const QString on = QStringLiteral("'%1'").arg(ratesOf.toString(QStringLiteral("dd.MM.yyyy")));
    // The amounts of the price list on the rate date against the day's own; when the food
    // amount went down, the 100, 200 and 60 % classes pay nothing.
    const QString days =
        QStringLiteral(R"(
  select c.NR_OPER, c.IDJEDN, c.IDSTAWKA,
    iif(c.R100 < 0, 0, c.R100) as S100,
    iif(c.R100 < 0, 0, 2 * c.N100 - 2 * c.S100) as S200,
    iif(c.R100 < 0, 0, (c.N100 - c.P992) - (c.S100 - c.OBIAD)) as S60,
    round(0.7 * c.P40, 2) - round(0.7 * c.S110, 2) as S70,
    round(1.5 * c.P40, 2) - round(1.5 * c.S110, 2) as S150,
    round(0.7 * c.P40, 2) - round(0.7 * c.S110, 2) as C70,
    round(1.5 * c.P40, 2) - round(1.5 * c.S110, 2) as C150,
    iif(c.P40 - c.S110 < 0, 0, c.P40 - c.S110) as DOPL_110,
    c.DW, c.DW110, c.LAST_DAY
  from (
    select b.*, p.P40, p.P992, iif(b.IDSTAWKA = 20, p.P20, p.P30) as N100,
      iif(b.IDSTAWKA = 20, p.P20, p.P30) - b.S100 as R100
    from (%1) b
    cross join (select %2 as P20, %3 as P30, %4 as P40, %5 as P992 from RDB$DATABASE) p
  ) c)")
            .arg(planDays(unit, QStringLiteral(" and d.IDSTAWKA > 0")), priceOn(on, 20),
                 priceOn(on, 30), priceOn(on, 40), priceOn(on, 992));
    return Fill(tr, days, period, unit);
}

} // namespace kzm::printouts
