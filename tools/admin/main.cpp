// kzm-admin: the program's work from a shell, for administrators and scheduled jobs.
//   kzm-admin COMMAND [ŚCIEŻKA] [options] [--user U] [--password P] [--home FOLDER]
// The commands live beside this file, one group a file (AdminCommand.h); "kzm-admin" alone
// lists them. Log lines go to standard output, messages to standard error.

#include "AdminCommand.h"
#include "core/Session.h"
#include "db/Schema.h"
#include "db/Tdm.h"
#include "fb/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <memory>

using namespace kzm::admin;

namespace {

int Usage() {
    const QStringList lines = AdminCommand::usageLines();
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i)
        text += (i == 0 ? QStringLiteral("użycie: ") : QStringLiteral("\n        ")) + lines[i];
    Err(text);
    return Failed;
}

} // namespace

int main(int argc, char** argv) {
    kzm::Session session;
    session.InitConfig(kzm::ProgramFolder(argc, argv));
    const CommandDef* command =
        argc > 1 ? AdminCommand::find(QString::fromLocal8Bit(argv[1])) : nullptr;
    // Printing needs fonts, which a GUI application brings; it draws off screen.
    const bool drawing = command && command->drawing;
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(drawing ? new QGuiApplication(argc, argv)
                                                        : new QCoreApplication(argc, argv));
    AdminContext context{.args = app->arguments().mid(1)};
    if (!command || context.args.size() < command->minArgs)
        return Usage();
    if (command->database == CommandDef::Db::None)
        return command->run(context);

    session.dbPath = context.args[1];
    session.user = context.option(QStringLiteral("--user"), QStringLiteral("SYSDBA"));
    session.password = context.option(QStringLiteral("--password"), QStringLiteral("pantrykey"));
    const fb::DatabasePath path = fb::DatabasePath::parse(session.dbPath);
    session.localServer = kzm::IsLocalDatabase(session.dbPath);
    if (path.host.isEmpty())
        QDir().mkpath(QFileInfo(path.file).absolutePath());
    session.ui.showMessage = [](const QString& text) { Err(text); };
    session.onLogLine = Out;

    kzm::Tdm dm(session);
    context.session = &session;
    context.dm = &dm;
    if (command->database == CommandDef::Db::Connected) {
        dm.BazaConnect();
        if (session.connectionStatus != kzm::Status::connected) {
            Err(QStringLiteral("Brak dostępu do bazy (%1)").arg(session.connectionStatus));
            return command->unreachable;
        }
    }
    return command->run(context);
}
