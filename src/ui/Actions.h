#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QPushButton;
class QWidget;

namespace kzm {

// One action of a window as its table declares it: the object name, the caption (of its menu
// entry and its button), what it does, the keys that run it, and when it may run. An entry
// that does nothing is a separator of the menu.
struct ActionSpec {
    QString name;
    QString caption;
    std::function<void()> run;
    QList<QKeySequence> keys = {};
    // When it may run; always without one. Read again by ActionTable::update.
    std::function<bool()> enabled = {};
    // The hint and icon of its button; no icon without one.
    QString hint = {};
    std::optional<QStyle::StandardPixmap> icon = {};
};

// A window's actions, made from its tables. Each table's actions belong to a widget: their keys
// work while the focus is there (the window and its children, or a grid alone), and a widget
// showing its actions as its context menu shows them in the table's order.
class ActionTable {
public:
    // Makes the actions on `owner`, their keys in the context given; gives them in the order of
    // the table.
    std::vector<QAction*> add(QWidget* owner, const std::vector<ActionSpec>& specs,
                              Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);
    // The action of the name (the first, when tables of several lists share names); null when
    // the table has none.
    QAction* operator[](const QString& name) const;
    // Each action enabled as its condition says now.
    void update();
    // A button that runs the action and follows its state: its caption, hint and icon.
    QPushButton* button(const QString& action, const QString& buttonName, QWidget* parent) const;

private:
    struct Entry {
        QAction* action;
        std::function<bool()> enabled;
        QString hint;
    };
    const Entry* find(const QString& name) const;

    std::vector<Entry> entries_;
};

// A button that runs the action and is enabled and shown as the action is.
void LinkButton(QPushButton* button, QAction* action);

} // namespace kzm
