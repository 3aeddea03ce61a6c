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

const QString copyBase = QStringLiteral("BazaOxle");
// Copies are moved in blocks this large; the progress is told after each.
constexpr qint64 blockSize = 4 * 1024 * 1024;

// The header page: page type, page size, on-disk structure version and the flags that hold the
// backup state.
constexpr int headerPageType = 1;
constexpr int pageSizeAt = 16;
constexpr int odsVersionAt = 18;
constexpr int flagsAt = 42;
constexpr quint16 backupStateMask = 0x0C00;
constexpr quint16 odsMajor = 12;

const QRegularExpression& CopyPattern() {
    static const QRegularExpression re(QStringLiteral("^BazaOxle_(\\d{8})_(\\d+)\\.fdb$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString Part(const QString& file) {
    return file + QStringLiteral(".part");
}

QString Why(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failed*>(&e))
        return f->text();
    return ErrorMessage(e);
}

// Runs work that writes `part`: when it fails, the file goes, and a failure of any kind leaves
// as Failed with its message (a refusal as it is).
template <class Work> auto RemovingOnFailure(const QString& part, Work&& work) {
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
    return copyBase + '_' + day.toString(QStringLiteral("yyyyMMdd")) + '_' +
           QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + QStringLiteral(".fdb");
}

int FreeCopyNumber(const QString& folder, const QDate& day) {
    const QDir dir(folder);
    int n = 1;
    while (dir.exists(CopyName(day, n)) || dir.exists(Part(CopyName(day, n))))
        ++n;
    return n;
}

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

QStringList CopyList(const QString& folder) {
    QStringList files;
    FileList(files, folder, copyBase + QStringLiteral("*.fdb"));
    struct Entry {
        QString name;
        QString day;
        int number;
    };
    std::vector<Entry> entries;
    for (const QString& file : files) {
        if (!CopyFault(file).isEmpty())
            continue;
        const QString name = QFileInfo(file).fileName();
        const auto m = CopyPattern().match(name);
        entries.push_back(m.hasMatch() ? Entry{name, m.captured(1), m.captured(2).toInt()}
                                       : Entry{name, QString(), 0});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.day != b.day)
            return a.day > b.day;
        if (a.number != b.number)
            return a.number > b.number;
        return a.name > b.name;
    });
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    return names;
}

QString CopyFault(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const QString notWhole = QStringLiteral("Plik %1 nie jest kompletną bazą danych").arg(name);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Nie można otworzyć pliku %1").arg(name);
    const QByteArray h = f.read(64);
    if (h.size() < 64 || static_cast<unsigned char>(h[0]) != headerPageType)
        return notWhole;
    const auto* p = reinterpret_cast<const uchar*>(h.constData());
    const quint16 pageSize = qFromLittleEndian<quint16>(p + pageSizeAt);
    const quint16 ods = qFromLittleEndian<quint16>(p + odsVersionAt) & 0x7FFF;
    const quint16 flags = qFromLittleEndian<quint16>(p + flagsAt);
    const bool sizeKnown = pageSize >= 1024 && (pageSize & (pageSize - 1)) == 0;
    if (!sizeKnown || ods != odsMajor || f.size() < 2 * pageSize || f.size() % pageSize != 0)
        return notWhole;
    if (flags & backupStateMask)
        return QStringLiteral("Plik %1 jest w stanie kopii zapasowej").arg(name);
    return {};
}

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

QString CheckCopy(const QString& file, const QString& user, const QString& password,
                  WorkProgress& progress) {
    if (QString fault = CopyFault(file); !fault.isEmpty())
        return fault;
    progress.step(QStringLiteral("Sprawdzanie kopii"));
    const ToolResult r =
        RunTool(QStringLiteral("gfix"),
                {QStringLiteral("-validate"), QStringLiteral("-full"), file,
                 QStringLiteral("-user"), user, QStringLiteral("-password"), password},
                progress);
    if (r.ok() && r.output.isEmpty())
        return {};
    return QStringLiteral("Kopia %1 nie przeszła sprawdzenia bazy")
               .arg(QFileInfo(file).fileName()) +
           (r.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + r.output);
}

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
            n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr,
                                  static_cast<size_t>(blockSize), 0);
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
        if (n == 0)
            break;
        done += n;
        progress.progress(static_cast<int>(std::min<qint64>(total, done >> 20)), total);
    }
    if (failure.isEmpty() && done != size)
        failure = QStringLiteral("Plik %1 skopiowano niecały").arg(from);
    if (failure.isEmpty() && (!out.flush() || ::fsync(out.handle()) != 0))
        failure = QStringLiteral("Błąd zapisu pliku %1: %2").arg(to, out.errorString());
    out.close();
    if (!failure.isEmpty()) {
        QFile::remove(to);
        throw Failed(failure);
    }
}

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

