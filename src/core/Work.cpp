/*
 * The default WorkProgress: reports go nowhere and stopping is never asked. pause sleeps the
 * calling thread (a negative wait counts as zero), then consults stopRequested, so overrides of it
 * apply.
 */
#include "core/Work.h"

#include <QThread>

#include <algorithm>

namespace kzm {

void WorkProgress::step(const QString& /*name*/) {}

void WorkProgress::progress(int /*done*/, int /*total*/) {}

bool WorkProgress::stopRequested() {
    return false;
}

bool WorkProgress::pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
    return !stopRequested();
}

WorkProgress& NoProgress() {
    static WorkProgress quiet;
    return quiet;
}

} // namespace kzm
