#pragma once
// kzm-admin run as an administrator runs it, for the tests of the commands beside the windows.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testdb {

// Runs the program with the arguments to its end (waiting at most `timeoutMs`), its standard
// output and error together into `output` when given. The exit status; -1 when the program did
// not end normally.
inline int RunAdmin(const QString& program, const QStringList& args, QString* output = nullptr,
                    int timeoutMs = 120000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace testdb
