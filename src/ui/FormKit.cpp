/*
 * Builds the small widgets that forms are made of, each given its object name, plus the message
 * boxes. Buttons made here are never auto-default, so Enter in a dialog reaches the field or grid
 * that has the focus. Line edits get two behaviours: ForceCase recases on textEdited, and
 * FilterKeys installs an event filter owned by the edit. The boxes share PrepareBox, which gives
 * the standard buttons Polish captions and widens the box to fit its title, and BoxText, which
 * evens out line ends.
 */
#include "ui/FormKit.h"

#include "core/KeyFilters.h"
#include "ui/FunctionWindow.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace kzm {

namespace {

// Applies a key filter to the characters typed into a field; editing keys pass untouched.
class KeyFilterObject : public QObject {
public:
    KeyFilterObject(KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing or several characters, and unprintable ones (Backspace, arrows,
        // Enter, Ctrl combinations), pass unfiltered, so editing still works.
        if (text.size() != 1 || !text[0].isPrint())
            return false;
        QChar c = text[0];
        const bool accepted =
            filter_ == KeyFilter::Digits ? DigitKeyFilter(c) : DecimalKeyFilter(c);
        // Returning true swallows the key, so a rejected character never reaches the field.
        if (!accepted)
            return true;
        // A filter can change the character; the changed one is inserted in place of the key, and
        // on a widget that is not a QLineEdit the key is simply swallowed.
        if (c != text[0]) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->insert(QString(c));
            return true;
        }
        // An accepted, unchanged character reaches the widget as typed.
        return false;
    }

private:
    KeyFilter filter_;
};

} // namespace

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QPushButton* MakeIconButton(const QString& text, const QString& name, QStyle::StandardPixmap icon,
                            const QString& hint, QWidget* parent) {
    QPushButton* b = MakeButton(text, name, parent);
    // The icon comes from the parent's style, so this maker needs a parent.
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    return b;
}

QPushButton* MakeExitButton(QWidget* window, const QString& name, QWidget* parent) {
    QPushButton* b = MakeButton(QStringLiteral("Wyjście"), name, parent);
    // The window is the context object, so the connection ends when the window goes.
    QObject::connect(b, &QPushButton::clicked, window, &QWidget::close);
    return b;
}

QPushButton* MakeHelpButton(FunctionWindow* window, QWidget* parent) {
    QPushButton* b = MakeButton(QStringLiteral("?"), QStringLiteral("btnHelp"), parent);
    b->setToolTip(QStringLiteral("Pomoc"));
    QObject::connect(b, &QPushButton::clicked, window, &FunctionWindow::showHelp);
    return b;
}

TopBar MakeTopBar(FunctionWindow* window, bool withHelp) {
    auto* bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("pnTop"));
    auto* top = new QHBoxLayout(bar);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(MakeExitButton(window, QStringLiteral("btnExit"), bar));
    if (withHelp)
        top->addWidget(MakeHelpButton(window, bar));
    return {bar, top};
}

QAction* MakeAction(const QString& text, const QString& name, QObject* parent) {
    auto* a = new QAction(text, parent);
    a->setObjectName(name);
    return a;
}

QSpinBox* MakeSpin(const QString& name, int min, int max, int step, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setSingleStep(step);
    return s;
}

