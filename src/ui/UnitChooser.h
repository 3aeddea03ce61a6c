#pragma once

#include <QComboBox>

namespace kzm {

class Tdm;

// The unit chooser of the windows that show one unit or all: "Wszyscy" (-1) first when the
// window offers all units, then the units.
class UnitChooser : public QComboBox {
    Q_OBJECT
public:
    enum class Entries {
        // The plan's and the drinks': the number right-aligned to the longest, "." and the name;
        // in the order of the numbers, fixed-pitch.
        Plan,
        // The persons' filter: the number's last two characters, "." and the name; in the order
        // of these texts.
        Filter,
    };
    UnitChooser(Entries entries, bool withAll, const QString& name, QWidget* parent);

    // The units of the database as entries; the first entry chosen.
    void fill(Tdm& dm);
    // The unit of an entry and of the chosen one; -1 for "Wszyscy" and without an entry.
    int unitAt(int index) const;
    int unit() const { return unitAt(currentIndex()); }

signals:
    // The user chose an entry.
    void chosen(int unit);

private:
    Entries entries_;
    bool withAll_;
};

} // namespace kzm
