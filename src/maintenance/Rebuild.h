#pragma once

#include <QString>
#include <QStringList>

namespace kzm {
class Session;
}

namespace kzm::maint {

// The rebuild of the database by the database tools (validation, mending, backup and restore),
// run by a script after the program ended; the script starts the program again at its end.
//
// Each tool's line runs only while every earlier tool succeeded: after the first failure the
// script says which tool failed, skips the rest (the restore over the database among them) and
// still waits for a key. The backup stays in the copies folder.

// The script's lines. `database` is the database as the program opens it (through the server
// when it names a host), `backup` the backup file, `restart` the command that starts the program
// again (none when empty).
QStringList RebuildScriptLines(const QString& database, const QString& backup,
                               const QString& password, const QString& restart);

// A text quoted for the shell.
QString ShellQuote(const QString& text);

// The script in the current directory, "run.sh", which the next start deletes.
QString RebuildScriptPath();

// Writes the script for the session's database, readable and runnable by its owner only (it
// holds the administrator's password). Refused when a tool is missing. Gives the backup file
// the script writes.
QString WriteRebuildScript(const Session& s, const QString& script, const QString& restart);

} // namespace kzm::maint
