/*
 * Builds the generic list window, made of panes that each hold a DbGrid over a ListController's
 * query, the grid's Insert, Edit and Delete actions, and Save and Cancel actions for an edit
 * panel. Every user action goes through the ListController, whose mode (browsing, adding, editing)
 * decides which actions are enabled and whether a pane's panel shows. After each change,
 * listsChanged refreshes every grid, then updatePanels and updateActions bring panels, actions and
 * button rows into line. The counter syncing_ is raised around every change the window makes
 * itself, so the grids' current-row signals it causes are not taken for the user moving rows.
 * addList must run for a pane before its panel, fields or button row. Lists open on the first show
 * and close, last first, when the window closes.
 */
#include "ui/ListWindow.h"

#include "core/Session.h"
#include "ui/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace kzm {

ListActionNames PlainActionNames() {
    return {QStringLiteral("aInsert"), QStringLiteral("aEdit"), QStringLiteral("aDelete"),
            QStringLiteral("aSave"), QStringLiteral("aCancel")};
}

namespace {

// A list is adding or editing exactly when its panel shows and Save and Cancel are enabled.
bool PanelOpen(const ListController& list) {
    return list.mode() == ListMode::Adding || list.mode() == ListMode::Editing;
}

} // namespace

ListWindow::ListWindow(WindowHost& host, const QString& componentName, const QString& caption)
    : FunctionWindow(host, componentName, caption) {
    auto* column = new QVBoxLayout(this);
    topBar_ = new QHBoxLayout();
    column->addLayout(topBar_);
    body_ = new QVBoxLayout();
    column->addLayout(body_, 1);

    actions_.add(this,
                 {{QStringLiteral("aClose"), QStringLiteral("Wyjście"), [this] { close(); }}});
    // "Wyjście" and "?" stay together as the bar's first item, whatever a window puts beside them.
    auto* exitAndHelp = new QHBoxLayout();
    exitAndHelp->addWidget(
        actions_.button(QStringLiteral("aClose"), QStringLiteral("btnWyjscie"), this));
    exitAndHelp->addWidget(MakeHelpButton(this, this));
    topBar_->addLayout(exitAndHelp);
    topBar_->addStretch(1);
}

ListWindow::~ListWindow() {
    // The lists go after this: their grids then show nothing, and the window hears no more of
    // them.
    for (const auto& p : panes_) {
        p->grid->model()->disconnect(this);
        p->grid->selectionModel()->disconnect(this);
    }
}

ListPane& ListWindow::addList(ListController& list, const QString& gridName,
                              const ListActionNames& names) {
    // Each pane lives on the heap so its address stays fixed as panes_ grows, because the lambdas
    // below capture it by reference.
    panes_.push_back(std::make_unique<ListPane>(list));
    ListPane& p = *panes_.back();
    p.grid = new DbGrid(list.query(), this);
    p.grid->setObjectName(gridName);
    p.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    p.grid->horizontalHeader()->setHighlightSections(false);
    // The window filters the grid's events for Escape, Tab and focus changes (see eventFilter).
    p.grid->installEventFilter(this);
    // The first list's grid takes any focus given to the window.
    if (panes_.size() == 1)
        setFocusProxy(p.grid);

    // Insert, Enter and Delete in the grid; the grid's menu, when it offers all three.
    const auto may = [this, &p](ListController::Action action) {
        return p.list.mode() == ListMode::Browsing && !locked(p) && p.list.offers(action);
    };
    // A grid action needs the list browsing, the pane not locked and the action offered. Insert
    // also needs an open query, while Edit and Delete need a current row. Qt::WidgetShortcut makes
    // the keys work only while this grid has the focus.
    const std::vector<QAction*> grid = actions_.add(
        p.grid,
        {{names.insert,
          QStringLiteral("Dopisz"),
          [this, &p] { aInsertExecute(p); },
          {QKeySequence(Qt::Key_Insert)},
          [&p, may] { return may(ListController::Insert) && p.list.query().isOpen(); }},
         {names.edit,
          QStringLiteral("Popraw"),
          [this, &p] { aEditExecute(p); },
          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
          [&p, may] { return may(ListController::Edit) && p.list.hasRows(); }},
         {names.remove,
          QStringLiteral("Usuń"),
          [this, &p] { aDeleteExecute(p); },
          {QKeySequence(Qt::Key_Delete)},
          [&p, may] { return may(ListController::Delete) && p.list.hasRows(); }}},
        Qt::WidgetShortcut);
    const auto panelOpen = [&p] { return PanelOpen(p.list); };
    // Save and Cancel belong to the window rather than the grid, so they work from the panel's
    // fields. They have no keys and are enabled only while the panel is open.
    const std::vector<QAction*> panel = actions_.add(
        this,
        {{names.save, QStringLiteral("Zapamiętaj"), [this, &p] { aSaveExecute(p); }, {}, panelOpen},
         {names.cancel,
          QStringLiteral("Rezygnacja"),
          [this, &p] { aCancelExecute(p); },
          {},
          panelOpen}});
    // The indexes follow the order in which the entries were passed to add: insert, edit, remove,
    // then save, cancel.
    p.aInsert = grid[0];
    p.aEdit = grid[1];
    p.aDelete = grid[2];
    p.aSave = panel[0];
    p.aCancel = panel[1];
    // Actions the list never offers are hidden, and updateActions then hides the matching buttons
    // of the button rows too.
    p.aInsert->setVisible(list.offers(ListController::Insert));
    p.aEdit->setVisible(list.offers(ListController::Edit));
    p.aDelete->setVisible(list.offers(ListController::Delete));
    p.grid->setContextMenuPolicy(list.offers(ListController::AllActions) ? Qt::ActionsContextMenu
                                                                         : Qt::NoContextMenu);
    connect(p.grid, &DbGrid::rowActivated, p.aEdit, &QAction::trigger);
    // The list follows a current-row change only when the user made it. While syncing_ is above
    // zero the window is moving the grids itself, and invalid indexes, as from an emptied grid,
    // are ignored.
    connect(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &p](const QModelIndex& current) {
                if (current.isValid() && syncing_ == 0)
                    rowChanged(p);
            });
    updateActions();
    return p;
}

