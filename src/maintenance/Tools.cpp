#include "maintenance/Tools.h"

#include <QProcess>
#include <QStandardPaths>

namespace kzm::maint {

Problem::Problem(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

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

ToolResult RunTool(const QString& tool, const QStringList& args, WorkProgress& progress,
                   const QString& outputFile) {
    QProcess p;
    if (outputFile.isEmpty())
        p.setProcessChannelMode(QProcess::MergedChannels);
    else
        p.setStandardOutputFile(outputFile, QIODevice::Truncate);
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
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

} // namespace kzm::maint
