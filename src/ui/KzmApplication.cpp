/*
 * Sets up the application object and the session's user-interface hooks. The constructor fixes a
 * Polish locale and loads Qt's own translations for it. notify passes exceptions from event
 * delivery to errorHandler, and InstallUiHooks fills in the session's cursor, repaint and message
 * callbacks.
 */
#include "ui/KzmApplication.h"

#include "core/Session.h"
#include "db/Tdm.h"
#include "ui/AppContext.h"
#include "ui/TfmUwaga.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <exception>

namespace kzm {

KzmApplication::KzmApplication(int& argc, char** argv) : QApplication(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // Without the translations installed Qt's texts stay English; the program still works.
    if (qtTexts_.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

bool KzmApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // With no handler set, the exception is rethrown unchanged.
        if (!errorHandler)
            throw;
        errorHandler(ErrorMessage(e));
    } catch (...) {
        if (!errorHandler)
            throw;
        errorHandler(QStringLiteral("Nieznany błąd"));
    }
    // This is reached only after a handled exception, and the event then counts as not handled.
    return false;
}

void InstallUiHooks(AppContext& ctx) {
    Session& s = ctx.s;
    s.ui.setBusyCursor = [](bool busy) {
        // Each true call pushes one more wait cursor. A false call pops one only if the stack is
        // not empty, so an extra false does nothing.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    s.ui.repaint = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    s.ui.showMessage = [&ctx](const QString& text) {
        if (ctx.fmUwaga) {
            ctx.Ask(text, UwagaTeal, false);
            return;
        }
        QMessageBox::information(QApplication::activeWindow(), QString(), text);
    };
}

} // namespace kzm