Copies::Method Copies::method() const {
    if (forceServer)
        return Method::Server;
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    if (IsLocalDatabase(s_.dbPath) && QFileInfo(path.file).isReadable())
        return Method::File;
    return Method::Server;
}

QString Copies::makeCopy(WorkProgress& progress, const QDate& day) {
    RequireTools();
    ForceDir(s_.backupDir);
    // The copy is made under a name the list does not show and the next copy does not take.
    int number = FreeCopyNumber(s_.backupDir, day);
    const QString part = Part(QDir(s_.backupDir).filePath(CopyName(day, number)));
    return RemovingOnFailure(part, [&] {
        if (method() == Method::File)
            copyByFile(part, progress);
        else
            copyByServer(part, progress);
        if (const QString fault = CheckCopy(part, s_.user, s_.password, progress); !fault.isEmpty())
            throw Failed(fault);
        // Another workstation sharing the folder may have taken the number meanwhile.
        for (;; ++number) {
            const QString target = QDir(s_.backupDir).filePath(CopyName(day, number));
            if (QFile::exists(target))
                continue;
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
    ClearBackupState(part);
    return part;
}

void Copies::copyByServer(const QString& part, WorkProgress& progress) {
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    const QString host = path.host.isEmpty() ? QStringLiteral("localhost") : path.host;
    const QStringList login{QStringLiteral("-user"), s_.user, QStringLiteral("-password"),
                            s_.password};
    // The server's backup streams into a restore on this machine, both at once.
    progress.step(QStringLiteral("Kopiowanie bazy przez serwer"));
    QFile::remove(part);
    const ToolResult r = RunToolPipe(
        QStringLiteral("gbak"),
        QStringList{QStringLiteral("-backup_database"), QStringLiteral("-g"), QStringLiteral("-se"),
                    host + QStringLiteral(":service_mgr"), path.file, QStringLiteral("stdout")} +
            login,
        QStringLiteral("gbak"),
        QStringList{QStringLiteral("-create_database"), QStringLiteral("stdin"), part} + login,
        progress);
    if (!r.ok())
        throw Failed(QStringLiteral("Nieudana kopia bazy przez serwer:\r\n") + r.output);
}

void Copies::reconnect() {
    dm_.BazaConnect();
}

void Copies::restore(const QString& copyName, WorkProgress& progress) {
    RequireTools();
    const fb::DatabasePath path = fb::DatabasePath::parse(s_.dbPath);
    if (!IsLocalDatabase(s_.dbPath) || !QFileInfo::exists(path.file))
        throw Refused(QStringLiteral(
            "Odzyskiwanie z kopii jest możliwe tylko na komputerze, na którym leży baza"));
    const QString copy = QDir(s_.backupDir).filePath(copyName);
    if (copyName.isEmpty() || !QFileInfo(copy).isFile())
        throw Refused(QStringLiteral("Brak kopii ") + copyName);
    if (const QString fault = CheckCopy(copy, s_.user, s_.password, progress); !fault.isEmpty())
        throw Refused(fault);
    if (const QStringList others = OtherAttachments(dm_); !others.isEmpty())
        throw Refused(QStringLiteral("Z bazą pracują inne stanowiska:\r\n") +
                      others.join(QStringLiteral("\r\n")));

    // The copy goes beside the database under another name, so that a failure leaves the
    // database as it was; it takes the database's owner and rights, so that the server opens it.
    const QString file = path.file;
    const QString part = file + QStringLiteral(".restore");
    progress.step(QStringLiteral("Odzyskiwanie bazy z kopii"));
    RemovingOnFailure(part, [&] {
        CopyFileInBlocks(copy, part, progress);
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
    const QStringList login{QStringLiteral("-user"), s_.user, QStringLiteral("-password"),
                            s_.password};
    dm_.IBBaza.disconnect();
    const ToolResult shut =
        RunTool(QStringLiteral("gfix"),
                QStringList{QStringLiteral("-shut"), QStringLiteral("full"),
                            QStringLiteral("-attach"), QStringLiteral("0"), s_.dbPath} +
                    login,
                progress);
    if (!shut.ok()) {
        QFile::remove(part);
        reconnect();
        throw Refused(QStringLiteral("Z bazą pracują inne stanowiska") +
                      (shut.output.isEmpty() ? QString() : QStringLiteral(":\r\n") + shut.output));
    }
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(part);
        RunTool(QStringLiteral("gfix"),
                QStringList{QStringLiteral("-online"), QStringLiteral("normal"), s_.dbPath} + login,
                progress);
        reconnect();
        throw Failed(QStringLiteral("Nie można zastąpić bazy kopią ") + copyName);
    }
    reconnect();
    s_.WriteHist(QStringLiteral("Odzyskanie bazy z kopii ") + copyName);
}

} // namespace kzm::maint
