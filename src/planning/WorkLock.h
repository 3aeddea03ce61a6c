#pragma once

#include "core/Work.h"

#include <QDateTime>
#include <QString>

namespace fb {
class Database;
} // namespace fb

namespace kzm {

// A lock that lets one workstation at a time do a kind of work on the shared database. The lock
// is a row of PARAMETRY (location GLOBAL, section BLOKADY, the lock's name; made when missing)
// updated in a transaction of its own that never waits and stays open while the lock is held:
// while another workstation holds it, the update is refused at once. A workstation that ends
// without giving the lock up (the program killed, the line broken) loses it with its
// connection, as the server rolls its transaction back. When the lock is taken, the time is
// written to a second row (the name followed by "_OD") and committed, so that the others can
// say since when the lock has been held.
class WorkLock {
public:
    WorkLock(fb::Database& db, const QString& name);
    virtual ~WorkLock();
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;

    // One try: true when the lock is now held; false while another workstation holds it.
    // Other database errors reach the caller.
    bool tryTake();
    // Waits for the lock, saying `waitText` as a step of the work and pausing between tries;
    // false when the user stopped the wait.
    bool take(WorkProgress& progress, const QString& waitText);
    void release();
    bool held() const { return held_; }

    // When the lock was last taken, by whichever workstation; null when never.
    QDateTime heldSince();

private:
    struct Impl;
    Impl* d_;
    bool held_ = false;
};

} // namespace kzm
