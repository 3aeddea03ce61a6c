#pragma once

#include "core/Period.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace kzm {

// The period of a work window: "Od" and "Do" (dd.MM.yyyy) with a next and a previous button.
// The buttons move the dates only; the window decides when it reads them.
class PeriodBar : public QWidget {
    Q_OBJECT
public:
    enum class Steps {
        // The plan's: with the unlabelled month switch beside the dates ticked, the whole month
        // after (before) the month of "Od"; otherwise the day after (before) "Od", alone.
        MonthSwitch,
        // The month buttons of the settlement and report windows: both days a month on (back),
        // widened to whole months.
        Months,
    };
    PeriodBar(Steps steps, QWidget* parent);

    Period period() const;
    void setPeriod(const Period& p);
    // The next (1) or previous (-1) period, as the buttons move it.
    void step(int direction);
    // The month switch; null for month steps.
    QCheckBox* monthSwitch() const { return chMiesiac_; }

signals:
    // The buttons moved the period.
    void stepped();

private:
    Steps steps_;
    QDateEdit* deOd_ = nullptr;
    QDateEdit* deDo_ = nullptr;
    QCheckBox* chMiesiac_ = nullptr;
};

} // namespace kzm