QLineEdit* MakeEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLineEdit* MakeReadOnly(const QString& name, QWidget* parent) {
    QLineEdit* e = MakeEdit(name, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QCheckBox* MakeCheck(const QString& text, const QString& name, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QDateEdit* MakeDate(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QLabel* MakeCaption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QButtonGroup* MakeRadios(QWidget* holder, const std::vector<RadioItem>& items,
                         Qt::Orientation orientation) {
    // A QGroupBox holder keeps its margins and gets no stretch; a plain holder loses its margins
    // and gets a trailing stretch that keeps the buttons to the left.
    const bool framed = qobject_cast<QGroupBox*>(holder) != nullptr;
    auto* layout = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, holder);
    if (!framed)
        layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(holder);
    group->setObjectName(holder->objectName());
    for (const RadioItem& item : items) {
        auto* b = new QRadioButton(item.text, holder);
        // A holder "rbDw" with an unnamed item of value 60 gives the button "rbDw60".
        b->setObjectName(item.name.isEmpty() ? holder->objectName() + QString::number(item.value)
                                             : item.name);
        group->addButton(b, item.value);
        layout->addWidget(b);
    }
    if (!framed)
        layout->addStretch(1);
    return group;
}

std::vector<RadioItem> NumberItems(std::initializer_list<int> values) {
    std::vector<RadioItem> items;
    for (const int v : values)
        items.push_back({QString::number(v), v});
    return items;
}

void SetRadio(QButtonGroup* group, int value) {
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    // A button of an exclusive group cannot be unchecked on its own, so exclusiveness is turned
    // off while every button is cleared, then on again.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void PaintActive(QWidget* grid, bool active) {
    QPalette p = grid->palette();
    // The application's palette for this widget's class, so turning the grid inactive gives back
    // its plain colours.
    const QPalette own = QApplication::palette(grid);
    p.setColor(QPalette::Base, active ? activeGridColour : own.color(QPalette::Base));
    // Alternate rows are the active colour darkened by a factor of 106, about 6 percent.
    p.setColor(QPalette::AlternateBase,
               active ? activeGridColour.darker(106) : own.color(QPalette::AlternateBase));
    grid->setPalette(p);
}

void ForceCase(QLineEdit* edit, bool upper) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        // Unchanged text returns early; setText does not emit textEdited, so the recasing cannot
        // call itself again.
        if (cased == text)
            return;
        const int at = edit->cursorPosition();
        edit->setText(cased);
        // setText puts the cursor at the end, so the position from before is restored, and typing
        // in the middle stays in the middle.
        edit->setCursorPosition(at);
    });
}

void FilterKeys(QLineEdit* edit, KeyFilter filter) {
    // The filter object is a child of the edit and goes with it.
    edit->installEventFilter(new KeyFilterObject(filter, edit));
}

} // namespace kzm

namespace kzm {

namespace {

// Room for the title bar's icon and buttons beside the title.
constexpr int titleBarRoom = 120;

// A box as wide as its title needs, with its buttons captioned in Polish whatever the
// toolkit's translations.
void PrepareBox(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } captions[] = {{QMessageBox::Yes, "Tak"},
                    {QMessageBox::No, "Nie"},
                    {QMessageBox::Cancel, "Anuluj"},
                    {QMessageBox::Ok, "OK"}};
    for (const auto& c : captions)
        if (QAbstractButton* b = box.button(c.button))
            b->setText(QString::fromUtf8(c.text));
    QFont bold = box.font();
    bold.setBold(true);
    // The title is measured in bold, plus 120 pixels for the title bar: a title 200 pixels wide
    // asks for 320.
    const int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + titleBarRoom;
    // A zero-high spacer across every column in a new bottom row makes the box at least that wide;
    // a box whose layout is not a grid keeps its own width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(title, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

QString BoxText(QString text) {
    // CR LF is replaced first, then lone CRs, so "a\r\nb" gets one line end and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Trailing line ends are dropped so they add no empty space under the text.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

void WarnBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, BoxText(text), QMessageBox::Ok, parent);
    PrepareBox(box);
    box.exec();
}

void InfoBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, BoxText(text), QMessageBox::Ok, parent);
    PrepareBox(box);
    box.exec();
}

bool AskBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, BoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent);
    PrepareBox(box);
    // Anything other than Yes counts as false.
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer AskSave(QWidget* parent, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, QStringLiteral("Zapisać zmiany?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Enter saves, and Escape or closing the box gives Cancel through the default branch.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    PrepareBox(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Save;
    case QMessageBox::No:
        return SaveAnswer::Discard;
    default:
        return SaveAnswer::Cancel;
    }
}

} // namespace kzm