QFrame* ListWindow::addPanel(ListPane& p, const QString& name) {
    // The panel's buttons mirror aSave and aCancel, so addList must already have set them. The
    // panel starts hidden until updatePanels finds the list adding or editing.
    p.panel = new QFrame(this);
    p.panel->setObjectName(name);
    p.panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(p.panel);
    p.fieldLayout = new QGridLayout();
    row->addLayout(p.fieldLayout);
    row->addSpacing(24);
    auto* buttons = new QVBoxLayout();
    QPushButton* save =
        MakeButton(QStringLiteral("Zapamiętaj"), QStringLiteral("btnZapamietaj"), p.panel);
    QPushButton* cancel =
        MakeButton(QStringLiteral("Rezygnacja"), QStringLiteral("btnRezygnacja"), p.panel);
    LinkButton(save, p.aSave);
    LinkButton(cancel, p.aCancel);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addStretch(1);
    p.panel->hide();
    return p.panel;
}

void ListWindow::addField(ListPane& p, const QString& label, QWidget* field) {
    // Fields take one grid row each in the order added, and that order is also the focus order
    // focusFirstField walks.
    const int row = static_cast<int>(p.fields.size());
    if (label.isEmpty()) {
        p.fieldLayout->addWidget(field, row, 0, 1, 2);
    } else {
        auto* l = new QLabel(label, p.panel);
        l->setBuddy(field);
        p.fieldLayout->addWidget(l, row, 0);
        p.fieldLayout->addWidget(field, row, 1);
    }
    p.fields.push_back(field);
    // The field is filtered so that Escape reaches escapeKey before the field itself uses it.
    field->installEventFilter(this);
}

void ListWindow::addBinding(ListPane& p, const Binding& binding) {
    // Bindings run in the order added: showFields when a panel opens, takeFields just before a
    // save.
    p.showFields.push_back(binding.show);
    p.takeFields.push_back(binding.take);
}

QButtonGroup* ListWindow::bindOptions(ListPane& p, const QString& label, QWidget* holder,
                                      const std::vector<RadioItem>& items, int& value,
                                      Qt::Orientation orientation) {
    QButtonGroup* group = MakeRadios(holder, items, orientation);
    addField(p, label, holder);
    addBinding(p, BindValue(group, value));
    return group;
}

ChoiceGrid* ListWindow::bindChoice(ListPane& p, const QString& label, const QString& name,
                                   ListController& list, std::vector<GridColumn> columns,
                                   int& value) {
    constexpr int rows = 5;
    return bind(p, label, new ChoiceGrid(list, name, std::move(columns), rows, p.panel), value);
}

