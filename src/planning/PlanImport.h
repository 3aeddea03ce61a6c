#pragma once

#include "core/Work.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kzm {

class Tdm;
class WorkLock;

// The global parameter that keeps the name of the file last chosen for an import.
inline const QString importFileParam = QStringLiteral("FileImp");

// One line of an import file, read: the person's operational number, the plan day and the
// event type to enter. Further fields of the line are ignored.
struct ImportLine {
    int nrOper = 0;
    QDate day;
    int event = 0;
};

// A line of the file that was not staged: its number in the file (the heading is line 1), its
// text and why it was refused.
struct RefusedLine {
    int number = 0;
    QString text;
    QString why;
    // "Błędna linia N: text (why)"
    QString message() const;
};

// The fields of a line of an import file, separated by ";" (empty fields count): the
// operational number, a whole number of at most nine digits; the day, as dd.MM.yyyy or
// yyyy-MM-dd; the event type's ID, a whole number. Blanks around a field are ignored. Nothing,
// with `why` saying what is wrong, when a field is not what it must be.
std::optional<ImportLine> ParseImportLine(const QString& line, QString* why = nullptr);
// A day of an import file: dd.MM.yyyy or yyyy-MM-dd; a null date for anything else.
QDate ImportDay(const QString& text);
// The unit name staged for a person whose unit is not known on the day: "Nieustalona jednostka
// ( N ) ", shortened to fit the staging table's name column when the number is long.
QString UnknownUnitName(int nrOper);
// The heading above the persons without a unit after a reading: for one person or for more.
QString WithoutUnitHeading(int persons);

// How a reading of a file ended.
struct ImportRead {
    enum class Status {
        Staged,  // the file's good lines are staged, the earlier staging is gone
        Missing, // no such file: nothing touched
        Empty,   // the file holds no line at all: nothing touched
        Busy,    // another workstation holds its own staged rows: nothing touched
        Failed,  // a database error: nothing of the file is staged, the earlier staging stays
    };
    Status status = Status::Staged;
    QString fileName;
    int staged = 0;                   // lines staged
    std::vector<RefusedLine> refused; // in the order of the file
    std::vector<int> withoutUnit;     // persons without a unit, in the order of their first line
    QString error;                    // why nothing was staged
    QString refusedFile;              // where the refused lines were written, when there are many

    bool ok() const { return status == Status::Staged; }
    // Every line staged and every person with a unit.
    bool complete() const { return ok() && refused.empty() && withoutUnit.empty(); }
    // What the user is told after the reading: the counts, the refused lines, and the persons
    // without a unit under their heading; or why nothing was read.
    QStringList message() const;
};

// How applying the staged rows of a day ended.
struct ImportApplied {
    bool ok = true;
    QString error;     // the message: the day, the unit and the server's text
    int units = 0;     // units applied
    int rows = 0;      // plan rows that took the staged event types
    int noPlanRow = 0; // staged rows whose person has no plan row that day, even after it was made
};

// A unit of a staged day, as the units list shows it.
struct StagedUnit {
    int idjedn = -1;
    int numer = -1;
    QString nazwa;
    bool marked = false;
};

// Plan data from a text file. Reading stages the file's lines in KZM_IMP with each person's
// unit on the day; applying writes the staged event types of a day into the plan rows of the
// units chosen. Reading empties the staging of the last file, so while a workstation has its
// staging open (its import window, or a command's run) no other reads a file: the reading
// takes the import lock and keeps it until `release` or the end of this object.
class PlanImport {
public:
    explicit PlanImport(Tdm& dm);
    ~PlanImport();
    PlanImport(const PlanImport&) = delete;
    PlanImport& operator=(const PlanImport&) = delete;

    // The heading line is skipped, blank lines too; every other line is staged or refused. The
    // lines go in as one transaction: on a database error none is staged and the staging of
    // the last file stays. More than `listedRefusals` refused lines are also written to
    // Tmp/Import_bledy.txt. One step of progress a line.
    ImportRead read(const QString& fileName, WorkProgress& progress = NoProgress());
    static constexpr int listedRefusals = 20;

    // The staged event types of the day written into the plan rows of the units (IDs; units
    // below 1 are never applied). The day's plan is made first under the plan lock, so that
    // every person has a row; then the units' rows are written in one transaction, which a
    // failure rolls back whole. Event type 162 clears the event, the meals and the water and
    // takes only its payout percentages. The day's marks are cleared afterwards.
    ImportApplied apply(const QDate& day, const std::vector<int>& units,
                        WorkProgress& progress = NoProgress());

    // The staged days and the units of a day, in the lists' orders.
    std::vector<QDate> days();
    std::vector<StagedUnit> units(const QDate& day);

    // The marks of the units of a day, kept in the staging table. A unit below 1 is never
    // marked: false when asked to.
    bool setMarked(const QDate& day, int unit, bool marked);
    void markAll(const QDate& day);
    void unmarkAll(const QDate& day);
    void invertMarks(const QDate& day);

    // "Nieustalone": the heading and one line for each day and person without a unit, or the
    // line saying that every unit is known.
    QStringList undetermined();

    // Gives up the import lock; the staged rows stay for whoever reads or applies them next.
    void release();
    bool holdsStaging() const;

    // The message of a reading refused while another workstation holds its staging.
    static QString BusyText(const QDateTime& since);

private:
    void exec(const QString& sql);
    bool stage(const QStringList& lines, ImportRead& r, WorkProgress& progress);
    void writeRefused(ImportRead& r);

    Tdm& dm_;
    std::unique_ptr<WorkLock> lock_;
};

// The three lists of the import window, read-only, in a transaction of their own: the staged
// days, the units of a day with their marks, the event types of a unit with their counts.
class ImportLists {
public:
    explicit ImportLists(Tdm& dm);
    ~ImportLists();
    ImportLists(const ImportLists&) = delete;
    ImportLists& operator=(const ImportLists&) = delete;

    fb::Query& days() { return days_; }
    fb::Query& units() { return units_; }
    fb::Query& events() { return events_; }

    // The days again, on the day given when it is still there (else the first).
    void openDays(const QDate& keep = QDate());
    // The units of the current day, on the unit given when it is there (else the first), and
    // the event types of that unit.
    void openUnits(int keep = -1);
    // The event types of the current unit of the current day.
    void openEvents();
    void close();

    QDate currentDay() const;
    int currentUnit() const;
    bool isMarked(int row) const;
    int unitOf(int row) const;
    int numberOf(int row) const;
    // The units of the current day that are marked.
    std::vector<int> markedUnits();

private:
    Tdm& dm_;
    fb::Transaction tr_;
    fb::Query days_;
    fb::Query units_;
    fb::Query events_;
};

} // namespace kzm
