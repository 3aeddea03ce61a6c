/*
 * The program's main window has three parts. A button bar opens function windows from per-slot
 * factories, a status bar holds the printer choice, info label, progress gauge, stop button and
 * path caption, and a client area shows function windows stacked in one grid cell. Start runs the
 * login and, only after a connection, builds the rest of the session's state. OpenFunction,
 * closeWindowsBut and mayReplaceWindows decide when windows are closed or replaced. The
 * registration window is reused and shown again, and closeEvent refuses to close while
 * registration runs. beginWork and endWork disable the window during long work, and keys may be
 * sent on to a handler widget that took them.
 */
#include "app/TfmMain.h"

#include "app/TfmLog.h"
#include "db/Schema.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"
#include "ui/AppContext.h"
#include "ui/AppInfo.h"
#include "ui/FormKit.h"
#include "ui/FunctionWindow.h"
#include "ui/HelpWindow.h"
#include "ui/StatusLamp.h"
#include "ui/TfmInfProg.h"
#include "ui/TfmUwaga.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

namespace kzm {

namespace {

// The main window's progress gauge, lent to long operations.
class MainGauge : public ProgressGauge {
public:
    MainGauge(QProgressBar* bar, Session& s) : bar_(bar), s_(s) {}
    // The bar is shown only for the length of the work, with a repaint so that it appears while
    // the event loop is busy.
    void start(int maximum) override {
        bar_->setMaximum(maximum);
        bar_->setValue(0);
        bar_->show();
        s_.Repaint();
    }
    // Steps stop at the maximum: a bar of 10 stays at 10 after an eleventh step.
    void step() override { bar_->setValue(std::min(bar_->value() + 1, bar_->maximum())); }
    void setPosition(int position) override { bar_->setValue(position); }
    void end() override {
        bar_->hide();
        s_.Repaint();
    }

private:
    QProgressBar* bar_;
    Session& s_;
};

// Both arrays are indexed by the FunctionSlot value, so their order must follow the enum's order.
// Rejestrator's button is named btnRCP.
const char* const buttonTexts[functionSlotCount] = {"Dane",      "Wydruki", "Wykazy",
                                                    "Parametry", "Funkcje", "Rejestrator"};
const char* const buttonNames[functionSlotCount] = {"btnDane",      "btnWydruki", "btnWykazy",
                                                    "btnParametry", "btnFunkcje", "btnRCP"};

int slotIndex(FunctionSlot slot) {
    return static_cast<int>(slot);
}

// Colours the client area behind the registration window.
const QColor skyBlue(166, 202, 240);

} // namespace

TfmMain::TfmMain(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(ProductTitle());
    // login is a replaceable member. By default it shows the login dialog modally and routes its
    // questions through the context's red Ask.
    login = [this] {
        auto* fmLog = new TfmLog(ctx_.s, ctx_.dm, this);
        fmLog->ask = [this](const QString& question) { return ctx_.Ask(question, UwagaRed, true); };
        fmLog->exec();
    };

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnMain"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The button bar.
    auto* buttonBar = new QFrame(central);
    buttonBar_ = buttonBar;
    buttonBar->setObjectName(QStringLiteral("pnButtons"));
    buttonBar->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(4, 4, 4, 4);
    auto addButton = [&](const QString& text, const QString& name) {
        QPushButton* b = MakeButton(text, name, buttonBar);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
        return b;
    };
    btnWyjscie_ = addButton(QStringLiteral("Wyjście"), QStringLiteral("btnWyjscie"));
    // Wyjście only closes, so every exit goes through closeEvent's checks.
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    for (int i = 0; i < functionSlotCount; ++i) {
        // The Info button is added just before Rejestrator's, between Funkcje and Rejestrator.
        if (i == slotIndex(FunctionSlot::Rejestrator)) {
            btnInfo_ = addButton(QStringLiteral("Info"), QStringLiteral("btnInfo"));
        }
        buttons_[static_cast<size_t>(i)] =
            addButton(QString::fromUtf8(buttonTexts[i]), QString::fromLatin1(buttonNames[i]));
        // A button stays disabled until setFactory gives its slot a factory.
        buttons_[static_cast<size_t>(i)]->setEnabled(false);
        connect(buttons_[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { OpenFunction(static_cast<FunctionSlot>(i)); });
    }
    infoMenu_ = new QMenu(this);
    infoMenu_->setObjectName(QStringLiteral("pmInfo"));
    infoMenu_->addAction(QStringLiteral("O programie"), this, &TfmMain::openAbout);
    infoMenu_->addAction(QStringLiteral("Pomoc"), this, [this] { ShowHelpContents(ctx_.s, this); });
    // The Info menu opens just under its button.
    connect(btnInfo_, &QPushButton::clicked, this,
            [this] { infoMenu_->popup(btnInfo_->mapToGlobal(QPoint(0, btnInfo_->height()))); });
    buttons->addStretch(1);
    lamp_ = new StatusLamp(lampIdle, buttonBar);
    buttons->addWidget(lamp_);
    column->addWidget(buttonBar);

    // The status bar.
    auto* statusBar = new QFrame(central);
    statusBar->setObjectName(QStringLiteral("pnStatus"));
    statusBar->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(statusBar);
    status->setContentsMargins(4, 2, 4, 2);
    cbPrinters_ = new QComboBox(statusBar);
    cbPrinters_->setObjectName(QStringLiteral("cbDrukarki"));
    cbPrinters_->setMinimumWidth(220);
    cbPrinters_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(cbPrinters_, &QComboBox::currentIndexChanged, this, &TfmMain::printerChanged);
    status->addWidget(cbPrinters_);
    lbInfo_ = new QLabel(statusBar);
    lbInfo_->setObjectName(QStringLiteral("lbInfo"));
    QFont bold = lbInfo_->font();
    bold.setBold(true);
    lbInfo_->setFont(bold);
    lbInfo_->hide();
    status->addWidget(lbInfo_);
    pbGauge_ = new QProgressBar(statusBar);
    pbGauge_->setObjectName(QStringLiteral("pbGauge"));
    pbGauge_->setMaximumWidth(260);
    pbGauge_->hide();
    status->addWidget(pbGauge_);
    btnPrzerwij_ = MakeButton(QStringLiteral("Przerwij"), QStringLiteral("btnPrzerwij"), statusBar);
    btnPrzerwij_->hide();
    // stopWork_ may be empty. The button is disabled after one click, so stopping is asked once
    // per work.
    connect(btnPrzerwij_, &QPushButton::clicked, this, [this] {
        if (stopWork_)
            stopWork_();
        btnPrzerwij_->setEnabled(false);
    });
    status->addWidget(btnPrzerwij_);
    lbCaption_ = new QLabel(statusBar);
    lbCaption_->setObjectName(QStringLiteral("lbCaption"));
    lbCaption_->setFont(bold);
    lbCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette blue = lbCaption_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lbCaption_->setPalette(blue);
    status->addWidget(lbCaption_, 1);
    column->addWidget(statusBar);

    // The client area.
    client_ = new QWidget(central);
    client_->setObjectName(QStringLiteral("pnClient"));
    client_->setAutoFillBackground(true);
    auto* clientLayout = new QGridLayout(client_);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(client_, 1);

    setCentralWidget(central);
    // The gauge becomes the session's main gauge and this window the context's work host; the
    // destructor undoes both.
    gauge_ = std::make_unique<MainGauge>(pbGauge_, ctx_.s);
    ctx_.s.SetMainGauge(gauge_.get());
    ctx_.work = this;
}

TfmMain::~TfmMain() {
    // Clears the context's host only if it still points here, leaving another window's
    // registration alone.
    if (ctx_.work == this)
        ctx_.work = nullptr;
    ctx_.s.SetMainGauge(nullptr);
    // The info callbacks from showEvent capture this, so they are removed with it.
    if (ctx_.s.ui.showInfo) {
        ctx_.s.ui.showInfo = nullptr;
        ctx_.s.ui.setInfoVisible = nullptr;
    }
    // Function windows are deleted while the main window's members still exist. A window that is
    // already gone is a null pointer, and deleting it does nothing.
    for (auto& w : windows_)
        delete w.data();
}

void TfmMain::setFactory(FunctionSlot slot, Factory factory) {
    const auto i = static_cast<size_t>(slotIndex(slot));
    factories_[i] = std::move(factory);
    // An empty factory disables the slot's button again.
    buttons_[i]->setEnabled(static_cast<bool>(factories_[i]));
}

FunctionWindow* TfmMain::functionWindow(FunctionSlot slot) const {
    return windows_[static_cast<size_t>(slotIndex(slot))].data();
}

QPushButton* TfmMain::button(FunctionSlot slot) const {
    return buttons_[static_cast<size_t>(slotIndex(slot))];
}

bool TfmMain::Start() {
    Session& s = ctx_.s;
    // The rebuild script of an earlier run is not to be run again.
    QFile::remove(QStringLiteral("run.sh"));
    // Both are reset so a result from an earlier login attempt cannot count. A failed or refused
    // login leaves terminate set for the caller.
    s.terminate = false;
    s.connectionStatus = Status::notTried;
    login();
    if (s.terminate || s.connectionStatus != Status::connected) {
        s.terminate = true;
        return false;
    }
    // Tdmu, the connection and transaction numbers, the printers and the parameters are set up
    // only after a successful connection.
    ctx_.dmu = std::make_unique<Tdmu>(ctx_.dm);
    ctx_.connectionNumber = ctx_.dm.CurrConnection();
    ctx_.transactionNumber = ctx_.dm.CurrTrans();
    fillPrinters();
    // Without a window manager to maximise it (some remote desktops, a bare X server) the
    // window still takes the whole working area of its screen.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    ClrChCaption();
    ctx_.dmu->InitParam(ctx_.params);
    Schema schema(ctx_.dm);
    // The checks that run after login use this session's connection.
    schema.InneTestyAfter();
    setWindowTitle(ProductTitle() + QStringLiteral("  ") + s.version.trimmed());
    return true;
}

void TfmMain::fillPrinters() {
    // systemPrinters is optional. The PDF printer is always appended last, so the list is never
    // empty.
    ctx_.printers = ctx_.systemPrinters ? ctx_.systemPrinters() : QStringList();
    ctx_.printers << AppContext::pdfPrinterName();
    // The ini entry falls back to the registry value.
    const QString remembered =
        ctx_.s.ini.readString(QStringLiteral("Main"), QStringLiteral("DefaultPrinter"),
                              ReadRegString(QStringLiteral("DefaultPrinter")));
    // An empty name selects the first printer. A remembered name that is no longer listed gives
    // -1: with printers [A, PDF] and "B" remembered, nothing is selected and selectedPrinter is
    // -1.
    const int index =
        remembered.isEmpty() ? 0 : static_cast<int>(ctx_.printers.indexOf(remembered));
    // Without the blocker, filling the box would call printerChanged and overwrite the stored
    // default.
    const QSignalBlocker quiet(cbPrinters_);
    cbPrinters_->clear();
    cbPrinters_->addItems(ctx_.printers);
    cbPrinters_->setCurrentIndex(index);
    ctx_.selectedPrinter = index;
}

void TfmMain::printerChanged(int index) {
    ctx_.selectedPrinter = index;
    // Index -1, as when the box empties, writes nothing.
    if (index >= 0)
        ctx_.s.ini.writeString(QStringLiteral("Main"), QStringLiteral("DefaultPrinter"),
                               cbPrinters_->itemText(index));
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    ctx_.s.SetErrContext(objectName(), QString(), QString());
    btnWyjscie_->setFocus();
    // The callbacks are installed when the window is shown, not when it is built, and they show
    // the label on every text.
    ctx_.s.ui.showInfo = [this](const QString& text) {
        lbInfo_->setText(text);
        lbInfo_->show();
    };
    ctx_.s.ui.setInfoVisible = [this](bool visible) { lbInfo_->setVisible(visible); };
}

// ---- path caption

void TfmMain::SetChCaption(const QString& text) {
    // Parts are joined with " / ": SetChCaption("Dane") then SetChCaption("Osoby") shows "Dane /
    // Osoby".
    QString caption = lbCaption_->text();
    if (!caption.isEmpty())
        caption += QStringLiteral(" / ");
    lbCaption_->setText(caption + text);
    ctx_.s.Repaint();
}

void TfmMain::RemChCaption() {
    const QString caption = lbCaption_->text();
    // For "Dane / Osoby" the slash is at 5 and left(4) keeps "Dane". A caption without a slash is
    // cleared.
    const int slash = static_cast<int>(caption.lastIndexOf('/'));
    // The part before the blank that precedes the last separator stays.
    lbCaption_->setText(slash < 0 ? QString() : caption.left(std::max(0, slash - 1)));
}

void TfmMain::ClrChCaption() {
    lbCaption_->clear();
}

QString TfmMain::chCaption() const {
    return lbCaption_->text();
}

// ---- function windows

QList<FunctionWindow*> TfmMain::openWindows() const {
    QList<FunctionWindow*> list;
    // Only the client area's direct children count, and only function windows not yet closed.
    for (QObject* o : client_->children())
        if (auto* w = qobject_cast<FunctionWindow*>(o); w && !w->isClosed())
            list << w;
    return list;
}

void TfmMain::CloseLastForm() {
    closeWindowsBut(nullptr);
}

void TfmMain::closeWindowsBut(const FunctionWindow* staying) {
    // A kept window on show is asked too: it hides while its run goes on, and closes when none
    // does.
    for (FunctionWindow* w : openWindows())
        if (w != staying && (!w->isHidden() || w->objectName() != keptWindow_))
            w->close();
    ctx_.releaseFmSF();
}

void TfmMain::showInClientArea(FunctionWindow* w) {
    // Every window takes the same grid cell, so the one shown last lies on top and takes the
    // focus.
    w->setParent(client_);
    w->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    static_cast<QGridLayout*>(client_->layout())->addWidget(w, 0, 0);
    w->show();
    w->raise();
    w->setFocus();
}

bool TfmMain::mayReplaceWindows() {
    // A window busy with its work stays, and so does one whose user keeps its changes; a
    // workstation nobody sits at, or a program ending, asks nothing.
    for (FunctionWindow* w : openWindows()) {
        // The kept window is never asked and never blocks a replacement.
        if (w->objectName() == keptWindow_)
            continue;
        if (w->isWorking() || (!unattended && !ending && !w->confirmClose()))
            return false;
    }
    return true;
}

void TfmMain::OpenFunction(FunctionSlot slot) {
    const auto i = static_cast<size_t>(slotIndex(slot));
    // A slot without a factory does nothing.
    if (!factories_[i])
        return;
    QPointer<FunctionWindow>& ref = windows_[i];
    // The check is skipped only when an existing window of a slot other than Dane or Rejestrator
    // is opened again; that window is left as it is.
    if (ref.isNull() || slot == FunctionSlot::Dane || slot == FunctionSlot::Rejestrator) {
        if (!mayReplaceWindows())
            return;
    }
    if (slot == FunctionSlot::Rejestrator) {
        // Registration closes every other window but keeps and reshows its own if it is still
        // alive. A new window starts with registrationRunning cleared.
        closeWindowsBut(ref);
        if (ref.isNull()) {
            ctx_.registrationRunning = false;
            ref = factories_[i](*this);
        }
        showInClientArea(ref);
        QPalette p = client_->palette();
        p.setColor(QPalette::Window, skyBlue);
        client_->setPalette(p);
        return;
    }
    if (!ref.isNull()) {
        // Opening Dane again, after the check, closes the hub's own child windows and leaves the
        // hub.
        if (slot == FunctionSlot::Dane)
            ref->CloseChildren();
        return;
    }
    // Any other slot closes the open windows before its new window is made.
    CloseLastForm();
    ref = factories_[i](*this);
    if (slot == FunctionSlot::Parametry)
        ref->setWindowTitle(buttons_[i]->text());
    showInClientArea(ref);
}

// ---- closing

void TfmMain::closeEvent(QCloseEvent* event) {
    FunctionWindow* terminal = functionWindow(FunctionSlot::Rejestrator);
    if (ctx_.registrationRunning) {
        const QList<FunctionWindow*> open = openWindows();
        // With the terminal and one other window open, size is 2 and the other one is closed. With
        // only the terminal open, nothing is closed, so each close request removes one window.
        if (open.size() + 1 > 2) {
            for (auto it = open.crbegin(); it != open.crend(); ++it)
                if (*it != terminal) {
                    (*it)->close();
                    break;
                }
        }
        // The close is always refused while registration runs, and the terminal window is brought
        // to the front.
        event->ignore();
        if (terminal) {
            showInClientArea(terminal);
        }
        return;
    }
    if (!mayReplaceWindows()) {
        event->ignore();
        return;
    }
    // The terminal window is closed before "Koniec" is written.
    if (terminal)
        terminal->close();
    ctx_.s.WriteHistDB(QStringLiteral("Koniec"), QString());
    event->accept();
}

// ---- the error handler

QString TfmMain::ErrorText(const ErrContext& c, const QString& message) {
    // Gives "FORM :form ; operation , detail", a line break, then the message after the
    // exclamation marks.
    return QStringLiteral("FORM :") + c.form + QStringLiteral(" ; ") + c.operation +
           QStringLiteral(" , ") + c.detail + QStringLiteral("\r\n!!!!!!!!!!! ") + message;
}

void TfmMain::ApplicationError(const QString& message) {
    Session& s = ctx_.s;
    const QString text = ErrorText(s.errContext, message);
    s.WriteHistDB(text, QString());
    s.WriteHist(text);
    // An unattended station only logs the error, with no dialog, and takes the context.
    if (unattended) {
        s.TakeErrContext();
        return;
    }
    if (ctx_.showError)
        ctx_.showError(message);
    // The user chooses whether the program ends. terminateProgram is called only if set.
    const bool stop = ctx_.Ask(QStringLiteral("Wystąpił błąd \r") + text +
                                   QStringLiteral("\rCzy przerwać pracę programu?"),
                               UwagaRed, true);
    s.TakeErrContext();
    if (stop && ctx_.terminateProgram)
        ctx_.terminateProgram();
}

// ---- lamp, gauge, about

// ---- the key handler

void TfmMain::TakeKeys(QWidget* handler) {
    keyHandler_ = handler;
}

void TfmMain::GiveKeysBack(QWidget* handler) {
    // Only the widget that took the keys can give them back; a stale call changes nothing.
    if (keyHandler_ == handler)
        keyHandler_ = nullptr;
}

bool TfmMain::passesKey() const {
    // A key the handler's own widgets left unhandled comes up here once; it is not sent round.
    const QWidget* focus = QApplication::focusWidget();
    return keyHandler_ && !passingKey_ && focus != keyHandler_ &&
           !(focus && keyHandler_->isAncestorOf(focus));
}

void TfmMain::keyPressEvent(QKeyEvent* event) {
    if (passesKey()) {
        // While the event is being passed, passingKey_ is true. An event coming back here
        // therefore goes to QMainWindow instead of looping.
        const QScopedValueRollback passing(passingKey_, true);
        QCoreApplication::sendEvent(keyHandler_, event);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfmMain::keyReleaseEvent(QKeyEvent* event) {
    if (passesKey()) {
        const QScopedValueRollback passing(passingKey_, true);
        QCoreApplication::sendEvent(keyHandler_, event);
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

void TfmMain::setLamp(const QColor& colour) {
    lamp_->setColour(colour);
}

QColor TfmMain::lamp() const {
    return lamp_->colour();
}

ProgressGauge& TfmMain::gauge() {
    return *gauge_;
}

// ---- long work

void TfmMain::beginWork(bool stoppable, std::function<void()> stop) {
    // The button bar, printers and client area are disabled, but the stop button in the status bar
    // stays usable. It is shown only for stoppable work.
    stopWork_ = std::move(stop);
    for (QWidget* w :
         {static_cast<QWidget*>(buttonBar_), static_cast<QWidget*>(cbPrinters_), client_})
        w->setEnabled(false);
    btnPrzerwij_->setEnabled(true);
    btnPrzerwij_->setVisible(stoppable);
}

void TfmMain::endWork() {
    // Undoes beginWork and drops the stop callback, so a late click calls nothing.
    btnPrzerwij_->hide();
    stopWork_ = nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(buttonBar_), static_cast<QWidget*>(cbPrinters_), client_})
        w->setEnabled(true);
}

QWidget* TfmMain::stopControl() const {
    // Returns the stop button only while it is shown; otherwise null.
    return btnPrzerwij_->isVisible() ? btnPrzerwij_ : nullptr;
}

void TfmMain::openAbout() {
    auto* about = new TfmInfProg(ctx_.s, this);
    // The dialog deletes itself when it closes, so repeated openings do not accumulate.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->exec();
}

} // namespace kzm
