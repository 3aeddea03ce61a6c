#pragma once

#include "core/Period.h"
#include "core/Work.h"
#include "planning/WorkLock.h"

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace kzm {

// The lock that lets one workstation at a time make or refresh plan rows. The plan procedure
// adds a row only for a person who has none that day, but two runs at once do not see each
// other's uncommitted rows and would both add one, and the day would be paid twice. A run takes
// the lock before its transaction starts and gives it up after that transaction ended, so the
// next run starts after the rows of the last one are committed and sees them.
class PlanLock : public WorkLock {
public:
    explicit PlanLock(fb::Database& db);
    // Waits for the lock, saying PlanWaitText as a step of the work.
    bool take(WorkProgress& progress);
    using WorkLock::take;
};

// How a run of the plan procedure ended.
struct PlanRunResult {
    bool ok = true;
    QString error;        // the server's text, or why the run did not start
    QDate day;            // the day at which it failed; null when it did not reach one
    bool stopped = false; // the user stopped it: the days up to `lastDay` are committed
    QDate lastDay;        // the last day made
};

// Runs PKZM_OPEN_PLAN_2 for each day of the period, in order, in the transaction given, and
// commits after the last day: with `refresh` off every person without a row for the day gets
// one, with it on the existing rows also take the persons' current data. The rows of every
// person of every unit are made. The plan lock is held for the length of the run. Progress is
// one step a day; between days the user may stop the run, which then commits the days made so
// far (each day is whole: one call of the procedure). On an error the transaction is rolled
// back: no day of the run stays.
PlanRunResult RunPlanProcedure(fb::Transaction& tr, const Period& days, bool refresh,
                               WorkProgress& progress = NoProgress());

// The step a run waiting for another workstation shows.
QString PlanWaitText();
// The text that a run that could not wait for the lock reports.
QString PlanLockedText();
// The text of a run the user stopped after the day given.
QString PlanStoppedText(const QDate& lastDay);

} // namespace kzm
