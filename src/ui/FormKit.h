#pragma once

#include <QColor>
#include <QString>
#include <QStyle>
#include <initializer_list>
#include <vector>

class QHBoxLayout;

class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSpinBox;
class QWidget;

namespace kzm {

class FunctionWindow;

// The small pieces every form is made of, named so that tests find them by object name.

// A button that is never the dialog's default (Enter belongs to the field or grid it is in).
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent);
// A button with one of the style's icons and a hint; its caption may be empty.
QPushButton* MakeIconButton(const QString& text, const QString& name, QStyle::StandardPixmap icon,
                            const QString& hint, QWidget* parent);
// "Wyjście", closing the window.
QPushButton* MakeExitButton(QWidget* window, const QString& name, QWidget* parent);
// The help button "?": the window's help page, as F1 shows it.
QPushButton* MakeHelpButton(FunctionWindow* window, QWidget* parent);
// The top bar of a work window ("pnTop"): "Wyjście" and, when asked, the help button side by
// side without margins; the window adds its own controls to the bar's layout.
struct TopBar {
    QWidget* bar;
    QHBoxLayout* layout;
};
TopBar MakeTopBar(FunctionWindow* window, bool withHelp = true);
QAction* MakeAction(const QString& text, const QString& name, QObject* parent);
QSpinBox* MakeSpin(const QString& name, int min, int max, int step, QWidget* parent);
QLineEdit* MakeEdit(const QString& name, QWidget* parent);
// A field that shows a value and takes no focus.
QLineEdit* MakeReadOnly(const QString& name, QWidget* parent);
QCheckBox* MakeCheck(const QString& text, const QString& name, QWidget* parent);
// A day, shown and typed as dd.MM.yyyy, with a calendar to choose from.
QDateEdit* MakeDate(const QString& name, QWidget* parent);
// A caption in bold over a part of a window.
QLabel* MakeCaption(const QString& text, QWidget* parent);

// One option button of a row: its text, the value it stands for and its object name (the row's
// name followed by the value when empty).
struct RadioItem {
    QString text;
    int value;
    QString name = {};
};
// Option buttons in `holder`, side by side or one under the other; the group's ids are the
// items' values, and the group carries the holder's name. In a plain holder the buttons sit
// without margins and keep to the left; a group box keeps its frame's margins.
QButtonGroup* MakeRadios(QWidget* holder, const std::vector<RadioItem>& items,
                         Qt::Orientation orientation = Qt::Horizontal);
// Option buttons captioned with their numbers, named after the holder and the number ("rbDw60").
std::vector<RadioItem> NumberItems(std::initializer_list<int> values);
// Checks the button of the value; a value without a button leaves none checked.
void SetRadio(QButtonGroup* group, int value);

// The background of the grid that has, or last had, the focus, and of a grid that is the heart
// of its window.
inline const QColor activeGridColour{255, 243, 213};
// Paints a grid's background as the active grid's, or back as the grid's own.
void PaintActive(QWidget* grid, bool active);

// A warning box with an OK button; CR LF in the text as line ends.
void WarnBox(QWidget* parent, const QString& title, const QString& text);
// An information box with an OK button.
void InfoBox(QWidget* parent, const QString& title, const QString& text);
// A question box answered Yes or No; true for Yes.
bool AskBox(QWidget* parent, const QString& title, const QString& text);
// "Zapisać zmiany?", answered Tak, Nie or Anuluj.
enum class SaveAnswer { Save, Discard, Cancel };
SaveAnswer AskSave(QWidget* parent, const QString& title);

// Keeps what is typed into a field in upper or lower case.
void ForceCase(QLineEdit* edit, bool upper);

// The key filters a field applies to each typed character: digits and the number characters
// (DigitKeyFilter), or those and a decimal point typed as "." or "," (DecimalKeyFilter).
enum class KeyFilter { Digits, Decimal };
void FilterKeys(QLineEdit* edit, KeyFilter filter);

} // namespace kzm
