/*
 * Finds the database tools on PATH, refuses work when one is missing, and runs the tools as child
 * processes while the user interface keeps repainting. ToolLogin writes the password into a
 * temporary file and builds the -user and -fetch_password arguments that callers append to a
 * tool's call, so the object must outlive the run that uses them. RunTool runs one tool and
 * RunToolPipe chains two. Both return a missing tool or a failed start as a ToolResult with exit
 * code -1 and a message, rather than throwing the Refused that RequireTools throws.
 */
#include "maintenance/Tools.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace kzm::maint {

// text() returns the QString exactly as given, while what() holds its conversion by toStdString.
Problem::Problem(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

// The write is checked against the byte count of the UTF-8 password, so a short write or a failed
// flush throws Failed instead of leaving a cut-off password for the tools.
ToolLogin::ToolLogin(const QString& user, const QString& password)
    : file_(std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kzm-XXXXXX")))) {
    // A temporary file is created for its owner only.
    if (!file_->open() || file_->write(password.toUtf8()) != password.toUtf8().size() ||
        !file_->flush())
        throw Failed(QStringLiteral("Nie można przygotować hasła dla narzędzi bazy"));
    // Closing keeps the file on disk; QTemporaryFile removes it only when file_ is destroyed
    // together with this object.
    file_->close();
    args_ = {QStringLiteral("-user"), user, QStringLiteral("-fetch_password"), file_->fileName()};
}

// A tool counts as missing when findExecutable returns an empty path. Names keep their given
// order, so {"gfix", "gbak"} with only gbak absent gives {"gbak"}.
QStringList MissingTools(const QStringList& tools) {
    QStringList missing;
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

QString MissingToolsMessage(const QStringList& missing) {
    return QStringLiteral("Do wykonania tej procedury w katalogu z programem brakuje\r\n") +
           missing.join(QStringLiteral("\r\n"));
}

void RequireTools(const QStringList& tools) {
    const QStringList missing = MissingTools(tools);
    if (!missing.isEmpty())
        throw Refused(MissingToolsMessage(missing));
}

// Without outputFile, stdout and stderr are merged and all of it becomes the output. With
// outputFile, stdout is written to that file, truncated first, and only stderr becomes the output.
ToolResult RunTool(const QString& tool, const QStringList& args, WorkProgress& progress,
                   const QString& outputFile, const QString& inputFile) {
    QProcess p;
    if (outputFile.isEmpty())
        p.setProcessChannelMode(QProcess::MergedChannels);
    else
        p.setStandardOutputFile(outputFile, QIODevice::Truncate);
    if (!inputFile.isEmpty())
        p.setStandardInputFile(inputFile);
    const QString program = QStandardPaths::findExecutable(tool);
    ToolResult r;
    if (program.isEmpty()) {
        r.output = MissingToolsMessage({tool});
        return r;
    }
    p.start(program, args);
    if (!p.waitForStarted()) {
        r.output = p.errorString();
        return r;
    }
    // The work cannot stop halfway; asking only lets the user interface repaint.
    while (!p.waitForFinished(50))
        progress.stopRequested();
    r.output = QString::fromLocal8Bit(outputFile.isEmpty() ? p.readAll() : p.readAllStandardError())
                   .trimmed();
    // A crash gives -1 whatever exit code the process reports.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

ToolResult RunToolPipe(const QString& tool1, const QStringList& args1, const QString& tool2,
                       const QStringList& args2, WorkProgress& progress) {
    const QString program1 = QStandardPaths::findExecutable(tool1);
    const QString program2 = QStandardPaths::findExecutable(tool2);
    if (program1.isEmpty() || program2.isEmpty()) {
        QStringList missing;
        if (program1.isEmpty())
            missing << tool1;
        // When both names are the same tool, it is listed only once.
        if (program2.isEmpty() && tool2 != tool1)
            missing << tool2;
        return {-1, MissingToolsMessage(missing)};
    }
    QProcess first;
    QProcess second;
    // The pipe is set up before either process starts, and both start before any waiting, so the
    // first tool's writes always have a reader.
    first.setStandardOutputProcess(&second);
    second.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program1, args1);
    second.start(program2, args2);
    // The work cannot stop halfway; asking only lets the user interface repaint.
    while (!first.waitForFinished(50) && first.state() != QProcess::NotRunning)
        progress.stopRequested();
    // The state check ends the loop for a process that never started, for which waitForFinished
    // returns false at once.
    while (!second.waitForFinished(50) && second.state() != QProcess::NotRunning)
        progress.stopRequested();
    const auto result = [](QProcess& p, const QByteArray& text) {
        // FailedToStart is checked as well, because a process that never ran reports NormalExit.
        return ToolResult{p.exitStatus() == QProcess::NormalExit &&
                                  p.error() != QProcess::FailedToStart
                              ? p.exitCode()
                              : -1,
                          QString::fromLocal8Bit(text).trimmed()};
    };
    // Only the first tool's stderr is left to read, because its stdout went into the second tool.
    const ToolResult r1 = result(first, first.readAllStandardError());
    const ToolResult r2 = result(second, second.readAll());
    // When the first tool fails, its exit code is kept and the messages of both tools are joined,
    // the first tool's messages first.
    if (!r1.ok())
        return {r1.exitCode, (r1.output + '\n' + r2.output).trimmed()};
    return r2;
}

} // namespace kzm::maint
