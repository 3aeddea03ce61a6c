/*
 * A date-range bar with "Od" and "Do" date edits and previous/next buttons. The buttons change
 * only the dates and then emit stepped. The owning window decides when to read period(). The Steps
 * value chosen at construction fixes the bar's behaviour. For Months, each step uses MonthStep and
 * no month switch exists. For MonthSwitch, each step uses StepPeriod, passing the unlabelled
 * checkbox's state.
 */
#include "ui/PeriodBar.h"

#include "ui/FormKit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kzm {

PeriodBar::PeriodBar(Steps steps, QWidget* parent) : QWidget(parent), steps_(steps) {
    setObjectName(QStringLiteral("pnOkres"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Od"), this));
    deOd_ = MakeDate(QStringLiteral("deOd"), this);
    row->addWidget(deOd_);
    row->addWidget(new QLabel(QStringLiteral("Do"), this));
    deDo_ = MakeDate(QStringLiteral("deDo"), this);
    row->addWidget(deDo_);
    // The month switch is created only for MonthSwitch steps. For Months it stays null, and step
    // never reads it in that mode.
    const bool months = steps_ == Steps::Months;
    if (!months) {
        chMiesiac_ = MakeCheck(QString(), QStringLiteral("chMiesiac"), this);
        chMiesiac_->setToolTip(QStringLiteral("Przyciski obok przesuwają okres o cały miesiąc"));
        row->addWidget(chMiesiac_);
    }
    QPushButton* next = MakeIconButton(QString(), QStringLiteral("btnNext"), QStyle::SP_ArrowRight,
                                       months ? QStringLiteral("Następny miesiąc")
                                              : QStringLiteral("Następny dzień lub miesiąc"),
                                       this);
    QPushButton* prev = MakeIconButton(QString(), QStringLiteral("btnPrev"), QStyle::SP_ArrowLeft,
                                       months ? QStringLiteral("Poprzedni miesiąc")
                                              : QStringLiteral("Poprzedni dzień lub miesiąc"),
                                       this);
    // Both buttons go through step, so the button path and a direct call to step move the dates
    // the same way and both emit stepped.
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(prev, &QPushButton::clicked, this, [this] { step(-1); });
    // The layout order is next then previous: the right arrow comes before the left one.
    row->addWidget(next);
    row->addWidget(prev);
}

Period PeriodBar::period() const {
    return {deOd_->date(), deDo_->date()};
}

void PeriodBar::setPeriod(const Period& p) {
    deOd_->setDate(p.od);
    deDo_->setDate(p.dd);
}

void PeriodBar::step(int direction) {
    // The new period is computed from the dates as they stand in the edits, including any the user
    // typed. The chMiesiac_ dereference happens only in the MonthSwitch branch, where the checkbox
    // exists.
    setPeriod(steps_ == Steps::Months ? MonthStep(period(), direction)
                                      : StepPeriod(period(), direction, chMiesiac_->isChecked()));
    // The signal fires after both dates are set, so a listener that reads period() sees the moved
    // range.
    emit stepped();
}

} // namespace kzm
