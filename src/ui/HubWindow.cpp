/*
 * Builds a hub: a fixed-width column holding the exit and help buttons and one action-backed
 * button per entry, beside a client area where child windows open. Opening a slot closes the hub's
 * other windows first. Every WindowHost call is forwarded to the hub's own host, so the children's
 * captions and keys reach the outer host. Windows are held per slot as QPointers, so a deleted
 * window reads as null, and each window's destroyed signal restores the button column. A slot's
 * button stays disabled until setSlotFactory supplies a factory.
 */
#include "ui/HubWindow.h"

#include "ui/FormKit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kzm {

namespace {

// A window that is closed and awaiting deletion counts as gone.
bool IsOpen(const QPointer<FunctionWindow>& w) {
    return !w.isNull() && !w->isClosed();
}

// Slots index the per-slot vectors directly, so the slot numbers must run from 0 to the number of
// entries less one.
size_t Index(int slot) {
    return static_cast<size_t>(slot);
}

} // namespace

HubWindow::HubWindow(WindowHost& host, const QString& componentName, const QString& caption,
                     std::span<const HubEntry> entries, std::vector<int> closingOrder)
    : FunctionWindow(host, componentName, caption), entries_(entries),
      closingOrder_(std::move(closingOrder)), factories_(entries.size()), windows_(entries.size()),
      actions_(entries.size(), nullptr) {
    if (closingOrder_.empty())
        for (const HubEntry& e : entries_)
            closingOrder_.push_back(e.slot);
    // Closing the hub empties the whole path caption rather than removing only its part.
    setClearsCaption(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    pnButtons_ = new QFrame(this);
    pnButtons_->setObjectName(QStringLiteral("pnButtons"));
    pnButtons_->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(pnButtons_);
    column->setContentsMargins(4, 4, 4, 4);
    btnExit_ = MakeExitButton(this, QStringLiteral("btnExit"), pnButtons_);
    column->addWidget(btnExit_);
    column->addWidget(MakeHelpButton(this, pnButtons_));
    column->addSpacing(12);
    for (const HubEntry& e : entries_) {
        // Each action starts disabled. The button mirrors the action's enabled state through
        // changed, so enabling the action in setSlotFactory also enables the button.
        QAction* a = MakeAction(QString::fromUtf8(e.caption), QString::fromLatin1(e.action), this);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, slot = e.slot] { OpenSlot(slot); });
        actions_[Index(e.slot)] = a;
        QPushButton* b =
            MakeButton(QString::fromUtf8(e.text), QString::fromLatin1(e.button), pnButtons_);
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        column->addWidget(b);
        // The column is as wide as the widest button plus 10, never below 110. A button hint of
        // 130 gives 140.
        buttonColumnWidth_ = std::max(buttonColumnWidth_, b->sizeHint().width() + 10);
    }
    column->addStretch(1);
    pnButtons_->setFixedWidth(buttonColumnWidth_);
    row->addWidget(pnButtons_);

    pnClient_ = new QWidget(this);
    pnClient_->setObjectName(QStringLiteral("pnClient"));
    auto* client = new QGridLayout(pnClient_);
    client->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pnClient_, 1);
    // Focus given to the hub goes to the exit button.
    setFocusProxy(btnExit_);
}

HubWindow::~HubWindow() {
    // The windows go while the hub, their host, still exists.
    for (auto& w : windows_)
        delete w.data();
}

const HubEntry& HubWindow::entry(int slot) const {
    for (const HubEntry& e : entries_)
        if (e.slot == slot)
            return e;
    // Every slot passed here must appear among the entries.
    Q_UNREACHABLE();
}

void HubWindow::setSlotFactory(int slot, Factory factory) {
    const size_t i = Index(slot);
    factories_[i] = std::move(factory);
    // An empty factory disables the slot's action, and with it the button.
    actions_[i]->setEnabled(static_cast<bool>(factories_[i]));
}

FunctionWindow* HubWindow::slotWindow(int slot) const {
    const QPointer<FunctionWindow>& w = windows_[Index(slot)];
    return IsOpen(w) ? w.data() : nullptr;
}

