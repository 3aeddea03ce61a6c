/*
 * Makes, lists, checks and restores dated copies of the database in the session's backup folder. A
 * copy is either the database file read while the server holds it in backup state, or a gbak
 * backup through the server. Each copy is written under a ".part" name and validated, and only
 * then linked to a free numbered name. A restore refuses faulty copies and refuses while others
 * are attached. Locally, the new file is built beside the database and renamed over it during a
 * full shutdown. Remotely, the current database is saved first and then replaced through the
 * server.
 */
#include "maintenance/Copies.h"

#include "core/Files.h"
#include "core/Session.h"
#include "db/Schema.h"
#include "db/Tdm.h"
#include "fb/Database.h"
#include "fb/Transaction.h"
#include "maintenance/Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kzm::maint {

namespace {

// Every copy name begins with this base, and CopyList keeps only names that match CopyPattern.
const QString copyBase = QStringLiteral("BazaOxle");
// Copies are moved in blocks this large; the progress is told after each.
constexpr qint64 blockSize = 4 * 1024 * 1024;

// The header page: page type, page size, on-disk structure version and the flags that hold the
// backup state.
constexpr int headerPageType = 1;
constexpr int pageSizeAt = 16;
constexpr int odsVersionAt = 18;
constexpr int flagsAt = 42;
// Any bit under this mask in the flags word marks the file as being in a backup state.
constexpr quint16 backupStateMask = 0x0C00;
// The version read is masked to its low 15 bits, and then only this major value is accepted.
constexpr quint16 odsMajor = 12;

// Names look like BazaOxle_<8 digits>_<number>.fdb or .fbk, in any case. Capture 1 is the day
// string and capture 2 the number.
const QRegularExpression& CopyPattern() {
    static const QRegularExpression re(QStringLiteral("^BazaOxle_(\\d{8})_(\\d+)\\.(fdb|fbk)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The ".part" suffix never matches the anchored pattern, so work in progress is never listed as a
// copy.
QString Part(const QString& file) {
    return file + QStringLiteral(".part");
}

// The day is written as yyyyMMdd and the number padded to at least two digits. For example, 3
// becomes "03" and 123 stays "123".
QString Numbered(const QDate& day, int number, const char* extension) {
    return copyBase + '_' + day.toString(QStringLiteral("yyyyMMdd")) + '_' +
           QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + QLatin1String(extension);
}

// A backup of the database tool begins with its description record: the record type 0 and the
// backup format's attribute, 2.
bool BackupHeader(const QByteArray& h) {
    // Three bytes are enough to tell a backup from a database header page, whose first byte is
    // headerPageType, 1.
    return h.size() >= 3 && h[0] == 0 && h[1] == 2;
}

// The database on the server: its services manager and the database's name there.
QString ServerHost(const fb::DatabasePath& path) {
    // An empty host means the server on this machine.
    return path.host.isEmpty() ? QStringLiteral("localhost") : path.host;
}
// For example, a path with no host gives "localhost:service_mgr".
QString ServiceOf(const fb::DatabasePath& path) {
    return ServerHost(path) + QStringLiteral(":service_mgr");
}
QString ServerDatabase(const fb::DatabasePath& path) {
    return ServerHost(path) + ':' + path.file;
}

// A Failed already holds a message for the user; any other exception is worded by ErrorMessage.
QString Why(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failed*>(&e))
        return f->text();
    return ErrorMessage(e);
}

// Runs work that writes `part`: when it fails, the file goes, and a failure of any kind leaves
// as Failed with its message (a refusal as it is).
template <class Work> auto RemovingOnFailure(const QString& part, Work&& work) {
    // Refused is rethrown as it is, so callers can tell a refusal from a failure. In both cases
    // part is deleted first.
    try {
        return work();
    } catch (const Refused&) {
        QFile::remove(part);
        throw;
    } catch (const std::exception& e) {
        QFile::remove(part);
        throw Failed(Why(e));
    }
}

} // namespace

QString CopyName(const QDate& day, int number) {
    return Numbered(day, number, ".fdb");
}

QString BackupCopyName(const QDate& day, int number) {
    return Numbered(day, number, ".fbk");
}

// Returns the lowest number not used by a .fdb, a .fbk or the .part of either for that day. For
// example, if _01.fdb and _02.fbk.part exist, it returns 3.
int FreeCopyNumber(const QString& folder, const QDate& day) {
    const QDir dir(folder);
    const auto taken = [&](int n) {
        for (const QString& name : {CopyName(day, n), BackupCopyName(day, n)})
            if (dir.exists(name) || dir.exists(Part(name)))
                return true;
        return false;
    };
    int n = 1;
    while (taken(n))
        ++n;
    return n;
}

// An unreadable file or a short one counts as not a backup.
bool IsBackupCopy(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && BackupHeader(f.read(3));
}

// Gives the first free BazaOxle__NN.fbk path, starting at 01. The double underscore means
// CopyPattern never matches these names, so they stay out of CopyList.
QString FreeRebuildBackup(const QString& folder) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = copyBase + QStringLiteral("__") +
                             QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) +
                             QStringLiteral(".fbk");
        if (!dir.exists(name))
            return dir.filePath(name);
    }
}

