#pragma once

#include "lists/KeyMarks.h"
#include "lists/ListController.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace kzm {

// A line of the cost analysis as the window works with it.
struct AnalizaLine {
    int id = -1;
    int ilosc = 0;
    int idzdarz = 0;
    int grw = 0;
    int lpw = 0;
    QString wsk; // "A" on a split position
    bool added() const { return grw == 99; }
    bool split() const { return wsk == QLatin1String("A"); }
};

// An amount typed as text, in hundredths: read as the window reads its numbers (either decimal
// separator, nothing readable is 0), rounded to hundredths, halves away from zero.
std::int64_t TypedCents(const QString& text);
// The value of a line: (rate + markup) × quantity, in hundredths.
std::int64_t LineValue(std::int64_t stawka, std::int64_t narzut, int ilosc);

// The cost analysis of a month: its positions (lines opened from the month's counts, split
// positions and positions added by hand) with rates and markups, the parts of a split position,
// and the changes the window makes, each in one transaction of its own.
class AnalizaList : public ListController {
public:
    AnalizaList(Tdm& dm, Tdmu& dmu);
    ~AnalizaList() override;

    // The analysis date of a month: its last day; invalid for no such month.
    static QDate AnalysisDate(int month, int year);
    const QDate& date() const { return date_; }
    // " " + the month's name + " " + the year + " ".
    QString monthLabel() const;

    // The positions of the month of the analysis date; the marks go. A month never opened shows
    // no position.
    bool openList(const QDate& date);
    // The month button: the month's positions opened from its counts when it has no line yet
    // (PKZM_OPEN_ANALIZA), then shown; a month with lines is shown as it stands.
    ListResult openMonth(int month, int year);
    // "Odśwież wykaz": the month opened anew from its counts, its rates, markups, parts and added
    // positions dropped; the window asks `refreshQuestion` first.
    ListResult refreshMonth();
    QString refreshQuestion() const;

    // The line of a row of the position list, and of the current row.
    AnalizaLine lineAt(int row) const;
    AnalizaLine current() const { return lineAt(query().isOpen() ? query().currentRow() : -1); }
    // The quantity of the line not yet in its parts.
    int remaining(int id);

    // ---- typing into the position list
    // Whether the field of the row takes typing: on an added position its name, rate, markup and
    // quantity; on any other line its rate and markup while its quantity is not 0; nothing on a
    // split position.
    bool canType(int row, const QString& field) const;
    // Stores what was typed into the field of the row with the line's value worked out again,
    // committed at once; the list re-opened on the row.
    ListResult storeTyped(int row, const QString& field, const QString& text);

    // ---- splitting
    // The parts of the line, for the split panel.
    void openParts(int id);
    void closeParts();
    fb::Query& parts() { return parts_; }
    // A new part (partId -1) or a changed one of the line `mainId`, in one transaction: its
    // quantity a whole number from 1 to what is left of the line (plus the part's own quantity
    // when changed), the line then split ("A", rate, markup and value 0). On a refusal or an
    // error nothing is saved.
    ListResult savePart(int mainId, int partId, const QString& ilosc, const QString& stawka,
                        const QString& narzut);

    // ---- adding and deleting
    // A position added by hand (event type and print group 99, column 0), its name in upper
    // case, at most 30 characters.
    ListResult addPosition(const QString& nazwa, const QString& ilosc, const QString& stawka,
                           const QString& narzut);
    // The marked positions (the current one when none is) deleted with their parts, each by its
    // key, in one transaction; the window asks `deleteMarkedQuestion` first.
    ListResult deleteMarked();
    QString deleteMarkedQuestion() const;

    KeyMarks& marks() { return marks_; }

    static const QString title; // "Analiza finansowa"

private:
    void runOpen(fb::Transaction& tr);
    // The month's lines made by the procedure under the month's lock (again, or only when the
    // month has none yet), then the list opened on them.
    ListResult prepareMonth(bool again);

    QDate date_;
    KeyMarks marks_;
    fb::Transaction partsTr_;
    fb::Query parts_;
};

} // namespace kzm
