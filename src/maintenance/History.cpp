/*
 * Reads the history table's rows for a day and writes them as lines of Windows-1250 text through
 * QSaveFile. It also lists, reads, empties and deletes the daily log files. Any file operation
 * that cannot be done throws Failed with the file's name.
 */
#include "maintenance/History.h"

#include "core/Files.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "core/Win1250.h"
#include "db/Tdm.h"
#include "maintenance/Tools.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace kzm::maint {

// A half-open range: every time stamp of the day is included, down to its last millisecond, and
// none of the next day. Sorting by id as well keeps rows with equal stamps in a fixed order.
QString HistorySql(const QDate& day) {
    return QStringLiteral("select datazapisu,vrs,tekst,td from kzm_hist where datazapisu>=") +
           SqlDate(day) + QStringLiteral(" and datazapisu<") + SqlDate(day.addDays(1)) +
           QStringLiteral(" order by datazapisu,id");
}

QString HistoryLine(const QDateTime& at, const QString& vrs, const QString& tekst,
                    const QString& td) {
    QString stamp = at.date().toString(Formats::shortDate);
    const QTime t = at.time();
    // The time is added only when some part is nonzero. At 00:00:00.500 the milliseconds are
    // nonzero, so " 00:00:00" is written even though the format shows no milliseconds.
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0 || t.msec() != 0)
        stamp += ' ' + t.toString(QStringLiteral("hh:mm:ss"));
    return stamp + ' ' + vrs + QStringLiteral(" >") + tekst + QStringLiteral("<  >") + td +
           QStringLiteral("<");
}

QString HistoryExportFile(const QString& programDir) {
    return programDir + QStringLiteral("Kzm_Hist.txt");
}

int ExportHistory(Tdm& dm, const QDate& day, const QString& file) {
    QByteArray text;
    int rows = 0;
    // The whole text is built in memory before the file is opened. A day with no rows writes an
    // empty file and returns 0.
    ReadRows(dm, HistorySql(day), [&](fb::Query& q) {
        text += ToWin1250(HistoryLine(q.field(0).asDateTime(), q.field(1).asString(),
                                      q.field(2).asString(), q.field(3).asString()) +
                          QStringLiteral("\r\n"));
        ++rows;
    });
    QSaveFile f(file);
    // QSaveFile replaces the target only on commit, so a failed open or write leaves the previous
    // export as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw Failed(QStringLiteral("Nie można zapisać pliku ") + file);
    return rows;
}

QStringList LogFiles(const QString& histDir) {
    QStringList files;
    FileList(files, histDir, QStringLiteral("H*.txt"));
    QStringList names;
    for (const QString& f : files)
        names << QFileInfo(f).fileName();
    // Reverse order of the names under case-sensitive QString comparison.
    std::sort(names.begin(), names.end(), std::greater<QString>());
    return names;
}

QString ReadLogFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Failed(QStringLiteral("Nie można odczytać pliku ") + file);
    return FromWin1250(f.readAll());
}

void ClearLogFile(const QString& file) {
    QFile f(file);
    // Opening with Truncate is what empties the file; nothing is written, and the file is closed
    // when f goes out of scope.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failed(QStringLiteral("Nie można zapisać pliku ") + file);
}

void DeleteLogFile(const QString& file) {
    if (!QFile::remove(file))
        throw Failed(QStringLiteral("Nie można usunąć pliku ") + file);
}

} // namespace kzm::maint
