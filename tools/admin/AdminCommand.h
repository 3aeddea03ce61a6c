// kzm-admin's commands. Each group of commands lives in a file of its own in this folder and
// registers itself with a static AdminCommand, so that a new command touches no other file:
//
//     namespace { const kzm::admin::AdminCommand kopia{{
//         .name = "kopia", .usage = "kopia ŚCIEŻKA", .database = Db::Connected, .run = &RunKopia}};
//         }
//
// Exit status, for every command added beside a window: 0 done, 1 refused or nothing to do
// ("Brak danych", a refused option, in use), 2 a usage or database error.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace kzm {
class Tdm;
class Session;
} // namespace kzm

namespace kzm::admin {

enum Exit { Done = 0, Refused = 1, Failed = 2 };

// A wrong option or argument: its message, and the command ends with Failed.
struct UsageError {
    QString message;
};

// What a command is given: its arguments (args[0] the command, args[1] the database path when
// it takes one) and, for a command on a database, the session and the connected data module.
struct AdminContext {
    QStringList args;
    kzm::Session* session = nullptr;
    kzm::Tdm* dm = nullptr;

    // The value after an option, or the default; whether a flag is given.
    QString option(const QString& name, const QString& def = {}) const;
    bool flag(const QString& name) const;
    // Every value given after each occurrence of a repeatable option.
    QStringList options(const QString& name) const;
    // The day after an option, as dd.MM.yyyy, or the default; UsageError for a wrong one.
    QDate date(const QString& name, const QDate& def) const;
};

struct CommandDef {
    const char* name = "";
    // The usage line without "kzm-admin ", in Polish, as the usage message prints it.
    const char* usage = "";
    // What the command needs of the database named by args[1]: nothing, the session and data
    // module only (creation), or a connection made before run is called.
    enum class Db { None, Session, Connected } database = Db::None;
    // The exit status when the database cannot be reached.
    int unreachable = Failed;
    // The command draws (reports, pictures): it runs under a GUI application off screen.
    bool drawing = false;
    // The smallest number of arguments, the command's name included.
    int minArgs = 1;
    std::function<int(AdminContext&)> run;
};

class AdminCommand {
public:
    explicit AdminCommand(CommandDef def);
    static const CommandDef* find(const QString& name);
    static QStringList usageLines();
};

// Lines to standard output and messages to standard error, in UTF-8.
void Out(const QString& text);
void Err(const QString& text);

} // namespace kzm::admin