void ListWindow::placeList(ListPane& p, QBoxLayout* layout) {
    layout->addWidget(p.grid, 1);
    // A list without a panel gets only its grid and button row.
    if (p.panel)
        layout->addWidget(p.panel);
    layout->addWidget(makeButtonRow(&p));
}

QWidget* ListWindow::makeButtonRow(ListPane* pane, const QString& name) {
    auto* row = new QWidget(this);
    row->setObjectName(name);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    ButtonRow b{pane, MakeButton(QStringLiteral("Dopisz"), QStringLiteral("btnDopisz"), row),
                MakeButton(QStringLiteral("Popraw"), QStringLiteral("btnPopraw"), row),
                MakeButton(QStringLiteral("Usuń"), QStringLiteral("btnUsun"), row)};
    // A row given no pane follows whichever pane is active at the moment of the click, not at the
    // time the row was built.
    const auto target = [this, pane] { return pane ? pane : active_; };
    connect(b.insert, &QPushButton::clicked, this, [target] {
        // Before any pane is active (before the first show), a click does nothing.
        if (ListPane* p = target())
            p->aInsert->trigger();
    });
    connect(b.edit, &QPushButton::clicked, this, [target] {
        if (ListPane* p = target())
            p->aEdit->trigger();
    });
    connect(b.remove, &QPushButton::clicked, this, [target] {
        if (ListPane* p = target())
            p->aDelete->trigger();
    });
    buttons->addWidget(b.insert);
    buttons->addWidget(b.edit);
    buttons->addWidget(b.remove);
    buttons->addStretch(1);
    // The row is kept so updateActions can copy the actions' visible and enabled states onto its
    // buttons.
    buttonRows_.push_back(b);
    updateActions();
    return row;
}

// ---- the lists' state on the screen

ListPane* ListWindow::paneOf(const QObject* grid) const {
    for (const auto& p : panes_)
        if (p->grid == grid)
            return p.get();
    return nullptr;
}

void ListWindow::setActivePane(ListPane& pane) {
    // Only the active grid is painted active, and button rows without their own pane now act on
    // this pane, so the buttons are updated.
    active_ = &pane;
    for (const auto& p : panes_)
        PaintActive(p->grid, p.get() == active_);
    updateActions();
}

void ListWindow::rowChanged(ListPane& pane) {
    {
        // The list hears of the new row with syncing_ raised, so any grid moves this causes are
        // not reported back as user moves.
        const QScopedValueRollback syncing(syncing_, syncing_ + 1);
        pane.list.rowChanged();
    }
    listsChanged();
}

void ListWindow::listsChanged() {
    // Refreshing can move the grids' current rows, and the raised counter keeps those moves from
    // calling rowChanged again in a loop.
    const QScopedValueRollback syncing(syncing_, syncing_ + 1);
    for (const auto& p : panes_) {
        p->grid->refresh();
        SetOnGet(p->grid->gridModel(), QString());
    }
    updatePanels();
    updateActions();
}

void ListWindow::updateActions() {
    actions_.update();
    for (const ButtonRow& b : buttonRows_) {
        // A row bound to no pane uses the active one. With none active, all three buttons are
        // hidden and disabled.
        const ListPane* p = b.pane ? b.pane : active_;
        const std::pair<QPushButton*, QAction*> links[] = {{b.insert, p ? p->aInsert : nullptr},
                                                           {b.edit, p ? p->aEdit : nullptr},
                                                           {b.remove, p ? p->aDelete : nullptr}};
        for (const auto& [button, action] : links) {
            // The buttons copy the states that actions_.update() has just set, so that call must
            // come first.
            button->setVisible(action && action->isVisible());
            button->setEnabled(action && action->isEnabled());
        }
    }
}

void ListWindow::updatePanels() {
    for (const auto& p : panes_) {
        if (!p->panel)
            continue;
        const bool open = PanelOpen(p->list);
        // Panels already in the right state are skipped: open and shown, or closed and hidden.
        if (open != p->panel->isHidden())
            continue;
        // The focus is checked before hiding, because hiding takes it from the panel's field. A
        // panel that closes with the focus inside hands it back to the grid.
        const bool hadFocus = p->panel->isAncestorOf(QApplication::focusWidget());
        p->panel->setVisible(open);
        if (!open && hadFocus)
            p->grid->setFocus();
    }
}