void HubWindow::OpenSlot(int slot) {
    const size_t i = Index(slot);
    const HubEntry& e = entry(slot);
    if (!factories_[i])
        return;
    // An open kept-open window is only raised; in every other case a new window is made.
    if (IsOpen(windows_[i]) && e.keptOpen) {
        windows_[i]->raise();
        return;
    }
    // A window busy with its work stays, and so does one whose user keeps its changes; nothing
    // opens over either.
    if (isWorking() || !confirmClose())
        return;
    // The slot's own open window closes first, then every other window in the closing order.
    if (IsOpen(windows_[i]))
        windows_[i]->close();
    CloseChildren();

    FunctionWindow* w = factories_[i](*this, QString::fromUtf8(e.caption));
    windows_[i] = w;
    // The entry's column rule is bound now, so the button column is restored when this window is
    // destroyed. Its delete-on-close makes that happen after a close.
    connect(w, &QObject::destroyed, this, [this, column = e.column] { windowGone(column); });
    w->setParent(pnClient_);
    w->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    // Every child takes cell 0,0 of the client grid and fills it.
    static_cast<QGridLayout*>(pnClient_->layout())->addWidget(w, 0, 0);
    switch (e.column) {
    case HubColumn::Shown:
        break;
    case HubColumn::Narrowed:
        pnButtons_->setFixedWidth(0);
        break;
    case HubColumn::Hidden:
        pnButtons_->hide();
        break;
    }
    w->show();
    w->raise();
    w->setFocus();
}

void HubWindow::windowGone(HubColumn column) {
    switch (column) {
    case HubColumn::Shown:
        break;
    case HubColumn::Narrowed:
        pnButtons_->setFixedWidth(buttonColumnWidth_);
        break;
    case HubColumn::Hidden:
        pnButtons_->show();
        break;
    }
}

void HubWindow::CloseChildren() {
    for (int slot : closingOrder_)
        if (const QPointer<FunctionWindow>& w = windows_[Index(slot)]; IsOpen(w))
            w->close();
}

void HubWindow::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // Each show of the hub shows the button column again and puts focus on the exit button.
    pnButtons_->show();
    btnExit_->setFocus();
}

bool HubWindow::isWorking() const {
    return FunctionWindow::isWorking() ||
           std::any_of(windows_.begin(), windows_.end(), [](const QPointer<FunctionWindow>& w) {
               return IsOpen(w) && w->isWorking();
           });
}

bool HubWindow::confirmClose() {
    // The first window that keeps its changes ends the loop, so later windows are not asked.
    for (const QPointer<FunctionWindow>& w : windows_)
        if (IsOpen(w) && !w->confirmClose())
            return false;
    return true;
}

void HubWindow::closeEvent(QCloseEvent* event) {
    // A window busy with its work, or keeping its changes, keeps its hub.
    if (isWorking() || !confirmClose()) {
        event->ignore();
        return;
    }
    // Children close before the base handler, so their captions come off before the hub empties
    // the path caption.
    CloseChildren();
    FunctionWindow::closeEvent(event);
    // closed is emitted only when the close went through.
    if (event->isAccepted())
        emit closed();
}

// ---- the host of the hub's windows: the hub's own host

AppContext& HubWindow::ctx() const {
    // Forwards to the hub's own host, as the caption, key, kept-window and lamp calls below do.
    return host().ctx();
}

void HubWindow::SetChCaption(const QString& text) {
    host().SetChCaption(text);
}

void HubWindow::RemChCaption() {
    host().RemChCaption();
}

void HubWindow::ClrChCaption() {
    host().ClrChCaption();
}

void HubWindow::TakeKeys(QWidget* handler) {
    host().TakeKeys(handler);
}

void HubWindow::GiveKeysBack(QWidget* handler) {
    host().GiveKeysBack(handler);
}

void HubWindow::setKeptWindow(const QString& name) {
    host().setKeptWindow(name);
}

QString HubWindow::keptWindow() const {
    return host().keptWindow();
}

void HubWindow::setLamp(const QColor& colour) {
    host().setLamp(colour);
}

} // namespace kzm
