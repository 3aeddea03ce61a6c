#pragma once

#include "ui/DbGrid.h"
#include "ui/FormKit.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace kzm {

class ListController;

// How a field of an edit panel shows a value of its list's fields ("Dopisz", "Popraw") and
// takes it back ("Zapamiętaj").
struct Binding {
    std::function<void()> show;
    std::function<void()> take;
};

// What a line of text accepts: at most `maxLength` characters (no limit for 0), kept in upper
// case when `upper`, each typed character through the key filter when one is given. The field
// is made wide enough for its longest text in capitals.
struct TextRule {
    int maxLength = 0;
    bool upper = false;
    std::optional<KeyFilter> keys = {};
};
void ApplyRule(QLineEdit* edit, const TextRule& rule);

// A grid of a panel to choose a row of a list from, a few rows high; its value is the chosen
// row's key. The row chosen is the one highlighted; with no row chosen none is highlighted.
class ChoiceGrid : public DbGrid {
    Q_OBJECT
public:
    ChoiceGrid(ListController& list, const QString& name, std::vector<GridColumn> columns, int rows,
               QWidget* parent);
    ListController& list() const { return list_; }

    // Stands on the row of the key; on none when the list has no such row.
    void choose(int key);
    // The key of the row chosen, 0 when none is.
    int chosen() const;

private:
    ListController& list_;
    bool none_ = false;
};

// The bindings of each kind of field.
Binding BindValue(QLineEdit* edit, QString& value);
Binding BindValue(QCheckBox* check, bool& value);
Binding BindValue(QSpinBox* spin, int& value);
// A number kept as text: shown from its leading digits, taken as digits.
Binding BindValue(QSpinBox* spin, QString& value);
Binding BindValue(QDateEdit* date, QDate& value);
// By the item's text; the first item for a text no item has.
Binding BindValue(QComboBox* combo, QString& value);
// The option of the value; a value without an option, or no option chosen, leaves the other
// side as it was.
Binding BindValue(QButtonGroup* options, int& value);
// The row of the key; the key of the chosen row, 0 without one.
Binding BindValue(ChoiceGrid* grid, int& value);

} // namespace kzm
