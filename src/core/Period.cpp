/*
 * Computes the day periods the period navigation uses: stepping by a day or by a month, and
 * widening to whole months.
 */
#include "core/Period.h"

#include "core/Dates.h"

namespace kzm {

namespace {

// For a day in February of a leap year, the first of March minus one day gives the 29th.
QDate LastOfMonth(const QDate& day) {
    return FirstOfMonth(day).addMonths(1).addDays(-1);
}

} // namespace

Period StepPeriod(const Period& p, int step, bool wholeMonths) {
    if (wholeMonths)
        return MonthOf(FirstOfMonth(p.od).addMonths(step));
    const QDate day = p.od.addDays(step);
    return {day, day};
}

Period MonthStep(const Period& p, int step) {
    return {FirstOfMonth(p.od.addMonths(step)), LastOfMonth(p.dd.addMonths(step))};
}

Period WholeMonths(const Period& p) {
    return {FirstOfMonth(p.od), LastOfMonth(p.dd)};
}

Period MonthOf(const QDate& day) {
    return {FirstOfMonth(day), LastOfMonth(day)};
}

} // namespace kzm