void ListWindow::openPanel(ListPane& p) {
    // The fields are filled before listsChanged shows the panel, and only then does the first
    // field take the focus.
    for (const auto& show : p.showFields)
        show();
    listsChanged();
    focusFirstField(p);
}

void ListWindow::focusFirstField(ListPane& p) {
    // Disabled or unfocusable fields are passed over, and with none left the focus stays where it
    // was. A line edit gets its text selected so typing replaces it.
    for (QWidget* f : p.fields)
        if (f->isEnabled() && f->focusPolicy() != Qt::NoFocus) {
            f->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(f))
                edit->selectAll();
            return;
        }
}

void ListWindow::closeActivePanel() {
    // The active list's panel, or the one open, whichever grid had the focus last.
    if (active_ && PanelOpen(active_->list)) {
        aCancelExecute(*active_);
        return;
    }
    for (const auto& p : panes_)
        if (PanelOpen(p->list)) {
            aCancelExecute(*p);
            return;
        }
}

// ---- the actions

void ListWindow::aInsertExecute(ListPane& p) {
    beginPanel(p, &ListController::beginInsert);
}

void ListWindow::aEditExecute(ListPane& p) {
    beginPanel(p, &ListController::beginEdit);
}

void ListWindow::beginPanel(ListPane& p, bool (ListController::*begin)()) {
    bool begun = false;
    {
        const QScopedValueRollback syncing(syncing_, syncing_ + 1);
        // The begin call runs with syncing_ raised, since it may move the list's row. It is tried
        // only while browsing, and a false result leaves the panel closed and nothing refreshed.
        begun = p.list.mode() == ListMode::Browsing && (p.list.*begin)();
    }
    if (begun)
        openPanel(p);
}

void ListWindow::aSaveExecute(ListPane& p) {
    if (!PanelOpen(p.list))
        return;
    // The panel's values reach the list's fields before confirmSave, so an override sees what
    // would be written. A refusal still leaves them taken, with the panel open.
    for (const auto& take : p.takeFields)
        take();
    if (!confirmSave(p))
        return;
    // The mode is read before save can change it, so saved can tell an added row from an edited
    // one.
    const ListMode was = p.list.mode();
    ListResult result;
    {
        const QScopedValueRollback syncing(syncing_, syncing_ + 1);
        result = p.list.save();
    }
    present(p, result);
    // saved runs after present, so the grids are already refreshed when a window reacts.
    if (result.ok())
        saved(p, was);
}

void ListWindow::aCancelExecute(ListPane& p) {
    // A refused cancel leaves everything as it was. Otherwise listsChanged hides the panel and the
    // grid gets the focus back.
    if (!p.list.cancel())
        return;
    listsChanged();
    p.grid->setFocus();
}

void ListWindow::aDeleteExecute(ListPane& p) {
    // These are the same conditions under which the Delete action is enabled.
    if (p.list.mode() != ListMode::Browsing || !p.list.hasRows() ||
        !p.list.offers(ListController::Delete))
        return;
    // An empty text means the row may be deleted. Otherwise the text is shown under the list's
    // refusal title and no question is asked.
    const QString why = p.list.deleteRefusal();
    if (!why.isEmpty()) {
        warn(p.list.refusalTitle(), why);
        return;
    }
    if (!askYesNo(ListController::deleteTitle, p.list.deleteQuestion()))
        return;
    ListResult result;
    {
        const QScopedValueRollback syncing(syncing_, syncing_ + 1);
        result = p.list.deleteCurrent();
    }
    present(p, result);
    // The focus returns to the grid whatever the result.
    p.grid->setFocus();
}

// ---- what the actions came to

void ListWindow::present(ListPane& p, const ListResult& result) {
    // Grids, panels and actions are refreshed before any box shows, so a box appears over the
    // screen as it now is.
    listsChanged();
    switch (result.kind) {
    case ListResult::Kind::Done:
        p.grid->setFocus();
        break;
    case ListResult::Kind::Nothing:
        break;
    // For failed checks and refusals, if the panel stayed open its first field takes the focus so
    // the value can be corrected.
    case ListResult::Kind::Invalid:
    case ListResult::Kind::Refused:
        warn(result.title(), result.text);
        if (PanelOpen(p.list))
            focusFirstField(p);
        break;
    case ListResult::Kind::Failed:
        // A database failure goes to the session's ShowMessage instead of a warning box of the
        // window.
        ctx().s.ShowMessage(result.text);
        if (PanelOpen(p.list))
            focusFirstField(p);
        break;
    }
}

