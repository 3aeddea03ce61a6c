#pragma once

#include <QString>
#include <functional>

namespace fb {
class Transaction;
}

namespace kzm {

// Work of a settlement window that several workstations may start at once on the same month or
// days, done one workstation at a time: in one transaction of `tr`, read-committed and waiting,
// the lock row named `name` (PARAMETRY, section BLOKADY, made when missing) is taken first, so
// whoever comes second waits until the first has committed and then sees all it made; then
// `work` runs and the transaction commits. On an error nothing of the work stays and the error
// reaches the caller (after a few tries when the lock row was in the way).
void RunLocked(fb::Transaction& tr, const QString& name, const std::function<void()>& work);

} // namespace kzm
