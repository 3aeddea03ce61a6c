#pragma once

#include "report/DataSource.h"
#include "report/PageModel.h"
#include "report/Report.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace kzm::printouts {

struct PreparedReport;

// A report's layout over its prepared rows: the bands and rules of one of the canteen's
// printouts on the report engine.
class Layout {
public:
    explicit Layout(const PreparedReport& data);
    virtual ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    report::Report report;

    // Lays out every row into pages.
    report::PageModel run();

protected:
    const PreparedReport& data_;
    report::MemorySource source_;
};

// The layout of a prepared report: TQRP00 for 01, 05 and 06, TQRP02_3 for 02, TQRP03,
// TQRP04, TQRP07, TQRp08, TQRP09, TQRP10 and TQRP11.
std::unique_ptr<Layout> LayoutOf(const PreparedReport& data);

// The pages of a prepared report, printed at the clock's time (now when none is given).
report::PageModel LayOut(const PreparedReport& data, const std::function<QDateTime()>& clock = {});

} // namespace kzm::printouts
