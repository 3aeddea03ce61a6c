#pragma once

#include "ui/FunctionWindow.h"
#include "ui/HubWindow.h"

#include <QDate>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;

namespace kzm {

// The windows of the functions window, in the order of its buttons.
enum class FunSlot { Hist, TestBazy, BackRest, Operacje };
inline constexpr int funSlotCount = 4;
const std::array<HubEntry, funSlotCount>& FunEntries();

// The administrator's tools: the history, the schema check, the database administration and
// the data corrections, each opened beside the column of buttons.
class TfmFun : public HubWindowOf<FunSlot> {
    Q_OBJECT
public:
    explicit TfmFun(WindowHost& host);
};

// " Testowanie bazy ": the schema check with "+ Reindeksacja tabel".
class TfmTestBazy : public FunctionWindow {
    Q_OBJECT
public:
    TfmTestBazy(WindowHost& host, const QString& caption);
    void Wykonaj();

private:
    QLabel* lbTitle_ = nullptr;
    QCheckBox* cbReindex_ = nullptr;
};

// " Operacje ": the five corrections between two days.
class TfmOperacje : public FunctionWindow {
    Q_OBJECT
public:
    TfmOperacje(WindowHost& host, const QString& caption,
                const QDate& today = QDate::currentDate());
    void Wykonaj();

private:
    std::array<QCheckBox*, 5> options_{};
    QDateEdit* deOd_ = nullptr;
    QDateEdit* deDo_ = nullptr;
};

} // namespace kzm
