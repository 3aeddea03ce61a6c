/*
 * Keeps a named lock as a row of PARAMETRY that one transaction updates and leaves uncommitted.
 * Any other connection trying the same update is refused at once, since these transactions never
 * wait. tryTake makes missing rows through a second transaction and, once the lock is held,
 * commits the take time to the "_OD" row. release rolls the holding transaction back, which frees
 * the row. heldSince reads that time in a transaction of its own, so it works whether or not this
 * object holds the lock.
 */
#include "planning/WorkLock.h"

#include "core/Literals.h"
#include "fb/Database.h"
#include "fb/Error.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

namespace kzm {

namespace {

// These errors mean another connection has changed the row and not yet ended. tryTake turns them
// into a plain "not taken", and makeRow counts them as the row being made elsewhere.
bool IsLockConflict(const fb::Error& e) {
    return e.has(fb::isc::lock_conflict) || e.has(fb::isc::update_conflict) ||
           e.has(fb::isc::deadlock);
}

QString Where(const QString& name) {
    return QStringLiteral(" where LOKALIZACJA='GLOBAL' and SEKCJA='BLOKADY' and NAZWA=") +
           SqlStr(name);
}

} // namespace

struct WorkLock::Impl {
    Impl(fb::Database& db, const QString& lockName) : name(lockName), tr(db), make(db) {
        tr.setOptions({.readCommitted = true, .wait = false});
        make.setOptions({.readCommitted = true, .wait = false});
    }
    // Makes the row of the name when it is missing; of two workstations making it, one does.
    void makeRow(const QString& rowName) {
        try {
            fb::TransactionGuard guard(make);
            make.executeImmediate(
                QStringLiteral("insert into PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                               "values ('GLOBAL', 'BLOKADY', ") +
                SqlStr(rowName) + QStringLiteral(", 0)"));
            guard.commit();
        } catch (const fb::Error& e) {
            // A duplicate key means the row already exists, which is all makeRow needs; any other
            // error reaches the caller.
            if (!e.has(fb::isc::unique_key) && !e.has(fb::isc::no_dup) && !IsLockConflict(e))
                throw;
        }
    }
    QString name;
    fb::Transaction tr;   // holds the lock row until released
    fb::Transaction make; // makes the rows, writes the time
};

WorkLock::WorkLock(fb::Database& db, const QString& name) : d_(new Impl(db, name)) {}

// release comes before the delete because it works through d_.
WorkLock::~WorkLock() {
    release();
    delete d_;
}

bool WorkLock::tryTake() {
    if (held_)
        return true;
    // There are two tries: when the update finds no row, the row is made and the update is tried
    // once more. On a fresh database the first try changes 0 rows, makeRow inserts the row, and
    // the second try changes 1.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            fb::Query q(d_->tr);
            q.setSql(QStringLiteral("update PARAMETRY set PINTEGER=CURRENT_CONNECTION, "
                                    "PDATA=CURRENT_DATE, PTIME=CURRENT_TIME") +
                     Where(d_->name));
            q.execSql();
            // tr is left uncommitted, and that open change is what holds the lock until release.
            if (q.rowsAffected() > 0) {
                held_ = true;
                break;
            }
        } catch (const fb::Error& e) {
            // tr is ended before deciding, so that it is free for a later try.
            d_->tr.rollbackQuietly();
            if (IsLockConflict(e))
                return false;
            throw;
        }
        d_->tr.rollbackQuietly();
        d_->makeRow(d_->name);
    }
    if (!held_)
        return false;
    // The time the lock was taken, for the others to see; only the holder writes it.
    const QString since = d_->name + QStringLiteral("_OD");
    // The time row gets the same two tries, but in make, and it is committed at once so others can
    // read it while tr stays open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        fb::TransactionGuard guard(d_->make);
        fb::Query q(d_->make);
        q.setSql(QStringLiteral("update PARAMETRY set PINTEGER=CURRENT_CONNECTION, "
                                "PDATA=CURRENT_DATE, PTIME=CURRENT_TIME") +
                 Where(since));
        q.execSql();
        if (q.rowsAffected() > 0) {
            q.close();
            guard.commit();
            break;
        }
        q.close();
        d_->make.rollbackQuietly();
        d_->makeRow(since);
    }
    return true;
}

bool WorkLock::take(WorkProgress& progress, const QString& waitText) {
    bool told = false;
    while (!tryTake()) {
        if (!told) {
            progress.step(waitText);
            told = true;
        }
        if (!progress.pause(200))
            return false;
    }
    return true;
}

void WorkLock::release() {
    d_->tr.rollbackQuietly();
    held_ = false;
}

// A separate transaction leaves tr, and the lock it holds, untouched. The result is null when the
// "_OD" row is missing or its date is empty.
QDateTime WorkLock::heldSince() {
    fb::Transaction tr(d_->tr.database());
    tr.setOptions({.readCommitted = true, .wait = false});
    fb::Query q(tr);
    q.setSql(QStringLiteral("select PDATA, PTIME from PARAMETRY") +
             Where(d_->name + QStringLiteral("_OD")));
    q.open();
    QDateTime since;
    if (!q.eof() && !q.field(0).isNull())
        since = QDateTime(q.field(0).asDate(), q.field(1).asTime());
    q.close();
    tr.rollbackQuietly();
    return since;
}

} // namespace kzm
