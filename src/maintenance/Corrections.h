#pragma once

#include "core/Work.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kzm {
class Tdm;
}

namespace kzm::maint {

// The one-off corrections of the functions window, numbered 1 to 5 in the order they run.
inline constexpr int correctionCount = 5;
QString CorrectionCaption(int number);

// The statements of a correction (4 has one per person, made as it runs); `from` and `to`
// bound the plan days that 4 and 5 touch.
QStringList CorrectionStatements(int number, const QDate& from, const QDate& to);

// Runs a correction, each statement in a transaction of its own; a failing statement does not
// stop the others. Gives the failures, each statement with the server's text; empty when every
// statement succeeded.
QStringList RunCorrection(Tdm& dm, int number, const QDate& from, const QDate& to,
                          WorkProgress& progress);

} // namespace kzm::maint
