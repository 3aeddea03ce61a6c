/*
 * Keeps one KZM_PSY row per day of a period with its count. refresh first inserts the missing days
 * with ILOSC 0 under the "PSY" lock in the write transaction, then reopens the read query on the
 * period's rows. store changes one day's count in a short transaction of its own. q_ reads in
 * readTr_, which is rolled back on each reopen and close.
 */
#include "settlement/PsyList.h"

#include "core/Literals.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "settlement/WorkLock.h"

namespace kzm {

PsyList::PsyList(Tdm& dm)
    : dm_(dm), period_(MonthOf(QDate::currentDate())), readTr_(dm.IBBaza), writeTr_(dm.IBBaza),
      q_(readTr_) {}

PsyList::~PsyList() {
    close();
}

void PsyList::makeDays() {
    // When the period ends before it starts, only the start day is filled.
    const QDate last = period_.dd < period_.od ? period_.od : period_.dd;
    const QString days =
        QStringLiteral("execute block as declare d date; begin d = ") + SqlDate(period_.od) +
        QStringLiteral("; while (d <= ") + SqlDate(last) +
        QStringLiteral(") do begin if (not exists(select 1 from KZM_PSY where DATA = :d)) then "
                       "insert into KZM_PSY (DATA, ILOSC) values (:d, 0); d = d + 1; end end");
    // The lock keeps two workstations from filling the same days at once.
    RunLocked(writeTr_, QStringLiteral("PSY"), [&] { writeTr_.executeImmediate(days); });
}

// A failed fill does not stop the list from reopening. Its error text is returned, and an empty
// string means success.
QString PsyList::refresh() {
    QString error;
    try {
        makeDays();
    } catch (const fb::Error& e) {
        error = e.text();
    }
    // The select uses period_.dd as its bound, so a period ending before it starts shows no rows.
    q_.setSql(QStringLiteral("select data,data as dzien,ilosc from kzm_psy where data>=") +
              SqlDate(period_.od) + QStringLiteral(" and data<=") + SqlDate(period_.dd) +
              QStringLiteral(" order by 1"));
    reopen();
    return error;
}

void PsyList::reopen() {
    // The current row is kept across the reopen. A closed query restarts at row 0.
    const int row = q_.isOpen() ? q_.currentRow() : 0;
    q_.close();
    readTr_.rollbackQuietly();
    q_.open();
    q_.moveTo(row);
}

// Returns the error text, or an empty string when the update ran. A day with no row updates
// nothing and raises no error. The list query is not reopened here.
QString PsyList::store(const QDate& day, int ilosc) {
    try {
        fb::Transaction tr(dm_.IBBaza);
        fb::TransactionGuard guard(tr);
        fb::Query q(tr);
        q.setSql(QStringLiteral("update kzm_psy set ilosc=:ilosc where data=:data"));
        q.setParam(QStringLiteral("ilosc"), ilosc);
        q.setParam(QStringLiteral("data"), day);
        q.execSql();
        q.close();
        guard.commit();
    } catch (const fb::Error& e) {
        return e.text();
    }
    return QString();
}

// A closed query or an out-of-range row gives an invalid date.
QDate PsyList::dayAt(int row) const {
    if (!q_.isOpen() || row < 0 || row >= q_.fetchedRows())
        return {};
    return q_.value(row, 0).toDate();
}

void PsyList::close() {
    q_.close();
    readTr_.rollbackQuietly();
}

} // namespace kzm
