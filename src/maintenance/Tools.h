#pragma once

#include "core/Work.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>
#include <stdexcept>

namespace kzm::maint {

// Why maintenance work did not happen, in the user's words.
class Problem : public std::runtime_error {
public:
    explicit Problem(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Maintenance work that is refused before it touches anything: the database in use, a tool
// missing, the registration run on, a question not answered.
class Refused : public Problem {
public:
    using Problem::Problem;
};

// Maintenance work that failed; nothing was left half done.
class Failed : public Problem {
public:
    using Problem::Problem;
};

// The database tools the copies and the rebuild use, looked up on PATH.
inline const QStringList databaseTools{QStringLiteral("gfix"), QStringLiteral("gbak")};

// The names of `tools` that PATH does not hold.
QStringList MissingTools(const QStringList& tools = databaseTools);
// "Do wykonania tej procedury w katalogu z programem brakuje" and the missing names, one a
// line.
QString MissingToolsMessage(const QStringList& missing);
// Refuses with that message when a tool is missing.
void RequireTools(const QStringList& tools = databaseTools);

// What a tool did: its exit status (-1 when it crashed or could not start) and what it wrote.
struct ToolResult {
    int exitCode = -1;
    QString output;
    bool ok() const { return exitCode == 0; }
};
// Runs a tool found on PATH to its end, writing its standard output to `outputFile` and reading
// its standard input from `inputFile` when they are given; the user interface repaints meanwhile.
ToolResult RunTool(const QString& tool, const QStringList& args, WorkProgress& progress,
                   const QString& outputFile = {}, const QString& inputFile = {});

// Runs two tools at once, the first one's standard output going into the second one's standard
// input; the result of the first that failed (its messages), or of the second.
ToolResult RunToolPipe(const QString& tool1, const QStringList& args1, const QString& tool2,
                       const QStringList& args2, WorkProgress& progress);

// The login of the database tools: the user on the command line, the password in a file that
// only its owner may read, which the tools fetch (-fetch_password), so that the password never
// shows in the process list. The file goes with this object.
class ToolLogin {
public:
    ToolLogin(const QString& user, const QString& password);
    // -user U -fetch_password FILE
    const QStringList& args() const { return args_; }

private:
    std::unique_ptr<QTemporaryFile> file_;
    QStringList args_;
};

} // namespace kzm::maint
