#pragma once

#include "fb/Query.h"
#include "fb/Transaction.h"

namespace kzm {
class Tdm;
}

namespace kzm::printouts {

// The unit list of the report window: the soldiers' or the civilians' units by number, read-only
// in a transaction of its own.
class ReportUnits {
public:
    explicit ReportUnits(Tdm& dm);
    ReportUnits(const ReportUnits&) = delete;
    ReportUnits& operator=(const ReportUnits&) = delete;

    // Loads the units of a group ("Wojsko" or "Cywile"), or all units; the first row current.
    void load(bool civilians, bool all);
    fb::Query& query() { return q_; }
    // The ID of the current row, -1 without one.
    int current() const;

private:
    fb::Transaction tr_;
    fb::Query q_;
};

} // namespace kzm::printouts
