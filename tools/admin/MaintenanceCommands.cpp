// The maintenance of the database from a shell, for administrators and nightly jobs: copies,
// their list, restore, deletion of old data and the rebuild, by the same code as the window.

#include "AdminCommand.h"
#include "core/Dates.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "maintenance/Copies.h"
#include "maintenance/OldData.h"
#include "maintenance/Rebuild.h"
#include "maintenance/Tools.h"

#include <QFile>
#include <QProcess>

namespace kzm::admin {
namespace {

// Log lines go to standard error, so that standard output holds only what the command gives.
void QuietLog(AdminContext& c) {
    // Set before any work starts, so every log line of the maintenance code goes to standard
    // error.
    c.session->onLogLine = Err;
}

// Runs a piece of maintenance, turning its refusal and failure into the exit status.
template <class Work> int Guarded(Work&& work) {
    try {
        // The maintenance code's own Refused and Failed are tried first. Any other std::exception
        // counts as Failed.
        return work();
    } catch (const kzm::maint::Refused& e) {
        Err(e.text());
        return Refused;
    } catch (const kzm::maint::Failed& e) {
        Err(e.text());
        return Failed;
    } catch (const std::exception& e) {
        Err(kzm::ErrorMessage(e));
        return Failed;
    }
}

// A question the shell cannot ask: refused unless --tak answers it.
bool Answered(AdminContext& c, const QString& question) {
    // --tak counts wherever it stands among the arguments.
    if (c.flag(QStringLiteral("--tak")))
        return true;
    Err(question);
    // The question goes to standard error, the command does nothing, and it exits with 1.
    Err(QStringLiteral("Bez pytania tylko z --tak"));
    return false;
}

int Kopia(AdminContext& c) {
    QuietLog(c);
    return Guarded([&] {
        kzm::maint::Copies copies(*c.session, *c.dm);
        // Standard output holds only the text makeCopy returns.
        Out(copies.makeCopy(kzm::NoProgress()));
        return Done;
    });
}

int Kopie(AdminContext& c) {
    // kopie needs only the session (Db::Session) to find the backup folder, not a connection.
    const QStringList names = kzm::maint::CopyList(c.session->backupDir);
    for (const QString& name : names)
        Out(name);
    // An empty list exits with 1, so a script can test whether any copy exists.
    return names.isEmpty() ? Refused : Done;
}

int Odtworz(AdminContext& c) {
    QuietLog(c);
    const QString name = c.args[2];
    // The question is asked before anything touches the database.
    if (!Answered(c, QStringLiteral("Odzyskiwanie bazy z kopii\r\n") + name +
                         QStringLiteral("\r\nWykonać ?")))
        return Refused;
    return Guarded([&] {
        kzm::maint::Copies(*c.session, *c.dm).restore(name, kzm::NoProgress());
        return Done;
    });
}

int UsunDane(AdminContext& c) {
    QuietLog(c);
    const QString text = c.option(QStringLiteral("--do"));
    // A missing --do takes the maintenance default day. Text that does not parse gives an invalid
    // date and exits with 2 before any question is asked.
    const QDate day = text.isEmpty() ? kzm::maint::DefaultOldDataDay()
                                     : QDate::fromString(text, kzm::Formats::shortDate);
    if (!day.isValid()) {
        Err(QStringLiteral("Błędna data: ") + text + QStringLiteral(" (dd.mm.rrrr)"));
        return Failed;
    }
    // The question names the computed day, so it shows what would be deleted before --tak is
    // checked.
    if (!Answered(c, kzm::maint::OldDataQuestion(day)))
        return Refused;
    return Guarded([&] {
        kzm::maint::DeleteOldData(*c.dm, day, kzm::NoProgress());
        return Done;
    });
}

int Przebuduj(AdminContext& c) {
    QuietLog(c);
    if (!Answered(c, QStringLiteral("Przed przebudową bazy trzeba zrobić kopię\r\nZostała "
                                    "wykonana ?")))
        return Refused;
    return Guarded([&] {
        // Thrown as maint::Refused, so Guarded exits with 1 and nothing has been written yet.
        if (const QStringList others = kzm::maint::OtherAttachments(*c.dm); !others.isEmpty())
            throw kzm::maint::Refused(QStringLiteral("Z bazą pracują inne stanowiska:\r\n") +
                                      others.join(QStringLiteral("\r\n")));
        const QString script = kzm::maint::RebuildScriptPath();
        // The script is written while the connection is still open. Its returned backup text is
        // printed at the end, whatever the outcome.
        const QString backup = kzm::maint::WriteRebuildScript(*c.session, script, {});
        // Closed before the script runs, so this process holds no connection to the database
        // during the rebuild.
        c.dm->IBBaza.disconnect();
        // The script talks to the terminal the command runs in; it waits for a key at its end.
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.setInputChannelMode(QProcess::ForwardedInputChannel);
        p.start(QStringLiteral("/bin/sh"), {script});
        // There is no timeout: the command waits as long as the script and its final key press
        // take.
        p.waitForFinished(-1);
        // The script file is removed whether the script succeeded or not.
        QFile::remove(script);
        // A crash or a nonzero exit code from the script ends with 2.
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        Out(backup);
        return ok ? Done : Failed;
    });
}

using Db = CommandDef::Db;
const AdminCommand kopia{{.name = "kopia",
                          .usage = "kopia BAZA [--user U] [--password P]",
                          .database = Db::Connected,
                          .minArgs = 2,
                          .run = Kopia}};
const AdminCommand kopie{
    {.name = "kopie", .usage = "kopie BAZA", .database = Db::Session, .minArgs = 2, .run = Kopie}};
// minArgs 3 asks for the copy's name after the database path.
const AdminCommand odtworz{{.name = "odtworz",
                            .usage = "odtworz BAZA KOPIA [--tak] [--user U] [--password P]",
                            .database = Db::Connected,
                            .minArgs = 3,
                            .run = Odtworz}};
const AdminCommand usunDane{{.name = "usun-dane",
                             .usage = "usun-dane BAZA [--do DD.MM.RRRR] [--tak] [--user U] "
                                      "[--password P]",
                             .database = Db::Connected,
                             .minArgs = 2,
                             .run = UsunDane}};
const AdminCommand przebuduj{{.name = "przebuduj",
                              .usage = "przebuduj BAZA [--tak] [--user U] [--password P]",
                              .database = Db::Connected,
                              .minArgs = 2,
                              .run = Przebuduj}};

} // namespace
} // namespace kzm::admin
