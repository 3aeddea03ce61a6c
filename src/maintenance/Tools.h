#pragma once

#include "core/Work.h"

#include <QString>
#include <QStringList>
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
// Runs a tool found on PATH to its end, writing its standard output to `outputFile` when one is
// given; the user interface repaints meanwhile.
ToolResult RunTool(const QString& tool, const QStringList& args, WorkProgress& progress,
                   const QString& outputFile = {});

// Runs two tools at once, the first one's standard output going into the second one's standard
// input; the result of the first that failed (its messages), or of the second.
ToolResult RunToolPipe(const QString& tool1, const QStringList& args1, const QString& tool2,
                       const QStringList& args2, WorkProgress& progress);

} // namespace kzm::maint
