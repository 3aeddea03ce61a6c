/*
 * Turns lists of action specs into QActions on an owner widget and keeps them in step with their
 * conditions. ActionTable::add records an entry for each runnable action with its enabled
 * predicate and hint. update() applies the predicates again, and find() and operator[] look
 * entries up by object name. button() makes a push button that mirrors one action through
 * LinkButton.
 */
#include "ui/Actions.h"

#include "ui/FormKit.h"

#include <QAction>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace kzm {

std::vector<QAction*> ActionTable::add(QWidget* owner, const std::vector<ActionSpec>& specs,
                                       Qt::ShortcutContext context) {
    std::vector<QAction*> made;
    for (const ActionSpec& spec : specs) {
        QAction* a = MakeAction(spec.caption, spec.name, owner);
        made.push_back(a);
        // A spec with no run function becomes a separator. It is added to the owner and returned,
        // but it gets no entry, so find, operator[] and update never see it.
        if (!spec.run) {
            a->setSeparator(true);
            owner->addAction(a);
            continue;
        }
        if (spec.icon)
            a->setIcon(owner->style()->standardIcon(*spec.icon));
        if (!spec.keys.isEmpty()) {
            a->setShortcuts(spec.keys);
            a->setShortcutContext(context);
        }
        QObject::connect(a, &QAction::triggered, owner, spec.run);
        owner->addAction(a);
        entries_.push_back({a, spec.enabled, spec.hint});
    }
    // Runs every predicate once, so new actions start in the right enabled state.
    update();
    return made;
}

const ActionTable::Entry* ActionTable::find(const QString& name) const {
    // The first entry with the name wins, so any later duplicate is never found.
    for (const Entry& e : entries_)
        if (e.action->objectName() == name)
            return &e;
    return nullptr;
}

QAction* ActionTable::operator[](const QString& name) const {
    const Entry* e = find(name);
    return e ? e->action : nullptr;
}

void ActionTable::update() {
    for (const Entry& e : entries_)
        if (e.enabled)
            e.action->setEnabled(e.enabled());
}

QPushButton* ActionTable::button(const QString& action, const QString& buttonName,
                                 QWidget* parent) const {
    const Entry* e = find(action);
    // The name must belong to a runnable action added earlier, because separators and unknown
    // names have no entry.
    Q_ASSERT(e);
    QPushButton* b = MakeButton(e->action->text(), buttonName, parent);
    b->setIcon(e->action->icon());
    b->setToolTip(e->hint);
    LinkButton(b, e->action);
    return b;
}

void LinkButton(QPushButton* button, QAction* action) {
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button copies the action's enabled and visible state on each change signal and once
    // right away.
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
}

} // namespace kzm
