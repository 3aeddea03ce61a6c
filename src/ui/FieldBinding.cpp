/*
 * Ties the fields of an edit panel to plain values. ApplyRule limits a line of text. ChoiceGrid
 * picks a row of a list by its key. Each BindValue returns two closures: show copies the value
 * into the widget, and take copies it back. The closures hold a reference to the value and a
 * pointer to the widget, so both have to outlive every call of the Binding.
 */
#include "ui/FieldBinding.h"

#include "core/Text.h"
#include "lists/ListController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace kzm {

void ApplyRule(QLineEdit* edit, const TextRule& rule) {
    // A maxLength of 0 sets neither length nor width. A maxLength of 8 makes room for "NNNNNNNN"
    // plus 12 pixels; lengths above 30 are measured as 30, so very long fields stop growing.
    if (rule.maxLength > 0) {
        edit->setMaxLength(rule.maxLength);
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QString(std::min(rule.maxLength, 30), u'N')) +
            12);
    }
    if (rule.upper)
        ForceCase(edit, true);
    if (rule.keys)
        FilterKeys(edit, *rule.keys);
}

ChoiceGrid::ChoiceGrid(ListController& list, const QString& name, std::vector<GridColumn> columns,
                       int rows, QWidget* parent)
    : DbGrid(list.query(), parent), list_(list) {
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setColumns(std::move(columns));
    horizontalHeader()->setStretchLastSection(true);
    // Exactly `rows` rows plus the header and both frames: 3 rows of 20 pixels, a 24-pixel header
    // and a 1-pixel frame give 60+24+2 = 86.
    setFixedHeight(verticalHeader()->defaultSectionSize() * rows +
                   horizontalHeader()->sizeHint().height() + 2 * frameWidth());
    // A row the user moves to is chosen.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Any valid current row clears none_, whether the user or refresh moved it there.
                if (current.isValid())
                    none_ = false;
            });
}

void ChoiceGrid::choose(int key) {
    // locate stands the query on the key's row, and refresh then moves the grid there.
    if (list_.locate(key)) {
        none_ = false;
        refresh();
        return;
    }
    // The order matters: refresh can set a current row and so clear none_ through the signal
    // above, so none_ is set only after it, and then the current row is cleared.
    refresh();
    none_ = true;
    selectionModel()->clearSelection();
    selectionModel()->clearCurrentIndex();
}

int ChoiceGrid::chosen() const {
    // A negative key counts the same as no row: 0.
    return none_ ? 0 : std::max(0, list_.currentKey());
}

Binding BindValue(QLineEdit* edit, QString& value) {
    return {[edit, &value] { edit->setText(value); }, [edit, &value] { value = edit->text(); }};
}

Binding BindValue(QCheckBox* check, bool& value) {
    return {[check, &value] { check->setChecked(value); },
            [check, &value] { value = check->isChecked(); }};
}

Binding BindValue(QSpinBox* spin, int& value) {
    return {[spin, &value] { spin->setValue(value); }, [spin, &value] { value = spin->value(); }};
}

Binding BindValue(QSpinBox* spin, QString& value) {
    return {[spin, &value] {
                int n = 0;
                // When LeadingInt throws ConversionError, the field shows 0.
                try {
                    n = LeadingInt(value);
                } catch (const ConversionError&) {
                }
                spin->setValue(n);
            },
            [spin, &value] { value = QString::number(spin->value()); }};
}

Binding BindValue(QDateEdit* date, QDate& value) {
    return {[date, &value] { date->setDate(value); }, [date, &value] { value = date->date(); }};
}

Binding BindValue(QComboBox* combo, QString& value) {
    // findText gives -1 for a text no item has; max turns that into item 0.
    return {[combo, &value] { combo->setCurrentIndex(std::max(0, combo->findText(value))); },
            [combo, &value] { value = combo->currentText(); }};
}

Binding BindValue(QButtonGroup* options, int& value) {
    return {[options, &value] {
                // A value with no button leaves the current choice as it is.
                if (QAbstractButton* b = options->button(value))
                    b->setChecked(true);
            },
            [options, &value] {
                // checkedId is -1 while no option is checked, and the value is then kept.
                if (options->checkedId() != -1)
                    value = options->checkedId();
            }};
}

Binding BindValue(ChoiceGrid* grid, int& value) {
    return {[grid, &value] { grid->choose(value); }, [grid, &value] { value = grid->chosen(); }};
}

} // namespace kzm
