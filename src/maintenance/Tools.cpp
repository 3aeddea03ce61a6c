#include "maintenance/Tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace kzm::maint {

Problem::Problem(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

ToolLogin::ToolLogin(const QString& user, const QString& password)
    : file_(std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kzm-XXXXXX")))) {
    // A temporary file is created for its owner only.
    if (!file_->open() || file_->write(password.toUtf8()) != password.toUtf8().size() ||
        !file_->flush())
        throw Failed(QStringLiteral("Nie można przygotować hasła dla narzędzi bazy"));
    file_->close();
    args_ = {QStringLiteral("-user"), user, QStringLiteral("-fetch_password"), file_->fileName()};
}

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
        if (program2.isEmpty() && tool2 != tool1)
            missing << tool2;
        return {-1, MissingToolsMessage(missing)};
    }
    QProcess first;
    QProcess second;
    first.setStandardOutputProcess(&second);
    second.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program1, args1);
    second.start(program2, args2);
    // The work cannot stop halfway; asking only lets the user interface repaint.
    while (!first.waitForFinished(50) && first.state() != QProcess::NotRunning)
        progress.stopRequested();
    while (!second.waitForFinished(50) && second.state() != QProcess::NotRunning)
        progress.stopRequested();
    const auto result = [](QProcess& p, const QByteArray& text) {
        return ToolResult{p.exitStatus() == QProcess::NormalExit &&
                                  p.error() != QProcess::FailedToStart
                              ? p.exitCode()
                              : -1,
                          QString::fromLocal8Bit(text).trimmed()};
    };
    const ToolResult r1 = result(first, first.readAllStandardError());
    const ToolResult r2 = result(second, second.readAll());
    if (!r1.ok())
        return {r1.exitCode, (r1.output + '\n' + r2.output).trimmed()};
    return r2;
}

ToolResults RunToolFollowed(const QString& tool1, const QStringList& args1,
                            const QString& outputFile, const QString& tool2,
                            const QStringList& args2, WorkProgress& progress,
                            const std::function<void()>& firstEnded) {
    const QString program1 = QStandardPaths::findExecutable(tool1);
    const QString program2 = QStandardPaths::findExecutable(tool2);
    if (program1.isEmpty() || program2.isEmpty()) {
        const ToolResult missing{-1, MissingToolsMessage({program1.isEmpty() ? tool1 : tool2})};
        return {missing, missing};
    }
    const auto result = [](QProcess& p, const QByteArray& text) {
        return ToolResult{p.exitStatus() == QProcess::NormalExit &&
                                  p.error() != QProcess::FailedToStart
                              ? p.exitCode()
                              : -1,
                          QString::fromLocal8Bit(text).trimmed()};
    };
    // The second is fed in blocks this large, and no more is queued for it meanwhile.
    constexpr qint64 block = 4 * 1024 * 1024;
    QProcess first;
    first.setStandardOutputFile(outputFile, QIODevice::Truncate);
    first.start(program1, args1);
    if (!first.waitForStarted())
        return {{-1, first.errorString()}, {-1, QString()}};
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program2, args2);
    QFile in(outputFile);
    ToolResults r;
    if (!second.waitForStarted() || !in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        first.kill();
        first.waitForFinished(-1);
        return {{-1, QString()}, {-1, second.errorString() + in.errorString()}};
    }
    bool firstRunning = true;
    for (;;) {
        if (firstRunning && first.state() == QProcess::NotRunning) {
            firstRunning = false;
            r.first = result(first, first.readAllStandardError());
            firstEnded();
            if (!r.first.ok())
                break;
        }
        const QByteArray data = in.read(block);
        if (!data.isEmpty()) {
            second.write(data.constData(), data.size());
            while (second.bytesToWrite() > block && second.state() == QProcess::Running)
                second.waitForBytesWritten(50);
        } else if (!firstRunning) {
            break;
        } else {
            first.waitForFinished(20);
        }
        if (second.state() != QProcess::Running)
            break;
        progress.stopRequested();
    }
    if (!firstRunning && !r.first.ok())
        second.kill(); // what it read is not whole
    second.closeWriteChannel();
    // The work cannot stop halfway; asking only lets the user interface repaint.
    while (second.state() != QProcess::NotRunning && !second.waitForFinished(50))
        progress.stopRequested();
    r.second = result(second, second.readAll());
    if (firstRunning) {
        // The second ended before the first's output did: when it failed, the first's work is
        // of no use; otherwise the first ends its output.
        if (!r.second.ok())
            first.kill();
        while (first.state() != QProcess::NotRunning && !first.waitForFinished(50))
            progress.stopRequested();
        r.first =
            r.second.ok()
                ? result(first, first.readAllStandardError())
                : ToolResult{-1, QString::fromLocal8Bit(first.readAllStandardError()).trimmed()};
        firstEnded();
    }
    return r;
}

} // namespace kzm::maint