// Returns copy names newest first. Names that do not fit the pattern, and files that CopyFault
// rejects, are dropped.
QStringList CopyList(const QString& folder) {
    QStringList files;
    FileList(files, folder, copyBase + QStringLiteral("_*"));
    struct Entry {
        QString name;
        QString day;
        int number;
    };
    std::vector<Entry> entries;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const auto m = CopyPattern().match(name);
        if (!m.hasMatch() || !CopyFault(file).isEmpty())
            continue;
        entries.push_back(Entry{name, m.captured(1), m.captured(2).toInt()});
    }
    // Days compare as 8-digit strings, which sort like dates, and numbers compare as integers. So
    // on one day number 10 comes before 9.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.day != b.day)
            return a.day > b.day;
        if (a.number != b.number)
            return a.number > b.number;
        // For the same day and number, the descending name puts .fdb before .fbk.
        return a.name > b.name;
    });
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    return names;
}

// Returns an empty string when the file looks usable, or else the reason as a message. Only the
// first 64 bytes and the file size are examined.
QString CopyFault(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const QString notWhole = QStringLiteral("Plik %1 nie jest kompletną bazą danych").arg(name);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Nie można otworzyć pliku %1").arg(name);
    const QByteArray h = f.read(64);
    // A backup shows whether it is whole only when it is restored, which its check before it
    // takes its name does.
    if (BackupHeader(h))
        return {};
    if (h.size() < 64 || static_cast<unsigned char>(h[0]) != headerPageType)
        return notWhole;
    const auto* p = reinterpret_cast<const uchar*>(h.constData());
    const quint16 pageSize = qFromLittleEndian<quint16>(p + pageSizeAt);
    const quint16 ods = qFromLittleEndian<quint16>(p + odsVersionAt) & 0x7FFF;
    const quint16 flags = qFromLittleEndian<quint16>(p + flagsAt);
    // The page size must be a power of two of at least 1024. For example, 4096 passes, but 3000
    // fails because 3000 & 2999 is not 0.
    const bool sizeKnown = pageSize >= 1024 && (pageSize & (pageSize - 1)) == 0;
    // The file must hold at least two pages and a whole number of them. With 4096-byte pages, 8192
    // bytes pass and 10000 do not.
    if (!sizeKnown || ods != odsMajor || f.size() < 2 * pageSize || f.size() % pageSize != 0)
        return notWhole;
    if (flags & backupStateMask)
        return QStringLiteral("Plik %1 jest w stanie kopii zapasowej").arg(name);
    return {};
}

// Clears only the backup-state bits of the flags word, rewriting those two bytes in place and
// flushing. Every step that fails throws Failed with the same message.
void ClearBackupState(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(flagsAt))
        throw Failed(QStringLiteral("Nie można poprawić nagłówka kopii ") + file);
    uchar b[2];
    if (f.read(reinterpret_cast<char*>(b), 2) != 2)
        throw Failed(QStringLiteral("Nie można poprawić nagłówka kopii ") + file);
    const quint16 flags = qFromLittleEndian<quint16>(b) & ~backupStateMask;
    qToLittleEndian<quint16>(flags, b);
    if (!f.seek(flagsAt) || f.write(reinterpret_cast<const char*>(b), 2) != 2 || !f.flush())
        throw Failed(QStringLiteral("Nie można poprawić nagłówka kopii ") + file);
}

