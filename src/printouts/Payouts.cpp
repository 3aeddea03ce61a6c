#include "printouts/Payouts.h"

#include "fb/Query.h"
#include "fb/Transaction.h"

#include <functional>

namespace kzm::printouts {

namespace {

// The price of an item valid on a day, as a literal: the latest price change on or before it,
// 0 without one.
QString PriceOn(fb::Transaction& tr, const QDate& day, int item) {
    fb::Query q(tr);
    q.setSql(QStringLiteral("select first 1 c.KWOTA from KZM_CENNIK c where c.OD_KIEDY <= :DAY "
                            "and c.IDTR = :ITEM order by c.OD_KIEDY desc"));
    q.setParam(QStringLiteral("DAY"), day);
    q.setParam(QStringLiteral("ITEM"), item);
    q.open();
    if (q.eof() || q.field(0).isNull())
        return QStringLiteral("0");
    return q.field(0).value().toDecimal().toString();
}

// A plan day's values in the payout classes, as expressions over the plan row of an alias:
// the amounts of a day at 100, 200 and 60 %, of the 110 payout at 70 and 150 %, what must be
// above 0 for a 70 or 150 % day to count, and the 110 amount the list prints.
struct DayValues {
    std::function<QString(const QString&a)> s100, s200, s60, s70, s150, c70, c150, dopl110;
    QString filter; // more conditions on the plan rows, over the alias "d"
};

// The days of each person, unit and rate summed into the classes, with the rates of the
// group's last day (the latest date), and written as the list's rows when they pay anything.
// One grouped pass over the period's plan rows; the last day's rates are looked up by the
// person's index. The amounts are exact numerics; ROUND halves away from zero.
int Fill(fb::Transaction& tr, const DayValues& v, const Period& period, int unit) {
    tr.executeImmediate(QStringLiteral("delete from KZM_W11"));
    const QString d = QStringLiteral("d");
    // The days of a class and their amounts, as the columns I<name> and K<name>.
    const auto counted = [&](const QString& name, const QString& dw, int percent,
                             const QString& amount, const QString& above) {
        const QString when =
            QStringLiteral("coalesce(d.%1, 0) = %2 and %3 > 0").arg(dw).arg(percent).arg(above);
        return QStringLiteral("sum(iif(%1, 1, 0)) as I%3, sum(iif(%1, %2, 0)) as K%3")
            .arg(when, amount, name);
    };
    const auto last = [](const std::function<QString(const QString&)>& value) {
        return QStringLiteral("(select first 1 %1 from KZM_DANE l where l.NR_OPER = g.NR_OPER "
                              "and l.DATA = g.LASTD and l.IDJEDN is not distinct from g.IDJEDN "
                              "and l.IDSTAWKA is not distinct from g.IDSTAWKA and l.IDZDARZ <> 0 "
                              "order by l.ID desc)")
            .arg(value(QStringLiteral("l")));
    };
    const QString sql =
        QStringLiteral(R"(
insert into KZM_W11 (NUMER, STOPIEN, NAZWISKO, NR_OPER, IDSTAWKA, STAWKA, KWOTA, STAWKA200, I200,
  KWOTA200, STAWKA100, I100, KWOTA100, STAWKA60, I60, KWOTA60, DOPL_110, DOPL_D070, ID070,
  KWOTA_D070, DOPL_D150, ID150, KWOTA_D150)
select j.NUMER, coalesce(s.SKROT, ''), coalesce(k.NAZWISKO, ''), g.NR_OPER, g.IDSTAWKA,
  %1, g.K200 + g.K100 + g.K60 + g.K70 + g.K150, %2, g.I200, g.K200, %1, g.I100, g.K100,
  %3, g.I60, g.K60, %4, %5, g.I70, g.K70, %6, g.I150, g.K150
from (
  select d.NR_OPER, d.IDJEDN, d.IDSTAWKA, max(d.DATA) as LASTD,
    %7, %8, %9, %10, %11
  from KZM_DANE d
  where d.DATA between :DTP and :DTK and d.IDZDARZ <> 0%12
  group by d.NR_OPER, d.IDJEDN, d.IDSTAWKA
) g
left join KZM_JEDNOSTKI j on j.ID = g.IDJEDN
left join KZM_KART k on k.NR_OPER = g.NR_OPER
left join KZM_STOPNIE s on s.ID = k.IDSTOPIEN
where g.K200 + g.K100 + g.K60 + g.K70 + g.K150 > 0)")
            .arg(
                last(v.s100), last(v.s200), last(v.s60), last(v.dopl110), last(v.s70), last(v.s150),
                counted(QStringLiteral("200"), QStringLiteral("RSTAWKA_DW"), 200, v.s200(d),
                        v.s200(d)),
                counted(QStringLiteral("100"), QStringLiteral("RSTAWKA_DW"), 100, v.s100(d),
                        v.s100(d)),
                counted(QStringLiteral("60"), QStringLiteral("RSTAWKA_DW"), 60, v.s60(d), v.s60(d)),
                counted(QStringLiteral("70"), QStringLiteral("STAWKA_DW110"), 70, v.s70(d),
                        v.c70(d)),
                counted(QStringLiteral("150"), QStringLiteral("STAWKA_DW110"), 150, v.s150(d),
                        v.c150(d)),
                v.filter + (unit != -1 ? QStringLiteral(" and d.IDJEDN = :UNIT") : QString()));
    fb::Query q(tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("DTP"), period.od);
    q.setParam(QStringLiteral("DTK"), period.dd);
    if (unit != -1)
        q.setParam(QStringLiteral("UNIT"), unit);
    q.execSql();
    return static_cast<int>(q.rowsAffected());
}

QString Amount(const QString& a) {
    return QStringLiteral("coalesce(%1.STAWKA, 0)").arg(a);
}
QString Amount110(const QString& a) {
    return QStringLiteral("coalesce(%1.STAWKA_110, 0)").arg(a);
}

} // namespace

int ComputePayouts(fb::Transaction& tr, const Period& period, int unit) {
    // A day without a lunch amount takes 40 % of the price of item 20 on the first day.
    const QString lunch = QStringLiteral("round(0.4 * %1, 2)").arg(PriceOn(tr, period.od, 20));
    DayValues v;
    v.s100 = Amount;
    v.s200 = [](const QString& a) { return QStringLiteral("2 * ") + Amount(a); };
    v.s60 = [lunch](const QString& a) {
        return QStringLiteral("(%1 - iif(coalesce(%2.STAWKA_OBIAD, 0) = 0, %3, %2.STAWKA_OBIAD))")
            .arg(Amount(a), a, lunch);
    };
    v.s70 = [](const QString& a) { return QStringLiteral("round(0.7 * %1, 2)").arg(Amount110(a)); };
    v.s150 = [](const QString& a) {
        return QStringLiteral("round(1.5 * %1, 2)").arg(Amount110(a));
    };
    v.c70 = v.c150 = v.dopl110 = Amount110;
    return Fill(tr, v, period, unit);
}

int ComputeCorrections(fb::Transaction& tr, const Period& period, const QDate& ratesOf, int unit) {
    // The amounts of the price list on the rate date against the day's own; when the food
    // amount went down, the 100, 200 and 60 % classes pay nothing.
    const QString p20 = PriceOn(tr, ratesOf, 20);
    const QString p30 = PriceOn(tr, ratesOf, 30);
    const QString p40 = PriceOn(tr, ratesOf, 40);
    const QString p992 = PriceOn(tr, ratesOf, 992);
    const auto n100 = [p20, p30](const QString& a) {
        return QStringLiteral("iif(%1.IDSTAWKA = 20, %2, %3)").arg(a, p20, p30);
    };
    const auto down = [n100](const QString& a) {
        return QStringLiteral("%1 - %2 < 0").arg(n100(a), Amount(a));
    };
    DayValues v;
    v.s100 = [n100, down](const QString& a) {
        return QStringLiteral("iif(%1, 0, %2 - %3)").arg(down(a), n100(a), Amount(a));
    };
    v.s200 = [n100, down](const QString& a) {
        return QStringLiteral("iif(%1, 0, 2 * %2 - 2 * %3)").arg(down(a), n100(a), Amount(a));
    };
    v.s60 = [n100, down, p992](const QString& a) {
        return QStringLiteral("iif(%1, 0, (%2 - %3) - (%4 - coalesce(%5.STAWKA_OBIAD, 0)))")
            .arg(down(a), n100(a), p992, Amount(a), a);
    };
    v.s70 = v.c70 = [p40](const QString& a) {
        return QStringLiteral("(round(0.7 * %1, 2) - round(0.7 * %2, 2))").arg(p40, Amount110(a));
    };
    v.s150 = v.c150 = [p40](const QString& a) {
        return QStringLiteral("(round(1.5 * %1, 2) - round(1.5 * %2, 2))").arg(p40, Amount110(a));
    };
    v.dopl110 = [p40](const QString& a) {
        return QStringLiteral("iif(%1 - %2 < 0, 0, %1 - %2)").arg(p40, Amount110(a));
    };
    v.filter = QStringLiteral(" and d.IDSTAWKA > 0");
    return Fill(tr, v, period, unit);
}

} // namespace kzm::printouts
