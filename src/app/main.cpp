/*
 * Starts the program: reads the command line, sets up the session from the program folder, then
 * builds the application, the data module, the context and the main window, each made from the
 * ones before it. A registration-station run replaces the main window's login with one that enters
 * by itself and answers every question no. Errors thrown during the start go to the same
 * application error handler as later ones. After a successful start the window is shown and the
 * event loop runs.
 */
#include "app/Program.h"
#include "app/TfmLog.h"
#include "app/TfmMain.h"
#include "core/Session.h"
#include "db/Tdm.h"
#include "ui/AppContext.h"
#include "ui/KzmApplication.h"
#include "ui/TfmUwaga.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char* const usage =
    "Użycie: pelto_kzm [--home KATALOG] [--rejestrator]\n"
    "\n"
    "  --home KATALOG  katalog programu: KZM.ini, Baza/, Kopie/, Hist/, Tmp/, Pomoc/\n"
    "                  (bez tej opcji $KZM_HOME, a bez niej katalog programu wykonywalnego)\n"
    "  --rejestrator   stanowisko rejestracji: loguje się samo, otwiera okno czytników\n"
    "                  i od razu zaczyna pracę ciągłą; o nic nie pyta, błędy zapisuje\n"
    "                  w dzienniku\n"
    "  --help          ten opis\n"
    "\n"
    "Ścieżka bazy bez nazwy serwera (np. /srv/kzm/Baza/BazaOxle.GDB) otwiera bazę wbudowanym\n"
    "silnikiem; serwer:/ścieżka łączy się z serwerem Firebird. Wpis [Main] CreateBaza=1\n"
    "w KZM.ini sprawia, że okno logowania zakłada nową bazę zamiast się z nią łączyć.\n"
    "SIGTERM, SIGINT i SIGHUP kończą program tak jak \"Wyjście\".\n";

} // namespace

int main(int argc, char** argv) {
    bool registrationStation = false;
    // Only --help/-h and --rejestrator are looked at here; every other argument stays in argc and
    // argv, which go unchanged to ProgramFolder and to the application.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--rejestrator") == 0)
            registrationStation = true;
    }

    kzm::Session session;
    session.InitConfig(kzm::ProgramFolder(argc, argv));

    kzm::KzmApplication app(argc, argv);
    kzm::Tdm dm(session);
    kzm::AppContext ctx(session, dm);
    kzm::InstallUiHooks(ctx);
    kzm::TfmUwaga fmUwaga;
    ctx.fmUwaga = &fmUwaga;

    // Set by terminateProgram, so that main can return 1 when the program was told to end while
    // the start was still running.
    bool stopRequested = false;
    ctx.terminateProgram = [&stopRequested] {
        stopRequested = true;
        QCoreApplication::exit(1);
    };

    kzm::TfmMain fmMain(ctx);
    kzm::SetFunctionWindows(fmMain);
    kzm::EndOnSignals(fmMain);
    if (registrationStation) {
        // Nobody at a registration workstation: "Wejście" goes by itself and nothing is asked.
        fmMain.login = [&] {
            // The login dialog runs modally; the zero-delay timer fires Wejscie once exec has
            // started its event loop, so the dialog proceeds as if its button had been pressed.
            auto* fmLog = new kzm::TfmLog(session, dm, &fmMain);
            fmLog->ask = [](const QString&) { return false; };
            QTimer::singleShot(0, fmLog, &kzm::TfmLog::Wejscie);
            fmLog->exec();
        };
    }
    // Set before Start, so errors raised during the start already reach the main window's handler.
    app.errorHandler = [&fmMain](const QString& message) { fmMain.ApplicationError(message); };
    try {
        // False means the login ended the program: the window is never shown and the exit code is
        // 0.
        if (!fmMain.Start())
            return 0;
        kzm::EndOnSignals(fmMain);
    } catch (const std::exception& e) {
        // An error of the start goes to the same handler as every other.
        fmMain.ApplicationError(kzm::ErrorMessage(e));
        // Only an end requested during the failed start returns 1 here; after any other start
        // error the window is still shown and the loop runs.
        if (stopRequested)
            return 1;
    }
    fmMain.show();
    // Registration work begins only once the window is visible.
    if (registrationStation)
        kzm::StartRegistrationStation(fmMain);
    return app.exec();
}
