#pragma once

#include "core/Work.h"
#include "maintenance/Tools.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kzm {
class Session;
class Tdm;
} // namespace kzm

namespace kzm::maint {

// Copies of the database in the copies folder: BazaOxle_yyyymmdd_NN.fdb, a database file, or
// BazaOxle_yyyymmdd_NN.fbk, the server's backup of a database on another machine; NN the first
// number of that day not taken by either (two digits, three past 99).
QString CopyName(const QDate& day, int number);
QString BackupCopyName(const QDate& day, int number);
int FreeCopyNumber(const QString& folder, const QDate& day);
// The rebuild's backup in the copies folder: BazaOxle__NN.fbk, the first number not taken.
QString FreeRebuildBackup(const QString& folder);
// Whether a copy is the server's backup rather than a database file (by its content).
bool IsBackupCopy(const QString& file);

// The folder's copies that look like whole databases or backups, newest first (by day, then by
// number).
QStringList CopyList(const QString& folder);
// Why a file is not a whole database of this engine (its header page, its size, a backup state
// left in it) nor the beginning of a backup of one; empty when it is one of them.
QString CopyFault(const QString& file);
// Takes the backup state out of the header of a file copied while its database was in that
// state, so that the copy opens as a database of its own.
void ClearBackupState(const QString& file);
// Checks a copy: its header, then the database tool's full validation; a backup is restored
// into a database file beside it first (removed again), so that what is validated is what a
// restore of it gives. Empty when sound, otherwise what is wrong.
QString CheckCopy(const QString& file, const QString& user, const QString& password,
                  WorkProgress& progress);

// Copies a file in large blocks, reporting each block's progress. Whatever of the target was
// written is removed again when the copy fails.
void CopyFileInBlocks(const QString& from, const QString& to, WorkProgress& progress);

// The other attachments of the connected database: user, address and process of each.
QStringList OtherAttachments(Tdm& dm);

// Copy and restore of the session's database.
//
// A database file this machine can read is copied in the database's backup state (ALTER
// DATABASE BEGIN BACKUP ... END BACKUP): the engine keeps the file as it was at the start while
// every workstation goes on working into a side file, so the copy is consistent. A database on
// another machine is backed up by the server's services manager (gbak) into a backup file here,
// which is the copy. Either way the copy is checked (opened and validated; a backup restored
// for it) before it takes its name; until then it lies under a temporary name that the list
// never shows.
//
// A database on another machine is restored by the server's services manager from this
// machine's copy. Its file cannot be replaced there, so the database is shut down, backed up
// first as it is, and then replaced; when the restore fails the backup taken first is put back,
// so that the database stays as it was.
class Copies {
public:
    Copies(Session& s, Tdm& dm);

    enum class Method { File, Server };
    Method method() const;
    // Copies through the server even where the file could be read (tests).
    bool forceServer = false;

    // Makes a copy; its full path.
    QString makeCopy(WorkProgress& progress, const QDate& day = QDate::currentDate());
    // Puts the named copy of the copies folder in place of the database: refused while other
    // workstations are attached or when the copy is not sound. The connection is made again
    // afterwards, whether the restore succeeded or not.
    void restore(const QString& copyName, WorkProgress& progress);

private:
    QString copyByFile(const QString& part, WorkProgress& progress);
    void copyByServer(const QString& part, WorkProgress& progress);
    void restoreHere(const QString& copy, WorkProgress& progress);
    void restoreByServer(const QString& copy, WorkProgress& progress);
    // Brings the database online and connects again; the failure of either is not reported.
    void backOnline(const ToolLogin& login, WorkProgress& progress);
    void reconnect();

    Session& s_;
    Tdm& dm_;
};

} // namespace kzm::maint
