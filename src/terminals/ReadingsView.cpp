#include "terminals/ReadingsView.h"

#include "core/Literals.h"
#include "db/Tdm.h"

namespace kzm {

QString ReadingsStatement(const ReadingsFilter& f) {
    QStringList conditions;
    if (f.unit != -1)
        conditions << QStringLiteral(" mJedn=") + QString::number(f.unit);
    if (f.meal >= 1 && f.meal <= 3)
        conditions << QStringLiteral(" mrdpos=") + QString::number(f.meal);
    if (f.unknownCards)
        conditions << QStringLiteral("( nr_oper is null or nr_oper=-1 )");
    QString sql = QStringLiteral("select * from PKZM_VIEW_RWP_2(") + SqlDate(f.period.od) +
                  QStringLiteral(",") + SqlDate(f.period.dd) + QStringLiteral(")");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return sql;
}

QStringList ReadingsDescription(const ReadingsFilter& f, const QString& mealText,
                                const QString& unitText) {
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    QStringList lines;
    lines << (f.period.od != f.period.dd ? QStringLiteral("Zakres dat ") + day(f.period.od) +
                                               QStringLiteral(" - ") + day(f.period.dd)
                                         : QStringLiteral("Z dnia ") + day(f.period.od));
    if (f.meal != 0)
        lines << mealText;
    if (f.unit != -1)
        lines << unitText;
    if (f.unknownCards)
        lines << QStringLiteral("Karty nieznane");
    return lines;
}

ReadingsView::ReadingsView(Tdm& dm) : tr_(dm.IBBaza), q_(tr_) {
    tr_.setOptions({.readCommitted = true, .wait = true});
}

void ReadingsView::close() {
    if (q_.isOpen() && !q_.isEmpty() && !q_.eof() && q_.currentRow() >= 0)
        remembered_ = q_.fieldByName(QStringLiteral("IDRWP")).asInteger();
    q_.close();
}

int ReadingsView::show(const ReadingsFilter& f) {
    close();
    const QString sql = ReadingsStatement(f);
    // The number of rows from the server, without fetching them here. The procedure gives one
    // row per stored reading of the period, with its card and meal as stored and the unit of
    // the person's assignment on the reading's day, so the readings are counted where they are
    // stored. For a unit, only the readings of persons ever assigned to it can be the unit's;
    // the assignment rule itself is asked of the same procedure the viewer's procedure asks.
    {
        QString where = QStringLiteral("R.DATA >= ") + SqlDate(f.period.od) +
                        QStringLiteral(" and R.DATA <= ") + SqlDate(f.period.dd);
        if (f.meal >= 1 && f.meal <= 3)
            where += QStringLiteral(" and R.RDPOS = ") + QString::number(f.meal);
        if (f.unknownCards)
            where += QStringLiteral(" and (R.NR_OPER is null or R.NR_OPER = -1)");
        if (f.unit != -1) {
            const QString unit = QString::number(f.unit);
            where += QStringLiteral(" and exists (select 1 from KZM_PRZYDZIAL P where P.NR_OPER = "
                                    "R.NR_OPER and P.IDJEDN = ") +
                     unit +
                     QStringLiteral(") and (select A.IDJEDN from PKZM_PRZYDZIAL_1(R.NR_OPER, "
                                    "R.DATA) A) = ") +
                     unit;
        }
        fb::Query n(tr_);
        n.setSql(QStringLiteral("select count(*) from KZM_RWP R where ") + where);
        n.open();
        count_ = n.field(0).asInteger();
    }
    q_.setSql(sql);
    q_.open();
    if (remembered_ != -1 && count_ > 0 && !q_.locate(QStringLiteral("IDRWP"), remembered_))
        q_.first();
    return count_;
}

} // namespace kzm
