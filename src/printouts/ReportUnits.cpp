/*
 * Fills and reads the report window's unit list. The constructor sets up a read-committed, waiting
 * transaction on the main database. load reruns the select on it with the group filter, and
 * current reads the ID of the query's current row.
 */
#include "printouts/ReportUnits.h"

#include "db/Tdm.h"

namespace kzm::printouts {

ReportUnits::ReportUnits(Tdm& dm) : tr_(dm.IBBaza), q_(tr_) {
    tr_.setOptions({.readCommitted = true, .wait = true});
}

void ReportUnits::load(bool civilians, bool all) {
    q_.close();
    q_.setSql(QStringLiteral("select id,numer,nazwa from kzm_jednostki ") +
              (all ? QString()
                   : QStringLiteral(" where grupa= ") +
                         (civilians ? QStringLiteral("1") : QStringLiteral("0"))) +
              QStringLiteral(" order by 2"));
    q_.open();
    q_.fetchAll(); // a few dozen units at most
    q_.first();
}

int ReportUnits::current() const {
    // Gives -1 before the first load, for a group without units, or once the cursor is past the
    // last row.
    if (!q_.isOpen() || q_.isEmpty() || q_.eof())
        return -1;
    return q_.fieldByName(QStringLiteral("ID")).asInteger();
}

} // namespace kzm::printouts
