/*
 * Picks the layout class for a prepared report's number and runs it over a memory source built
 * from that report's column names and rows. LayOut is the entry point. It asks LayoutOf for a
 * layout and returns an empty page model when no layout matches. Otherwise it sets the caller's
 * clock on the report before running the engine.
 */
#include "printouts/Layouts.h"

#include "printouts/LayoutList.h"
#include "printouts/ReportData.h"

namespace kzm::printouts {

// data_ is a reference and source_ is built from the report's names and rows, so the
// PreparedReport must outlive the layout.
Layout::Layout(const PreparedReport& data) : data_(data), source_(data.names, data.rows) {}

Layout::~Layout() = default;

report::PageModel Layout::run() {
    return report.run(source_);
}

std::unique_ptr<Layout> LayoutOf(const PreparedReport& data) {
    switch (data.report()) {
    case Rp01Dzienne:
    case Rp05Miesieczne:
    case Rp06Roczne:
        return std::make_unique<TQRP00>(data);
    case Rp02Wyplaty:
        return std::make_unique<TQRP02_3>(data);
    case Rp11Korekty:
        return std::make_unique<TQRP11>(data);
    case Rp03Napoje:
        return std::make_unique<TQRP03>(data);
    case Rp04Szczegolowe:
        return std::make_unique<TQRP04>(data);
    case Rp07Odczyty:
        return std::make_unique<TQRP07>(data);
    case Rp08Analiza:
        return std::make_unique<TQRp08>(data);
    case Rp09Plan:
        return std::make_unique<TQRP09>(data);
    case Rp10Przydzialy:
        return std::make_unique<TQRP10>(data);
    // Any number outside the list, such as 0, ends here, and LayOut then returns empty pages.
    default:
        return nullptr;
    }
}

report::PageModel LayOut(const PreparedReport& data, const std::function<QDateTime()>& clock) {
    const std::unique_ptr<Layout> layout = LayoutOf(data);
    if (!layout)
        return {};
    if (clock)
        layout->report.clock = clock;
    return layout->run();
}

} // namespace kzm::printouts
