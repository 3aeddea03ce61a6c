#pragma once

#include "settlement/PsyList.h"
#include "ui/FunctionWindow.h"

#include <QString>
#include <memory>

namespace kzm {

class DbGrid;
class PeriodBar;

// The dog rations: the days of a range with their counts, typed into the grid and stored at
// once. The decisions are PsyList's; the window holds the widgets.
class TfmPsy : public FunctionWindow {
    Q_OBJECT
public:
    TfmPsy(WindowHost& host, const QString& caption = QStringLiteral("Psy"));

    PsyList& psy() { return *psy_; }
    Period period() const;
    void setPeriod(const Period& p);
    // The refresh button: the range's missing days made, then its days shown.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool storeCount(int row, const QString& text);

    std::unique_ptr<PsyList> psy_;
    PeriodBar* okres_ = nullptr;
    DbGrid* dbg_ = nullptr;
    bool shown_ = false;
};

} // namespace kzm
