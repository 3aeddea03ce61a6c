#pragma once

#include "report/Report.h"

#include <QString>
#include <functional>
#include <vector>

namespace kzm::printouts {

using report::Band;
using report::Tenths;

constexpr Tenths Line = 45; // one line of 8-point text

// Lengths the cross table states in screen pixels, in tenths of a millimetre.
constexpr Tenths Px(int pixels) {
    return (pixels * 254 + 48) / 96;
}

QFont Font(double points, bool bold = false);

// The common page header of the list-style layouts: "Strona nr ", "Druk dn." with the date and
// time of printing, the title in bold below them, the version label at the right edge (left
// out when empty) and the description line (when not empty).
void ListPageHeader(report::Report& r, Tenths width, const QString& title, const QString& version,
                    const QString& description);

// " 2.3 [24.129] Rp05": the version label of a report.
QString VersionLabel(int report);

// The box "Zatwierdzam" / "Szef logistyki" / an empty line / a dotted line at the band's left.
void ApprovalBox(Band& band, Tenths top);

// The signature boxes after a list: "Sporządził", "Wypłacił", "Sprawdzono po względem" (with
// "merytorycznym            formalno-rachunkowym"), "Wydział personalny", "Szef sekcji", each
// above a dotted line. Gives the height taken.
Tenths SignatureBoxes(Band& band, Tenths top, Tenths width);

// A column of a list-style layout.
struct Column {
    QString caption = {};
    QString field = {};
    Tenths width = 200;
    QString mask = {}; // empty: the value as text
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Places columns left to right from x: their boxes on a band line.
std::vector<QRect> ColumnBoxes(const std::vector<Column>& columns, Tenths x, Tenths top,
                               Tenths height = Line);

// Captions of the columns on a band and the columns' fields on another; a value too long for
// its column is printed smaller, down to two points less, then cut.
void CaptionsOf(Band& band, const std::vector<Column>& columns, Tenths top = 0);
void FieldsOf(Band& band, const std::vector<Column>& columns, double points = 8);

// The column header of a list: the captions over a rule across the width.
void ColumnCaptions(report::Report& r, Tenths width, const std::vector<Column>& columns);

// The summary of a list that counts its lines: a rule across the width, then in bold what
// `text` makes of the number of lines printed.
void CountLine(report::Report& r, Tenths width, std::function<QString(std::int64_t)> text);

// A label's text fitted to its box: a smaller font down to `smallest` points, then cut.
QString Fitted(report::Label& label, const QString& text, double points, double smallest);

// The carry-over of a list that runs onto more pages: when too little of the page is left
// after a row, the list's sums so far go into "Do przeniesienia" at the foot of the page and
// "Z przeniesienia" at the head of the next one.
class CarryOver {
public:
    // Sums of the list, each printed as its mask says in its box of the carry-over lines.
    struct Sum {
        report::Aggregate* aggregate;
        QRect box;
        QString mask;
    };

    CarryOver(report::Report& r, Tenths below) : r_(r), below_(below) {}

    void add(report::Aggregate& a, const QRect& box, const QString& mask) {
        sums_.push_back({&a, box, mask});
    }
    // After a row: takes the sums when less than `below` remains under the print position.
    void check();
    // The band "Do przeniesienia" (printed when due, then the page ends) and "Z przeniesienia"
    // (printed once at the head of the next page): the caption on a line of its own, the sums
    // below it.
    void makeBands(Band& after, Band& head);
    void reset() { pending_ = carried_ = false; }

private:
    void fill(Band& band, const QString& caption);

    report::Report& r_;
    Tenths below_;
    std::vector<Sum> sums_;
    std::vector<std::int64_t> values_;
    bool pending_ = false;
    bool carried_ = false;
};

// The lists of a payout or drinks report: each list starts on a new page with its own head;
// the page header (the captions, the carry-over) prints only on the further pages of a list.
class ListPages {
public:
    ListPages(report::Report& r, Tenths carryBelow) : carry(r, carryBelow) {}

    // The list's head band and the report's page header.
    void attach(Band& head, Band& pageHeader);
    int number() const { return list_; }
    // A further page of a list, not its first.
    bool continuation() const { return started_ && !listStarting_; }

    CarryOver carry;

private:
    int list_ = 0;
    bool started_ = false;
    bool listStarting_ = false;
};

// "10 Kompania": the unit's number as two digits and its name.
QString UnitLine(int number, const QString& name);

} // namespace kzm::printouts