// Returns an empty string when the copy passes, or else the reason. The header check runs first. A
// backup is then restored into a scratch database beside it, and gfix -validate -full runs on that
// database or on the file itself. The scratch file is removed on both paths.
QString CheckCopy(const QString& file, const QString& user, const QString& password,
                  WorkProgress& progress) {
    if (QString fault = CopyFault(file); !fault.isEmpty())
        return fault;
    const QString name = QFileInfo(file).fileName();
    const ToolLogin login(user, password);
    QString database = file;
    if (IsBackupCopy(file)) {
        // The backup is restored into a database file beside it, which goes again afterwards.
        database = file + QStringLiteral(".sprawdzanie");
        QFile::remove(database);
        progress.step(QStringLiteral("Odtwarzanie kopii do sprawdzenia"));
        const ToolResult r =
            RunTool(QStringLiteral("gbak"),
                    QStringList{QStringLiteral("-create_database"), file, database} + login.args(),
                    progress);
        if (!r.ok()) {
            QFile::remove(database);
            return QStringLiteral("Kopia %1 nie daje się odtworzyć").arg(name) +
                   (r.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + r.output);
        }
    }
    progress.step(QStringLiteral("Sprawdzanie kopii"));
    const ToolResult r = RunTool(
        QStringLiteral("gfix"),
        QStringList{QStringLiteral("-validate"), QStringLiteral("-full"), database} + login.args(),
        progress);
    if (database != file)
        QFile::remove(database);
    // A pass needs a successful run and no output at all; any message from the validation counts
    // as a fault.
    if (r.ok() && r.output.isEmpty())
        return {};
    return QStringLiteral("Kopia %1 nie przeszła sprawdzenia bazy").arg(name) +
           (r.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + r.output);
}

