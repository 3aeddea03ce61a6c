#pragma once

#include "printouts/LayoutKit.h"
#include "printouts/Layouts.h"

namespace kzm::printouts {

// The cross table of the count reports (01 by unit, 05 by day, 06 by month), landscape: one
// column for every print group and column of the data.
class TQRP00 : public Layout {
public:
    explicit TQRP00(const PreparedReport& data);

private:
    QString rowLabel(int nr) const;
    std::vector<report::Label*> cells_;
    std::vector<std::int64_t> totals_;
};

// The payout list (02) and the corrections list (11): one list per unit and rate, two lines a
// person, carry-over lines on page breaks, "R-m", the amount in words and the signatures.
class TQRP02_3 : public Layout {
public:
    explicit TQRP02_3(const PreparedReport& data, bool corrections = false);

private:
    ListPages lists_;
};

class TQRP11 : public TQRP02_3 {
public:
    explicit TQRP11(const PreparedReport& data) : TQRP02_3(data, true) {}
};

// The drinks distribution list (03): one list per unit with the drinks given out.
class TQRP03 : public Layout {
public:
    explicit TQRP03(const PreparedReport& data);

private:
    ListPages lists_;
};

// The detailed list (04), landscape: a line per person and per count of a unit, a column a day.
class TQRP04 : public Layout {
public:
    explicit TQRP04(const PreparedReport& data);
};

// Readings by day (07).
class TQRP07 : public Layout {
public:
    explicit TQRP07(const PreparedReport& data);
};

// The cost analysis (08): the positions of each event type with their parts.
class TQRp08 : public Layout {
public:
    explicit TQRp08(const PreparedReport& data);

private:
    bool afterMain_ = false;
};

// The daily meal plan (09).
class TQRP09 : public Layout {
public:
    explicit TQRP09(const PreparedReport& data);
};

// The assignments on a day (10).
class TQRP10 : public Layout {
public:
    explicit TQRP10(const PreparedReport& data);

private:
    bool personFirst_ = false;
};

} // namespace kzm::printouts
