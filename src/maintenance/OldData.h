#pragma once

#include "core/Work.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kzm {
class Tdm;
}

namespace kzm::maint {

// The day old data is deleted up to, offered first: 31 December ten years before today's year.
QDate DefaultOldDataDay(const QDate& today = QDate::currentDate());

// The deletion's statements, everything dated up to and including `day`: the analysis, the plan,
// the dog rations, the water settlement, the readings, the water calculation and the history.
QStringList OldDataStatements(const QDate& day);

// The question asked before the deletion.
QString OldDataQuestion(const QDate& day);

// Deletes the old data in one transaction: committed only when every statement succeeded;
// otherwise rolled back, and Failed names the statement and the server's text.
void DeleteOldData(Tdm& dm, const QDate& day, WorkProgress& progress);

} // namespace kzm::maint
