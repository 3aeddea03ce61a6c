/*
 * Makes settlement work run one workstation at a time. Each run first updates a lock row in
 * PARAMETRY in its own transaction, and IsConflict picks out the errors after which the whole
 * attempt is tried again.
 */
#include "settlement/WorkLock.h"

#include "fb/Error.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

namespace kzm {

namespace {

// Unique-key and duplicate errors count as conflicts because two first runs may both insert the
// lock row.
bool IsConflict(const fb::Error& e) {
    return e.has(fb::isc::lock_conflict) || e.has(fb::isc::update_conflict) ||
           e.has(fb::isc::deadlock) || e.has(fb::isc::unique_key) || e.has(fb::isc::no_dup);
}

void TakeLock(fb::Transaction& tr, const QString& name) {
    fb::Query lock(tr);
    lock.setSql(QStringLiteral("update PARAMETRY set PINTEGER=CURRENT_CONNECTION where "
                               "LOKALIZACJA='GLOBAL' and SEKCJA='BLOKADY' and NAZWA=:n"));
    lock.setParam(QStringLiteral("n"), name);
    lock.execSql();
    // The update holds the row until commit; no row affected means the row does not exist yet.
    const bool held = lock.rowsAffected() > 0;
    lock.close();
    if (held)
        return;
    // The first run on this database makes the row; of two first runs one makes it, the other
    // tries again.
    fb::Query make(tr);
    make.setSql(QStringLiteral("insert into PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                               "values ('GLOBAL', 'BLOKADY', :n, CURRENT_CONNECTION)"));
    make.setParam(QStringLiteral("n"), name);
    make.execSql();
    make.close();
}

} // namespace

void RunLocked(fb::Transaction& tr, const QString& name, const std::function<void()>& work) {
    tr.rollbackQuietly();
    tr.setOptions({.readCommitted = true, .wait = true});
    for (int attempt = 0;; ++attempt) {
        try {
            fb::TransactionGuard guard(tr);
            TakeLock(tr, name);
            work();
            guard.commit();
            return;
        } catch (const fb::Error& e) {
            // Attempts 0 to 20 make at most 21 tries, and each try takes the lock and runs the
            // whole work again.
            if (!IsConflict(e) || attempt >= 20)
                throw;
        }
    }
}

} // namespace kzm
