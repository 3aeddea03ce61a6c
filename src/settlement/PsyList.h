#pragma once

#include "core/Period.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QDate>
#include <QString>

namespace kzm {

class Tdm;

// The dog rations of a range of days: one count a day in KZM_PSY. Refreshing makes the missing
// days of the range (count 0) and shows the range's days; a count typed is stored at once.
// Making days touches only KZM_PSY: one workstation at a time, each under the dogs' lock row in
// one transaction, so two refreshes at once never add a day twice.
class PsyList {
public:
    explicit PsyList(Tdm& dm);
    ~PsyList();
    PsyList(const PsyList&) = delete;
    PsyList& operator=(const PsyList&) = delete;

    const Period& period() const { return period_; }
    void setPeriod(const Period& p) { period_ = p; }
    // Every day of the range without a row gets one with count 0 (at least the first day, when
    // the last lies before it), all or none; then the range's days are shown, "DATA", "DZIEN"
    // and "ILOSC", even when making them failed. The server's text of a failure; empty when
    // the days were made.
    QString refresh();
    // Stores the count of the day, committed at once. The server's text of a failure.
    QString store(const QDate& day, int ilosc);

    fb::Query& query() { return q_; }
    // The range's days shown again, from the database as it is now.
    void reopen();
    // The day of a shown row.
    QDate dayAt(int row) const;
    void close();

private:
    void makeDays();

    Tdm& dm_;
    Period period_;
    fb::Transaction readTr_;
    fb::Transaction writeTr_;
    fb::Query q_;
};

} // namespace kzm