// Copies the file in blocks of up to blockSize and reports progress in megabytes. A read or write
// error, a short copy, or a failed flush or fsync removes the target and throws Failed.
void CopyFileInBlocks(const QString& from, const QString& to, WorkProgress& progress) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failed(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(from, in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Failed(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(to, out.errorString()));
    const qint64 size = in.size();
    // The gauge counts megabytes, so that a large file stays within its range.
    const int total = static_cast<int>(std::max<qint64>(1, size >> 20));
    qint64 done = 0;
    QString failure;
    // The kernel copies the blocks itself where it can; plain reads and writes otherwise.
    bool inKernel = true;
    QByteArray block;
    for (;;) {
        qint64 n = -1;
        if (inKernel) {
            // Null offsets make the call advance both files' own offsets, as a plain read and
            // write would.
            n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr,
                                  static_cast<size_t>(blockSize), 0);
            // The fallback happens only before any byte is copied, and only for these error codes.
            // An error after some data has moved ends the copy.
            if (n < 0 && done == 0 &&
                (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                inKernel = false;
                continue;
            }
            if (n < 0) {
                failure = QStringLiteral("Błąd kopiowania pliku %1: %2")
                              .arg(from, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
        } else {
            if (block.isEmpty())
                block.resize(blockSize);
            n = in.read(block.data(), blockSize);
            if (n < 0) {
                failure = QStringLiteral("Błąd odczytu pliku %1: %2").arg(from, in.errorString());
                break;
            }
            if (n > 0 && out.write(block.constData(), n) != n) {
                failure = QStringLiteral("Błąd zapisu pliku %1: %2").arg(to, out.errorString());
                break;
            }
        }
        // A zero count from either path ends the loop as end of input.
        if (n == 0)
            break;
        done += n;
        // The value is capped at total, so a file that grows while being copied cannot pass the
        // gauge's range.
        progress.progress(static_cast<int>(std::min<qint64>(total, done >> 20)), total);
    }
    // A file whose size changed during the copy is rejected.
    if (failure.isEmpty() && done != size)
        failure = QStringLiteral("Plik %1 skopiowano niecały").arg(from);
    // Flush and fsync put the data on disk before the copy counts as done.
    if (failure.isEmpty() && (!out.flush() || ::fsync(out.handle()) != 0))
        failure = QStringLiteral("Błąd zapisu pliku %1: %2").arg(to, out.errorString());
    out.close();
    if (!failure.isEmpty()) {
        QFile::remove(to);
        throw Failed(failure);
    }
}

// Lists every other user attachment, leaving out this connection and system attachments. Each
// entry is the user, address and process file name, joined by spaces, with empty parts skipped.
// The list is empty when not connected.
QStringList OtherAttachments(Tdm& dm) {
    QStringList others;
    if (!dm.IBBaza.connected())
        return others;
    ReadRows(dm,
             QStringLiteral("select a.mon$user, a.mon$remote_address, a.mon$remote_process "
                            "from mon$attachments a where a.mon$attachment_id<>current_connection "
                            "and a.mon$system_flag=0"),
             [&](fb::Query& q) {
                 QStringList parts;
                 for (int i = 0; i < 3; ++i) {
                     QString v = q.field(i).asString().trimmed();
                     if (i == 2)
                         v = QFileInfo(v).fileName();
                     if (!v.isEmpty())
                         parts << v;
                 }
                 others << parts.join(' ');
             });
    return others;
}

Copies::Copies(Session& s, Tdm& dm) : s_(s), dm_(dm) {}

// forceServer decides alone when set. Otherwise a local database whose file this process can read
// is copied as a file, and anything else goes through the server.
Copies::Method Copies::method() const {
    if (forceServer)
        return Method::Server;
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    if (IsLocalDatabase(s_.dbPath) && QFileInfo(path.file).isReadable())
        return Method::File;
    return Method::Server;
}

// Returns the final path of a copy that has been validated. The part file exists only while this
// call runs; any failure deletes it through RemovingOnFailure.
QString Copies::makeCopy(WorkProgress& progress, const QDate& day) {
    RequireTools();
    ForceDir(s_.backupDir);
    // The copy is made under a name the list does not show and the next copy does not take.
    // A database on another machine is copied as the server's backup.
    const bool byFile = method() == Method::File;
    const auto name = [&](int n) { return byFile ? CopyName(day, n) : BackupCopyName(day, n); };
    int number = FreeCopyNumber(s_.backupDir, day);
    const QString part = Part(QDir(s_.backupDir).filePath(name(number)));
    return RemovingOnFailure(part, [&] {
        if (byFile)
            copyByFile(part, progress);
        else
            copyByServer(part, progress);
        // A faulty copy throws here, before it gets a listed name.
        if (const QString fault = CheckCopy(part, s_.user, s_.password, progress); !fault.isEmpty())
            throw Failed(fault);
        // Another workstation sharing the folder may have taken the number meanwhile.
        for (;; ++number) {
            const QString target = QDir(s_.backupDir).filePath(name(number));
            if (QFile::exists(target))
                continue;
            // A hard link fails with EEXIST when the name appeared after the exists check, and the
            // loop then tries the next number. The part is removed only once the link succeeds.
            if (::link(QFile::encodeName(part).constData(),
                       QFile::encodeName(target).constData()) == 0) {
                QFile::remove(part);
                s_.WriteHist(QStringLiteral("Kopia bazy ") + target);
                return target;
            }
            if (errno != EEXIST)
                throw Failed(QStringLiteral("Nie można nazwać kopii ") + target);
        }
    });
}

// Uses the open connection's parameters when connected, and otherwise the session's, with
// Tdm::roleName as the role for any user but SYSDBA. Backup state is ended even when the copy
// throws.
QString Copies::copyByFile(const QString& part, WorkProgress& progress) {
    const QString file = fb::DatabasePath::parse(s_.dbPath).file;
    fb::Database db;
    db.connect(dm_.IBBaza.connected() ? dm_.IBBaza.params()
                                      : fb::ConnectParams(s_.dbPath, s_.user, s_.password,
                                                          s_.user.compare(QStringLiteral("SYSDBA"),
                                                                          Qt::CaseInsensitive) == 0
                                                              ? QString()
                                                              : Tdm::roleName));
    fb::Transaction t(db);
    // During backup state the server writes changes apart from the main file, so the file can be
    // read as a whole.
    t.executeImmediate(QStringLiteral("alter database begin backup"));
    t.commit();
    progress.step(QStringLiteral("Kopiowanie bazy"));
    try {
        CopyFileInBlocks(file, part, progress);
    } catch (...) {
        t.executeImmediate(QStringLiteral("alter database end backup"));
        t.commit();
        throw;
    }
    t.executeImmediate(QStringLiteral("alter database end backup"));
    t.commit();
    db.disconnect();
    // The copy carries the backup-state bits it had when it was read. They are cleared so
    // CopyFault accepts the copy.
    ClearBackupState(part);
    return part;
}

void Copies::copyByServer(const QString& part, WorkProgress& progress) {
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    const ToolLogin login(s_.user, s_.password);
    progress.step(QStringLiteral("Kopiowanie bazy przez serwer"));
    // Any earlier part file is removed first.
    QFile::remove(part);
    // gbak writes the backup through the services manager to stdout, and part is passed to RunTool
    // with it.
    const ToolResult r = RunTool(QStringLiteral("gbak"),
                                 QStringList{QStringLiteral("-backup_database"),
                                             QStringLiteral("-g"), QStringLiteral("-se"),
                                             ServiceOf(path), path.file, QStringLiteral("stdout")} +
                                     login.args(),
                                 progress, part);
    if (!r.ok())
        throw Failed(QStringLiteral("Nieudana kopia bazy przez serwer:\r\n") + r.output);
}

void Copies::reconnect() {
    dm_.BazaConnect();
}

// Brings a shut-down database back with gfix -online normal, naming it through the server for a
// remote database, then reconnects. The tool's result is not checked.
void Copies::backOnline(const ToolLogin& login, WorkProgress& progress) {
    const QString database =
        method() == Method::Server ? ServerDatabase(fb::DatabasePath::parse(s_.dbPath)) : s_.dbPath;
    RunTool(QStringLiteral("gfix"),
            QStringList{QStringLiteral("-online"), QStringLiteral("normal"), database} +
                login.args(),
            progress);
    reconnect();
}

void Copies::restore(const QString& copyName, WorkProgress& progress) {
    RequireTools();
    const QString copy = QDir(s_.backupDir).filePath(copyName);
    // The checks run in order: the copy exists, the copy is sound, and no one else is attached.
    // Each refuses with Refused before the database is touched.
    if (copyName.isEmpty() || !QFileInfo(copy).isFile())
        throw Refused(QStringLiteral("Brak kopii ") + copyName);
    // A backup was restored and validated before it took its name; a database file is
    // validated again, which costs less than copying it.
    const QString fault =
        IsBackupCopy(copy) ? CopyFault(copy) : CheckCopy(copy, s_.user, s_.password, progress);
    if (!fault.isEmpty())
        throw Refused(fault);
    if (const QStringList others = OtherAttachments(dm_); !others.isEmpty())
        throw Refused(QStringLiteral("Z bazą pracują inne stanowiska:\r\n") +
                      others.join(QStringLiteral("\r\n")));
    if (method() == Method::Server)
        restoreByServer(copy, progress);
    else
        restoreHere(copy, progress);
    s_.WriteHist(QStringLiteral("Odzyskanie bazy z kopii ") + copyName);
}

// Builds the new database file beside the current one, shuts the database down, and renames the
// new file over it. Each path out either reconnects or brings the database back online.
void Copies::restoreHere(const QString& copy, WorkProgress& progress) {
    const QString file = fb::DatabasePath::parse(s_.dbPath).file;
    const ToolLogin login(s_.user, s_.password);
    // The copy goes beside the database under another name, so that a failure leaves the
    // database as it was; it takes the database's owner and rights, so that the server opens it.
    const QString part = file + QStringLiteral(".restore");
    progress.step(QStringLiteral("Odzyskiwanie bazy z kopii"));
    RemovingOnFailure(part, [&] {
        if (IsBackupCopy(copy)) {
            QFile::remove(part);
            const ToolResult r =
                RunTool(QStringLiteral("gbak"),
                        QStringList{QStringLiteral("-create_database"), copy, part} + login.args(),
                        progress);
            if (!r.ok())
                throw Failed(QStringLiteral("Nieudane odtworzenie kopii ") +
                             QFileInfo(copy).fileName() + QStringLiteral(":\r\n") + r.output);
        } else {
            CopyFileInBlocks(copy, part, progress);
        }
        // The new file takes the old file's permission bits. A failed chown is accepted only when
        // the database's owner is this process's effective user, which the new file already has.
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
            const QByteArray p = QFile::encodeName(part);
            ::chmod(p.constData(), st.st_mode & 07777);
            if (::chown(p.constData(), st.st_uid, st.st_gid) != 0 && st.st_uid != ::geteuid())
                throw Failed(QStringLiteral("Brak uprawnień do nadania kopii właściciela bazy"));
        }
    });

    // Nobody may attach while the file is replaced: the database is shut down, which fails
    // when another workstation attached meanwhile.
    dm_.IBBaza.disconnect();
    progress.step(QStringLiteral("Zamykanie bazy"));
    // gfix is told -attach 0, so it waits for no one. It fails at once if another connection
    // remains.
    const ToolResult shut =
        RunTool(QStringLiteral("gfix"),
                QStringList{QStringLiteral("-shut"), QStringLiteral("full"),
                            QStringLiteral("-attach"), QStringLiteral("0"), s_.dbPath} +
                    login.args(),
                progress);
    // Nothing has been replaced yet, so only the part file goes and this connection is restored.
    if (!shut.ok()) {
        QFile::remove(part);
        reconnect();
        throw Refused(QStringLiteral("Z bazą pracują inne stanowiska") +
                      (shut.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + shut.output));
    }
    // rename swaps the file in one step within the same folder. On failure the database stays as
    // it was and is brought back online.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(part);
        backOnline(login, progress);
        throw Failed(QStringLiteral("Nie można zastąpić bazy kopią ") + QFileInfo(copy).fileName());
    }
    reconnect();
}

// Shuts the database to single mode, saves it to a .part backup, and replaces it through the
// services manager. A database-file copy is first turned into a backup by a second gbak whose
// output is piped into the replacing one. If the replace fails, the saved backup is put back.
void Copies::restoreByServer(const QString& copy, WorkProgress& progress) {
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    const QString database = ServerDatabase(path);
    const QString name = QFileInfo(copy).fileName();
    const ToolLogin login(s_.user, s_.password);

    // Only the restore may work on the database from now on: the shutdown fails when another
    // workstation attached meanwhile.
    dm_.IBBaza.disconnect();
    progress.step(QStringLiteral("Zamykanie bazy"));
    const ToolResult shut =
        RunTool(QStringLiteral("gfix"),
                QStringList{QStringLiteral("-shut"), QStringLiteral("single"),
                            QStringLiteral("-attach"), QStringLiteral("0"), database} +
                    login.args(),
                progress);
    if (!shut.ok()) {
        reconnect();
        throw Refused(QStringLiteral("Z bazą pracują inne stanowiska") +
                      (shut.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + shut.output));
    }

    // The server cannot restore beside the database and rename, so the database as it is now is
    // backed up here first; it goes back in place when the restore fails halfway.
    const QDate today = QDate::currentDate();
    ForceDir(s_.backupDir);
    // The saved state takes today's next free number under a .part name. The list never shows it,
    // and a later makeCopy does not take its number.
    const QString before = Part(
        QDir(s_.backupDir).filePath(BackupCopyName(today, FreeCopyNumber(s_.backupDir, today))));
    progress.step(QStringLiteral("Kopia bazy przed odzyskiwaniem"));
    const auto backup = [&](const QString& to) {
        return RunTool(QStringLiteral("gbak"),
                       QStringList{QStringLiteral("-backup_database"), QStringLiteral("-g"),
                                   QStringLiteral("-se"), ServiceOf(path), path.file,
                                   QStringLiteral("stdout")} +
                           login.args(),
                       progress, to);
    };
    if (const ToolResult r = backup(before); !r.ok()) {
        QFile::remove(before);
        backOnline(login, progress);
        throw Failed(QStringLiteral("Nie można zabezpieczyć bazy przed odzyskiwaniem; baza "
                                    "pozostała bez zmian:\r\n") +
                     r.output);
    }

    // The replacing gbak reads the backup from stdin, fed either from the copy file or from the
    // piped gbak.
    const QStringList replace =
        QStringList{QStringLiteral("-replace_database"), QStringLiteral("-se"), ServiceOf(path),
                    QStringLiteral("stdin"), path.file} +
        login.args();
    progress.step(QStringLiteral("Odzyskiwanie bazy z kopii przez serwer"));
    const ToolResult r =
        IsBackupCopy(copy)
            ? RunTool(QStringLiteral("gbak"), replace, progress, {}, copy)
            : RunToolPipe(QStringLiteral("gbak"),
                          QStringList{QStringLiteral("-backup_database"), QStringLiteral("-g"),
                                      copy, QStringLiteral("stdout")} +
                              login.args(),
                          QStringLiteral("gbak"), replace, progress);
    if (r.ok()) {
        QFile::remove(before);
        backOnline(login, progress);
        return;
    }
    progress.step(QStringLiteral("Przywracanie bazy sprzed odzyskiwania"));
    // The saved backup is put back with the same replace command.
    const ToolResult back = RunTool(QStringLiteral("gbak"), replace, progress, {}, before);
    backOnline(login, progress);
    if (back.ok()) {
        QFile::remove(before);
        throw Failed(QStringLiteral("Nieudane odzyskiwanie bazy z kopii %1; baza pozostała taka, "
                                    "jaka była:\r\n")
                         .arg(name) +
                     r.output);
    }
    // Neither the restore nor the putting back succeeded, so the saved .part file is kept and its
    // path given in the message.
    throw Failed(QStringLiteral("Nieudane odzyskiwanie bazy z kopii %1 ani przywrócenie bazy "
                                "sprzed odzyskiwania; jej kopia jest w pliku %2:\r\n")
                     .arg(name, before) +
                 r.output + QStringLiteral("\r\n") + back.output);
}

} // namespace kzm::maint
