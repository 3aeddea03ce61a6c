#pragma once

#include <QDate>

namespace kzm {

// A period of days, "Od" to "Do", both included.
struct Period {
    QDate od;
    QDate dd;

    friend bool operator==(const Period&, const Period&) = default;
};

// The plan's next (step 1) or previous (step -1) period: with the month switch the whole month
// after (before) the month of "Od"; without it the day after (before) "Od", alone.
Period StepPeriod(const Period& p, int step, bool wholeMonths);

// The next (step 1) or previous (step -1) month as the month buttons of the settlement and
// report windows move a period: both days a month on (back), then "Od" to the first day of its
// month and "Do" to the last day of its.
Period MonthStep(const Period& p, int step);

// The months the period touches: from the first day of the month of "Od" to the last day of the
// month of "Do".
Period WholeMonths(const Period& p);

// The month of a day, first to last day.
Period MonthOf(const QDate& day);

} // namespace kzm
