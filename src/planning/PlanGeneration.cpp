/*
 * Builds the plan rows of a period by calling the plan procedure once a day inside one
 * transaction. The run holds the PLAN work lock, so runs from different workstations follow each
 * other. The texts for waiting, for a lock that could not be taken and for a stopped run are kept
 * here, so the run and its callers report the same words.
 */
#include "planning/PlanGeneration.h"

#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

namespace kzm {

QString PlanWaitText() {
    return QStringLiteral("Plan tworzy teraz inne stanowisko, czekam na jego koniec");
}

QString PlanLockedText() {
    return QStringLiteral("Plan tworzy teraz inne stanowisko. Spróbuj ponownie, gdy skończy.");
}

QString PlanStoppedText(const QDate& lastDay) {
    return QStringLiteral("Plan utworzono do dnia ") +
           lastDay.toString(QStringLiteral("dd.MM.yyyy"));
}

PlanLock::PlanLock(fb::Database& db) : WorkLock(db, QStringLiteral("PLAN")) {}

bool PlanLock::take(WorkProgress& progress) {
    return WorkLock::take(progress, PlanWaitText());
}

PlanRunResult RunPlanProcedure(fb::Transaction& tr, const Period& days, bool refresh,
                               WorkProgress& progress) {
    PlanRunResult result;
    // Both ends count: a period whose first and last day are equal gives 1, and one ending two
    // days after its start gives 3. An end before the start returns an untouched, successful
    // result with a null lastDay.
    const int count = static_cast<int>(days.od.daysTo(days.dd)) + 1;
    if (count <= 0)
        return result;
    // Declared outside the try so it outlives the guard below: the transaction is committed or
    // rolled back before the lock is given up.
    PlanLock lock(tr.database());
    QDate day;
    try {
        if (!lock.take(progress)) {
            result.ok = false;
            result.error = PlanLockedText();
            return result;
        }
        // The transaction starts once the lock is held, so it sees the rows of the run that
        // held it before.
        tr.rollback();
        fb::TransactionGuard guard(tr);
        fb::Query q(tr);
        q.setSql(QStringLiteral("execute procedure PKZM_OPEN_PLAN_2 :dzien, :modyfikacja"));
        q.prepare();
        progress.progress(0, count);
        for (int i = 0; i < count; ++i) {
            day = days.od.addDays(i);
            q.setParam(QStringLiteral("dzien"), day);
            q.setParam(QStringLiteral("modyfikacja"), refresh ? 1 : 0);
            q.execSql();
            result.lastDay = day;
            progress.progress(i + 1, count);
            // Checked only while a day remains, so a stop asked for during the last day still ends
            // as a full run.
            if (i + 1 < count && progress.stopRequested()) {
                result.stopped = true;
                break;
            }
        }
        q.close();
        guard.commit();
    } catch (const fb::Error& e) {
        result.ok = false;
        result.error = e.text();
        // Stays null when the error came before the first day, for example from the lock or the
        // prepare.
        result.day = day;
        result.stopped = false;
        result.lastDay = QDate();
    }
    return result;
}

} // namespace kzm
