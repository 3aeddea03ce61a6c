#pragma once

#include "core/Period.h"
#include "fb/Query.h"
#include "fb/Value.h"
#include "printouts/ReportChoice.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace kzm {
class Tdm;
class WorkProgress;
} // namespace kzm

namespace kzm::printouts {

// A column of the cross table of the count reports (01, 05, 06): its print group and column and
// its caption's two lines.
struct CountColumn {
    int grw = 0;
    int lpw = 0;
    QString upper;
    QString lower;
};

// The data of one run of a report, read whole from the database: the rows the layout prints
// and whatever the layout looks up (names, captions, the count of lists). It outlives the
// transaction it was read in.
struct PreparedReport {
    ReportOptions options;
    Period period; // the run's period ("Korekty za okres" for report 11)
    QString sql;   // the data statement as run
    QString title;
    QString description;
    QStringList names;
    std::vector<fb::FieldType> types;
    std::vector<std::vector<fb::Value>> rows;
    int lists = 0; // payout and drinks lists

    QMap<int, QString> unitNames; // by unit number
    std::vector<CountColumn> columns;
    QStringList groupNames; // print groups 1 to 4
    QStringList drinks;     // drink names by ID, the drinks list's columns

    int report() const { return options.report; }
    bool empty() const { return rows.empty(); }
    int column(const QString& name) const; // -1 when there is none
};

// A choice the report refuses to run with, its message as the window shows it.
class ReportRefused : public std::runtime_error {
public:
    explicit ReportRefused(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Prepares a report: runs its computation (reports 02 and 11) and its data statement in one
// transaction of its own, reads the rows and what the layout needs, and rolls the transaction
// back, so that nothing of the run stays in the database. Throws ReportRefused for a refused
// choice and fb::Error for a database error (nothing is kept then either).
PreparedReport PrepareReport(Tdm& dm, const ReportOptions& options, WorkProgress& progress);

// The caption of a count column (lpw) of a print group: event types' short codes by (grw, lpw)
// for 1 to 100, the rate breakdown, the water and corrections columns, "PSY" otherwise.
QString CountCaption(int lpw, const QString& eventCode);

// The columns of the cross table of a count report's rows: every (grw, lpw) in that order, but
// the columns of group 4 ("INNE") whose total over the report is 0; at most 100.
std::vector<CountColumn> CountColumns(const PreparedReport& report,
                                      const QMap<std::pair<int, int>, QString>& eventCodes);

// Writes the report's rows as the program's text export does (tab-separated, a heading line,
// decimal comma); gives the rows written, 0 when the file cannot be written.
int WriteReportCsv(const PreparedReport& report, const QString& fileName);

} // namespace kzm::printouts
