/*
 * Keeps a window shown inside a host in step with that host's path caption. On each show it sets
 * the session's error context to the window's object name. It puts the caption on only while
 * captionShown_ says it is off. Closing, or hideKeepingAlive, takes the caption off at most once.
 * A close is refused while work runs or confirmClose answers no.
 */
#include "ui/FunctionWindow.h"

#include "core/Session.h"
#include "ui/AppContext.h"
#include "ui/HelpWindow.h"
#include "ui/WindowHost.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace kzm {

FunctionWindow::FunctionWindow(WindowHost& host, const QString& componentName,
                               const QString& caption)
    : QWidget(nullptr), host_(host), caption_(caption) {
    setObjectName(componentName);
    setAttribute(Qt::WA_DeleteOnClose);
}

AppContext& FunctionWindow::ctx() const {
    return host_.ctx();
}

void FunctionWindow::showEvent(QShowEvent* event) {
    ctx().s.SetErrContext(objectName(), QString(), QString());
    if (!captionShown_) {
        captionShown_ = true;
        host_.SetChCaption(caption_);
    }
    QWidget::showEvent(event);
}

void FunctionWindow::closeEvent(QCloseEvent* event) {
    if (isWorking() || !confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Only an accepted close marks the window closed and takes its caption off the host's path
    // caption.
    if (!event->isAccepted())
        return;
    closed_ = true;
    if (captionShown_) {
        captionShown_ = false;
        if (clearsCaption_)
            host_.ClrChCaption();
        else
            host_.RemChCaption();
    }
}

void FunctionWindow::hideKeepingAlive() {
    if (captionShown_) {
        captionShown_ = false;
        host_.RemChCaption();
    }
    hide();
}

void FunctionWindow::showHelp() {
    if (helpContext_ != 0)
        ShowHelp(ctx().s, helpContext_, this);
}

void FunctionWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && helpContext_ != 0) {
        showHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kzm