void ListWindow::warn(const QString& title, const QString& text) {
    WarnBox(this, title, text);
}

bool ListWindow::askYesNo(const QString& title, const QString& text) {
    return AskBox(this, title, text);
}

// ---- show, close and keys

void ListWindow::openLists() {
    // Only the first list opens here, and a window that needs others open overrides this.
    if (!panes_.empty())
        panes_.front()->list.open();
}

void ListWindow::showEvent(QShowEvent* event) {
    FunctionWindow::showEvent(event);
    // The setup below runs on the first show only, so later shows do nothing more.
    if (opened_)
        return;
    opened_ = true;
    if (takesKeys_)
        host().TakeKeys(this);
    {
        // Opening moves the grids, so it runs with syncing_ raised, and the refresh follows once
        // the counter is back.
        const QScopedValueRollback syncing(syncing_, syncing_ + 1);
        openLists();
    }
    listsChanged();
    if (!panes_.empty()) {
        // The first pane starts active and focused, which also paints its grid as active.
        setActivePane(*panes_.front());
        panes_.front()->grid->setFocus();
    }
}

bool ListWindow::confirmClose() {
    for (const auto& p : panes_) {
        if (!PanelOpen(p->list))
            continue;
        // Open panels are asked about one at a time in pane order. Discard goes on to the next
        // open panel, while Save and Cancel decide the close at once.
        switch (AskSave(this, caption())) {
        case SaveAnswer::Save:
            aSaveExecute(*p);
            // Checks that failed keep the panel, and the window, open.
            return !PanelOpen(p->list);
        case SaveAnswer::Discard:
            aCancelExecute(*p);
            break;
        case SaveAnswer::Cancel:
            return false;
        }
    }
    return true;
}

void ListWindow::closeEvent(QCloseEvent* event) {
    FunctionWindow::closeEvent(event);
    // Only a close the base class accepted gives the keys back and closes the lists, the last
    // added first.
    if (!event->isAccepted())
        return;
    if (takesKeys_)
        host().GiveKeysBack(this);
    for (auto it = panes_.rbegin(); it != panes_.rend(); ++it)
        (*it)->list.close();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window sees Escape before the grids and fields, which keep its release to themselves.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        escapeKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Objects that are not grids, such as the panel's fields, get only the Escape handling above.
    ListPane* p = paneOf(watched);
    if (!p)
        return FunctionWindow::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Focus entering a grid makes its pane the active one.
        if (active_ != p)
            setActivePane(*p);
    } else if (event->type() == QEvent::KeyPress && p->tabTo &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        // Tab in a grid that has a tabTo target jumps there instead of doing the grid's own Tab
        // handling, and the key is consumed.
        p->tabTo->setFocus(Qt::TabFocusReason);
        return true;
    }
    return FunctionWindow::eventFilter(watched, event);
}

bool ListWindow::escapeKey(QKeyEvent* event) {
    // In press mode, the press closes the panel and is consumed, and the release is left alone.
    // Otherwise the press only sets escapePressed_ and passes on, and the release closes the
    // panel.
    if (event->key() != Qt::Key_Escape)
        return false;
    if (event->type() == QEvent::KeyPress) {
        // Auto-repeated presses do not set the flag again.
        if (!event->isAutoRepeat())
            escapePressed_ = true;
        if (escapeOnPress_)
            closeActivePanel();
        return escapeOnPress_;
    }
    // Only the release of a press this window saw: the Escape that answered a box leaves the
    // panel open.
    if (!escapeOnPress_ && escapePressed_ && !event->isAutoRepeat()) {
        escapePressed_ = false;
        closeActivePanel();
        return true;
    }
    return false;
}

bool ListWindow::takeEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    // The event is accepted whether or not escapeKey used it, so Escape that reaches the window
    // never goes on to its parent.
    escapeKey(event);
    event->accept();
    return true;
}

void ListWindow::keyPressEvent(QKeyEvent* event) {
    // Keys other than Escape go to the base class as usual.
    if (!takeEscape(event))
        FunctionWindow::keyPressEvent(event);
}

void ListWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!takeEscape(event))
        FunctionWindow::keyReleaseEvent(event);
}

} // namespace kzm
