#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kzm {
class Tdm;
}

namespace kzm::maint {

// The history of the program's work: the history table's rows of a day, their export to a text
// file, and the daily log files of the history folder.

// The rows of a day, from its first moment up to the first moment of the next, in time order.
QString HistorySql(const QDate& day);

// One row as the export writes it: "dd.MM.yyyy hh:mm:ss vrs >tekst<  >td<", the time left out at
// midnight.
QString HistoryLine(const QDateTime& at, const QString& vrs, const QString& tekst,
                    const QString& td);

// The export file in the program folder.
QString HistoryExportFile(const QString& programDir);

// Writes the day's rows to the file (Windows-1250, CR LF), replacing it; the number of rows.
int ExportHistory(Tdm& dm, const QDate& day, const QString& file);

// The history folder's log files (H*.txt), newest first, without the folder.
QStringList LogFiles(const QString& histDir);
// A log file's text; Failed when it cannot be read.
QString ReadLogFile(const QString& file);
// Empties a log file; Failed when it cannot be written.
void ClearLogFile(const QString& file);
// Deletes a log file; Failed when it cannot be deleted.
void DeleteLogFile(const QString& file);

} // namespace kzm::maint
