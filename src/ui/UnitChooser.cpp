/*
 * A combo box listing database units, filled on demand from one of two entry lists. Each item
 * carries its unit id as item data, so unitAt reads the id from the data rather than the text.
 * User picks, and only those, are re-emitted as chosen with the unit id. The optional "Wszyscy"
 * entry carries -1.
 */
#include "ui/UnitChooser.h"

#include "db/Units.h"

#include <QFontDatabase>

namespace kzm {

UnitChooser::UnitChooser(Entries entries, bool withAll, const QString& name, QWidget* parent)
    : QComboBox(parent), entries_(entries), withAll_(withAll) {
    setObjectName(name);
    // Plan entries are padded to a common width by their list, so they use a fixed-pitch font and
    // a wider box to keep the columns aligned.
    if (entries_ == Entries::Plan) {
        setMaxVisibleItems(30);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setMinimumContentsLength(30);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    } else {
        setMinimumContentsLength(24);
    }
    // activated fires only on a user's choice, so the setCurrentIndex in fill never emits chosen.
    connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(unitAt(index)); });
}

void UnitChooser::fill(Tdm& dm) {
    const std::vector<UnitEntry> units =
        entries_ == Entries::Plan ? PlanUnitEntries(dm) : FilterUnitEntries(dm);
    clear();
    // With withAll, "Wszyscy" sits at index 0, so fill selects it; otherwise the first unit is
    // selected.
    if (withAll_)
        addItem(QStringLiteral("Wszyscy"), -1);
    for (const UnitEntry& u : units)
        addItem(u.text, u.id);
    setCurrentIndex(0);
}

int UnitChooser::unitAt(int index) const {
    // An out-of-range index gives -1. For example, an unfilled box has currentIndex -1, so unit()
    // gives -1, the same as "Wszyscy".
    if (index < 0 || index >= count())
        return -1;
    return itemData(index).toInt();
}

} // namespace kzm
