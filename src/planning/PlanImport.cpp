/*
 * Loads a semicolon-separated plan file into the staging table KZM_IMP and applies one day's
 * staged rows to KZM_DANE, unit by unit. read checks the file, takes the IMPORT work lock without
 * waiting and stages the lines in one transaction, refusing the bad ones and giving each line its
 * person's unit. apply first makes the day's plan rows through RunPlanProcedure, then merges the
 * chosen units' rows in a second transaction. The mark functions change the staged WYB flags, and
 * ImportLists keeps the window's day, unit and event queries open, each following the current row
 * of the one before.
 */
#include "planning/PlanImport.h"

#include "core/Literals.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Win1250.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "planning/PlanGeneration.h"
#include "planning/WorkLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace kzm {

namespace {

// The staging table's name column.
constexpr int nameWidth = 30;
// The event type that clears the day's event and meals and keeps only its payouts.
constexpr int clearingEvent = 162;

// Rows of values that go to the server as the derived table V of one statement, a batch of
// rows a round trip instead of a statement a row. The columns are named with their types
// ("N integer"); the statement is made from the derived table's text.
class RowBatch {
public:
    using Row = std::vector<fb::Value>;
    RowBatch(fb::Transaction& tr, QStringList columns,
             std::function<QString(const QString& rows)> statement)
        : tr_(tr), full_(tr), columns_(std::move(columns)), statement_(std::move(statement)) {}

    // Adds a row; a full batch goes at once.
    void add(Row row) {
        rows_.push_back(std::move(row));
        // A batch is sent as soon as it reaches size, so no more than size rows ever wait between
        // calls.
        if (static_cast<int>(rows_.size()) == size)
            flush();
    }
    // Sends the rows waiting; the rows the statements affected so far.
    long flush() {
        // With nothing waiting, the running total comes back unchanged, so a second flush is
        // harmless.
        if (rows_.empty())
            return affected_;
        const int n = static_cast<int>(rows_.size());
        // full_ holds the statement for a batch of exactly size rows and is reused for every later
        // full batch; a shorter batch needs a statement of its own shape, so it gets a new query.
        std::unique_ptr<fb::Query> rest;
        fb::Query* q = &full_;
        if (n < size) {
            rest = std::make_unique<fb::Query>(tr_);
            q = rest.get();
        }
        if (q->sql().isEmpty()) {
            q->setSql(statement_(Rows(n)));
            q->prepare();
        }
        // Parameters are numbered across the whole batch, row by row and then column by column:
        // with three columns, the second row's first value is parameter 3.
        int param = 0;
        for (const Row& row : rows_)
            for (const fb::Value& v : row)
                q->setParam(param++, v);
        q->execSql();
        // affected_ sums over all flushes, so the value the last flush returns counts every row
        // sent through this batch.
        affected_ += q->rowsAffected();
        rows_.clear();
        return affected_;
    }

    static constexpr int size = 100;

private:
    // Each column text is split at its first space into a name and a type, so "N integer" becomes
    // cast(? as integer) N and "DW numeric(6,2)" becomes cast(? as numeric(6,2)) DW. There is one
    // select from RDB$DATABASE per row, joined by union all and named V.
    QString Rows(int n) const {
        QStringList casts;
        for (const QString& c : columns_)
            casts << QStringLiteral("cast(? as %1) %2")
                         .arg(c.section(u' ', 1), c.section(u' ', 0, 0));
        const QString row = QStringLiteral("select ") + casts.join(QStringLiteral(", ")) +
                            QStringLiteral(" from RDB$DATABASE");
        QStringList rows;
        for (int i = 0; i < n; ++i)
            rows << row;
        return u'(' + rows.join(QStringLiteral(" union all ")) + QStringLiteral(") V");
    }

    fb::Transaction& tr_;
    fb::Query full_;
    QStringList columns_;
    std::function<QString(const QString&)> statement_;
    std::vector<Row> rows_;
    long affected_ = 0;
};

// Accepts only an optional minus followed by digits, with at most maxDigits digits besides the
// sign. With 9, "-123456789" passes and "1234567890" does not. value is written only after the
// pattern and the length check pass.
bool WholeNumber(const QString& text, int maxDigits, int* value) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(text).hasMatch() || text.size() > maxDigits + (text.startsWith(u'-') ? 1 : 0))
        return false;
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

QString DayText(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// ---- lines

QString RefusedLine::message() const {
    return QStringLiteral("Błędna linia %1: %2 (%3)").arg(number).arg(text, why);
}

QDate ImportDay(const QString& text) {
    const QString t = text.trimmed();
    // The text is trimmed and the two formats are tried in order; text matching neither gives a
    // null date, which ParseImportLine refuses.
    for (const char* format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

std::optional<ImportLine> ParseImportLine(const QString& line, QString* why) {
    const auto refuse = [why](const QString& text) -> std::optional<ImportLine> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    const QString sep = QStringLiteral(";");
    // The fields at positions 1, 2 and 3 are the operational number, the day and the event code;
    // no later field is read.
    const QString nr = FieldAt(line, 1, sep).trimmed();
    const QString day = FieldAt(line, 2, sep).trimmed();
    const QString event = FieldAt(line, 3, sep).trimmed();
    ImportLine l;
    // A negative operational number is refused here, while a negative event code passes and is
    // refused later if no event type has it.
    if (!WholeNumber(nr, 9, &l.nrOper) || l.nrOper < 0)
        return refuse(QStringLiteral("numer operacyjny nie jest liczbą całkowitą"));
    l.day = ImportDay(day);
    if (!l.day.isValid())
        return refuse(QStringLiteral("data nie ma postaci dd.mm.rrrr ani rrrr-mm-dd"));
    if (!WholeNumber(event, 9, &l.event))
        return refuse(QStringLiteral("kod zdarzenia nie jest liczbą całkowitą"));
    return l;
}

// Picks the first of the longer names that fits the 30-character name column. With 1234, the first
// form is 31 characters and the second exactly 30. With eight digits only the third fits, and
// longer numbers fall back to the short form.
QString UnknownUnitName(int nrOper) {
    const QString nr = QString::number(nrOper);
    for (const QString& name :
         {QStringLiteral("Nieustalona jednostka ( ") + nr + QStringLiteral(" ) "),
          QStringLiteral("Nieustalona jednostka ( ") + nr + QStringLiteral(" )"),
          QStringLiteral("Nieustalona jedn. ( ") + nr + QStringLiteral(" )")})
        if (name.size() <= nameWidth)
            return name;
    return QStringLiteral("Nieustalona ( ") + nr + QStringLiteral(" )");
}

QString WithoutUnitHeading(int persons) {
    return persons == 1
               ? QStringLiteral("Do poniższego kodu operacyjnego nie można przypisać numeru "
                                "jednostki")
               : QStringLiteral("Poniższym kodom operacyjnym nie można przypisać numeru "
                                "jednostki");
}

QStringList ImportRead::message() const {
    // A failed read gives only its error. Otherwise it gives the counts, at most listedRefusals
    // refused lines, the path of the file with all of them when one was written, and, after an
    // empty line, the numbers without a unit.
    if (!ok())
        return {error};
    QStringList lines;
    lines << QStringLiteral("Wczytano linii: %1, odrzucono: %2")
                 .arg(staged)
                 .arg(static_cast<int>(refused.size()));
    const int listed = std::min(static_cast<int>(refused.size()), PlanImport::listedRefusals);
    for (int i = 0; i < listed; ++i)
        lines << refused[static_cast<size_t>(i)].message();
    if (!refusedFile.isEmpty())
        lines << QStringLiteral("Wszystkie odrzucone linie zapisano w pliku ") + refusedFile;
    if (!withoutUnit.empty()) {
        lines << QString() << WithoutUnitHeading(static_cast<int>(withoutUnit.size()));
        for (int nr : withoutUnit)
            lines << QString::number(nr);
    }
    return lines;
}

// ---- the import

PlanImport::PlanImport(Tdm& dm)
    : dm_(dm), lock_(std::make_unique<WorkLock>(dm.IBBaza, QStringLiteral("IMPORT"))) {}

PlanImport::~PlanImport() = default;

void PlanImport::release() {
    lock_->release();
}

bool PlanImport::holdsStaging() const {
    // True while this object holds the IMPORT lock taken in read; read does not give it back,
    // release does.
    return lock_->held();
}

QString PlanImport::BusyText(const QDateTime& since) {
    QString text = QStringLiteral("Plik importuje teraz inne stanowisko");
    // since is when the other workstation took the lock; when it is invalid, the time is left out.
    if (since.isValid())
        text += QStringLiteral(" (wczytany ") + DayText(since.date()) + QStringLiteral(" o ") +
                since.time().toString(QStringLiteral("hh:mm")) + u')';
    return text + QStringLiteral(". Spróbuj ponownie, gdy skończy.");
}

// Runs one statement in a transaction of its own and commits it at once; an fb::Error is not
// caught here.
void PlanImport::exec(const QString& sql) {
    fb::Transaction tr(dm_.IBBaza);
    fb::TransactionGuard guard(tr);
    tr.executeImmediate(sql);
    guard.commit();
}

ImportRead PlanImport::read(const QString& fileName, WorkProgress& progress) {
    ImportRead r;
    r.fileName = fileName;
    QFile file(fileName);
    // A blank name, a folder and a file that cannot be opened all report Missing.
    if (fileName.trimmed().isEmpty() || !QFileInfo(fileName).isFile() ||
        !file.open(QIODevice::ReadOnly)) {
        r.status = ImportRead::Status::Missing;
        r.error = QStringLiteral("Nie ma pliku ") + fileName;
        return r;
    }
    const QStringList lines = TextLines(FromWin1250(file.readAll()));
    file.close();
    // A file with no lines is refused before the lock is touched.
    if (lines.isEmpty()) {
        r.status = ImportRead::Status::Empty;
        r.error = QStringLiteral("Plik ") + fileName + QStringLiteral(" jest pusty");
        return r;
    }
    try {
        // The lock is tried without waiting: while another workstation holds it, the result is
        // Busy at once, naming when it started.
        if (!lock_->tryTake()) {
            r.status = ImportRead::Status::Busy;
            r.error = BusyText(lock_->heldSince());
            return r;
        }
        if (!stage(lines, r, progress))
            return r;
    } catch (const fb::Error& e) {
        // Everything gathered before the error is dropped, since the staging transaction was not
        // committed; only the file name is kept.
        r = ImportRead{};
        r.fileName = fileName;
        r.status = ImportRead::Status::Failed;
        r.error = DbErrorMessage(e, QStringLiteral("Nie wczytano pliku ") + fileName +
                                        QStringLiteral(": ") + e.text());
        return r;
    }
    // Reached only after stage committed.
    writeRefused(r);
    return r;
}

bool PlanImport::stage(const QStringList& lines, ImportRead& r, WorkProgress& progress) {
    // Nothing is committed before guard.commit at the end, so the delete of the old rows, the
    // inserts and the unit fixes take effect together.
    fb::Transaction tr(dm_.IBBaza);
    fb::TransactionGuard guard(tr);

    // The event types, once for the whole file.
    std::set<int> events;
    {
        fb::Query q(tr);
        q.setSql(QStringLiteral("select ID from KZM_ZDARZ"));
        for (q.open(); !q.eof(); q.next())
            events.insert(q.field(0).asInteger());
        q.close();
    }

    // Empties the staging table of every earlier import; the IMPORT lock taken in read keeps other
    // workstations from staging at the same time.
    tr.executeImmediate(QStringLiteral("delete from KZM_IMP"));
    // The good lines go in batches, each with the person's unit on the day as the assignment
    // procedure finds it and the event type's values; the units' numbers and names follow for
    // all lines at once.
    RowBatch batch(
        tr, {QStringLiteral("N integer"), QStringLiteral("D date"), QStringLiteral("E integer")},
        [](const QString& rows) {
            // IDJEDN is the unit the assignment procedure gives for the person and day, or -1 when
            // it returns no row. NUMER starts at -1 and is filled by the merge below. The event
            // values come from the join on V.E, with nulls as 0.
            return QStringLiteral(
                       "insert into KZM_IMP (DATA, WYB, IDJEDN, NUMER, NR_OPER, "
                       "IDZDARZ, SN, OB, KO, WODA, STAWKA_DW, STAWKA_DW110) select "
                       "V.D, 0, coalesce((select p.IDJEDN from PKZM_PRZYDZIAL_1(V.N, "
                       "V.D) p), -1), -1, V.N, z.ID, coalesce(z.SN, 0), coalesce(z.OB, "
                       "0), coalesce(z.KO, 0), coalesce(z.WODA, 0), coalesce(z.STAWKA_DW, "
                       "0), coalesce(z.STAWKA_DW110, 0) from ") +
                   rows + QStringLiteral(" join KZM_ZDARZ z on z.ID = V.E");
        });
    // The first line is not read as data, so there is one data line fewer than lines. Progress is
    // reported every 256 lines.
    const int total = static_cast<int>(lines.size()) - 1;
    progress.progress(0, total);
    for (int i = 1; i < lines.size(); ++i) {
        const QString& text = lines[i];
        if (i % 256 == 0)
            progress.progress(i, total);
        if (text.trimmed().isEmpty())
            continue;
        QString why;
        const std::optional<ImportLine> line = ParseImportLine(text, &why);
        if (!line) {
            r.refused.push_back({i + 1, text, why});
            continue;
        }
        // A well-formed line whose code is not in KZM_ZDARZ is refused with that code, so the join
        // in the insert never drops a staged line.
        if (!events.count(line->event)) {
            r.refused.push_back(
                {i + 1, text, QStringLiteral("nie ma zdarzenia o kodzie %1").arg(line->event)});
            continue;
        }
        batch.add({line->nrOper, line->day, line->event});
        ++r.staged;
    }
    // Sends the last, partial batch; without this call up to 99 lines would never reach the table.
    batch.flush();
    progress.progress(total, total);

    // The units' numbers and names; a unit that is not in the units table is not known.
    tr.executeImmediate(QStringLiteral(
        "merge into KZM_IMP i using KZM_JEDNOSTKI j on j.ID = i.IDJEDN and i.IDJEDN > 0 "
        "when matched then update set NUMER = j.NUMER, NAZWA = j.NAZWA"));
    // An id that the assignment gave but KZM_JEDNOSTKI lacks becomes -1 like a missing one, so
    // later steps only test IDJEDN = -1 or IDJEDN > 0.
    tr.executeImmediate(QStringLiteral(
        "update KZM_IMP i set IDJEDN = -1, NUMER = -1 where i.IDJEDN <= 0 or not exists "
        "(select 1 from KZM_JEDNOSTKI j where j.ID = i.IDJEDN)"));

    // The persons without a unit, each under a name of his own, in the order of the lines
    // that have none.
    std::set<std::pair<int, QDate>> unknown;
    {
        fb::Query q(tr);
        q.setSql(QStringLiteral("select distinct NR_OPER, DATA from KZM_IMP where IDJEDN = -1"));
        for (q.open(); !q.eof(); q.next())
            unknown.insert({q.field(0).asInteger(), q.field(1).asDate()});
        q.close();
    }
    if (!unknown.empty()) {
        fb::Query name(tr);
        name.setSql(QStringLiteral(
            "update KZM_IMP set NAZWA = :nazwa where IDJEDN = -1 and NR_OPER = :nr"));
        std::set<int> told;
        // The file is walked again to keep its line order: a person is listed and named at his
        // first line whose day lacks a unit, and told stops a second listing. The update names all
        // of his unitless rows, on every day.
        for (int i = 1; i < lines.size(); ++i) {
            const std::optional<ImportLine> line = ParseImportLine(lines[i]);
            if (!line || !unknown.count({line->nrOper, line->day}) ||
                !told.insert(line->nrOper).second)
                continue;
            r.withoutUnit.push_back(line->nrOper);
            name.setParam(QStringLiteral("nazwa"), UnknownUnitName(line->nrOper));
            name.setParam(QStringLiteral("nr"), line->nrOper);
            name.execSql();
        }
        name.close();
    }
    guard.commit();
    return true;
}

void PlanImport::writeRefused(ImportRead& r) {
    // A file is written only when more lines were refused than the message lists. It holds all of
    // them, headed by the imported file's name, in Windows-1250 with CR LF line ends.
    if (static_cast<int>(r.refused.size()) <= listedRefusals)
        return;
    const QString folder =
        dm_.session().tmpDir.isEmpty() ? QDir::tempPath() + u'/' : dm_.session().tmpDir;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Import_bledy.txt"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes = ToWin1250(QStringLiteral("Plik ") + r.fileName) + "\r\n";
    for (const RefusedLine& l : r.refused)
        bytes += ToWin1250(l.message()) + "\r\n";
    // refusedFile is set only when every byte was written, so the message never points at a short
    // file.
    if (out.write(bytes) == bytes.size())
        r.refusedFile = QDir::toNativeSeparators(path);
}

ImportApplied PlanImport::apply(const QDate& day, const std::vector<int>& units,
                                WorkProgress& progress) {
    ImportApplied a;
    std::vector<int> chosen;
    for (int u : units)
        if (u > 0)
            chosen.push_back(u);
    // Ids of 0 or less, such as the -1 of unknown units, are dropped. No unit left or an invalid
    // day returns the default result without touching the database.
    if (chosen.empty() || !day.isValid())
        return a;

    // Every person gets a row of the day, once for all the units.
    {
        fb::Transaction tr(dm_.IBBaza);
        // Runs in its own transaction with refresh off, so every person lacking a row for the day
        // gets one before the merge, which only updates existing rows. That transaction is
        // finished before the import below starts.
        const PlanRunResult made = RunPlanProcedure(tr, {day, day}, false, progress);
        if (!made.ok) {
            a.ok = false;
            a.error = QStringLiteral("Nie utworzono planu dnia ") + DayText(day) +
                      QStringLiteral(": ") + made.error;
            return a;
        }
    }

    fb::Transaction tr(dm_.IBBaza);
    // Kept outside the try so the error message can name the unit being applied; -1 means none was
    // reached.
    int unit = -1;
    try {
        fb::TransactionGuard guard(tr);
        // The day's staged rows at once, unit by unit: the staging table has no index, so one
        // pass a day instead of one a unit.
        fb::Query staged(tr);
        staged.setSql(QStringLiteral(
            "select IDJEDN, NR_OPER, IDZDARZ, SN, OB, KO, WODA, STAWKA_DW, STAWKA_DW110, WYB "
            "from KZM_IMP where DATA = :data and IDJEDN > 0 order by IDJEDN"));
        staged.setParam(QStringLiteral("data"), day);
        // The rows of a unit go in batches, a person once: of a person listed twice on the
        // day one line holds, as when his lines were entered one after the other.
        const auto merge = [](const QString& rows) {
            return QStringLiteral("merge into KZM_DANE d using ") + rows +
                   QStringLiteral(
                       " on d.NR_OPER = V.N and d.DATA = V.D when matched then update set "
                       "IDZDARZ = V.Z, SN = V.SN, OB = V.OB, KO = V.KO, WODA = V.W, "
                       "STAWKA_DW = V.DW, RWODA = V.RW, RSTAWKA_DW = V.DW, "
                       "STAWKA_DW110 = V.DW110");
        };
        const QStringList columns{
            QStringLiteral("N integer"),       QStringLiteral("D date"),
            QStringLiteral("Z integer"),       QStringLiteral("SN integer"),
            QStringLiteral("OB integer"),      QStringLiteral("KO integer"),
            QStringLiteral("W integer"),       QStringLiteral("RW integer"),
            QStringLiteral("DW numeric(6,2)"), QStringLiteral("DW110 numeric(6,2)")};
        RowBatch batch(tr, columns, merge);
        std::map<int, RowBatch::Row> persons; // of the unit being read
        // Adds the current unit's persons to the batch and sends it, counting them into noPlanRow;
        // the rows the merges matched are taken off at the end.
        const auto flushUnit = [&] {
            for (auto& [nr, row] : persons)
                batch.add(std::move(row));
            a.noPlanRow += static_cast<int>(persons.size());
            persons.clear();
            batch.flush();
        };
        progress.step(QStringLiteral("Import dnia ") + DayText(day));
        const std::set<int> wanted(chosen.begin(), chosen.end());
        std::set<int> applied;
        bool marked = false;
        for (staged.open(); !staged.eof(); staged.next()) {
            // The mark test comes before the unit filter, so a marked row of any unit of the day,
            // applied or not, makes the day's marks be cleared at the end.
            marked = marked || staged.field(9).asInteger() != 0;
            const int rowUnit = staged.field(0).asInteger();
            if (!wanted.count(rowUnit))
                continue;
            // The rows come ordered by IDJEDN, so a change of id means the previous unit is
            // complete. The first call has an empty map and sends nothing.
            if (rowUnit != unit) {
                flushUnit();
                unit = rowUnit;
                applied.insert(unit);
                progress.progress(static_cast<int>(applied.size()),
                                  static_cast<int>(wanted.size()));
            }
            const int event = staged.field(2).asInteger();
            // With the clearing event, the event and meal fields become 0, while the water value
            // still goes to RWODA and both rates are kept.
            const bool clears = event == clearingEvent;
            const int woda = staged.field(6).asInteger();
            // Keyed by person, so a later line of the same person on the day replaces the earlier
            // one.
            persons[staged.field(1).asInteger()] = {staged.field(1).asInteger(),
                                                    day,
                                                    clears ? 0 : event,
                                                    clears ? 0 : staged.field(3).asInteger(),
                                                    clears ? 0 : staged.field(4).asInteger(),
                                                    clears ? 0 : staged.field(5).asInteger(),
                                                    clears ? 0 : woda,
                                                    woda,
                                                    staged.field(7).value(),
                                                    staged.field(8).value()};
        }
        flushUnit();
        staged.close();
        // The value returned is the number of rows all merges of the run matched; a person with no
        // KZM_DANE row for the day matches none. For example, 120 persons sent and 117 matched
        // leave noPlanRow at 3.
        a.rows = static_cast<int>(batch.flush());
        a.noPlanRow -= a.rows;
        a.units = static_cast<int>(applied.size());
        // Clears the marks of every unit of the day, not only of those applied.
        if (marked)
            tr.executeImmediate(QStringLiteral("update KZM_IMP set WYB = 0 where DATA = ") +
                                SqlDate(day));
        guard.commit();
    } catch (const fb::Error& e) {
        // Looks up the failing unit's number and name in a read of its own; if that read fails as
        // well, the id stays in the message.
        QString unitName = QString::number(unit);
        try {
            ReadRows(dm_,
                     QStringLiteral("select NUMER, NAZWA from KZM_JEDNOSTKI where ID = ") +
                         SqlInt(unit),
                     [&](fb::Query& q) {
                         unitName = q.field(0).asString() + u' ' + q.field(1).asString().trimmed();
                     });
        } catch (const fb::Error&) {
        }
        // Counts gathered before the error are dropped, since the guard did not commit.
        a = ImportApplied{};
        a.ok = false;
        a.error = DbErrorMessage(e, QStringLiteral("Nie zaimportowano dnia ") + DayText(day) +
                                        QStringLiteral(", jednostka ") + unitName +
                                        QStringLiteral(": ") + e.text());
    }
    return a;
}

// ---- lists and marks

std::vector<QDate> PlanImport::days() {
    std::vector<QDate> d;
    ReadRows(dm_, QStringLiteral("select distinct DATA from KZM_IMP order by 1"),
             [&](fb::Query& q) { d.push_back(q.field(0).asDate()); });
    return d;
}

std::vector<StagedUnit> PlanImport::units(const QDate& day) {
    std::vector<StagedUnit> u;
    ReadRows(dm_,
             QStringLiteral("select distinct WYB, IDJEDN, NUMER, NAZWA from KZM_IMP where DATA=") +
                 SqlDate(day) + QStringLiteral(" order by 3,1"),
             [&](fb::Query& q) {
                 u.push_back({q.field(1).asInteger(), q.field(2).asInteger(), q.field(3).asString(),
                              q.field(0).asInteger() == 1});
             });
    return u;
}

bool PlanImport::setMarked(const QDate& day, int unit, bool marked) {
    // Unknown units (-1) cannot be marked; otherwise the mark asked for is returned after exec
    // committed it.
    if (unit < 1)
        return false;
    exec(QStringLiteral("update KZM_IMP set WYB=") + SqlInt(marked ? 1 : 0) +
         QStringLiteral(" where DATA=") + SqlDate(day) + QStringLiteral(" and IDJEDN=") +
         SqlInt(unit));
    return marked;
}

void PlanImport::markAll(const QDate& day) {
    // Rows without a known unit stay unmarked.
    exec(QStringLiteral("update KZM_IMP set WYB=1 where IDJEDN>0 and DATA=") + SqlDate(day));
}

void PlanImport::unmarkAll(const QDate& day) {
    exec(QStringLiteral("update KZM_IMP set WYB=0 where DATA=") + SqlDate(day));
}

void PlanImport::invertMarks(const QDate& day) {
    // Rows of unknown units end at 0 whatever their mark was.
    exec(QStringLiteral("update KZM_IMP set WYB=case when WYB=1 or IDJEDN<1 then 0 else 1 end "
                        "where DATA=") +
         SqlDate(day));
}

QStringList PlanImport::undetermined() {
    QStringList lines;
    ReadRows(
        dm_,
        QStringLiteral("select distinct DATA, NR_OPER from KZM_IMP where IDJEDN=-1 order by 1,2"),
        [&](fb::Query& q) {
            lines << DayText(q.field(0).asDate()) + QStringLiteral("  ") + q.field(1).asString();
        });
    // With every unit known, a single line saying so replaces the list and its heading.
    if (lines.isEmpty())
        return {QStringLiteral("Wszystkie poddodziały są ustalone")};
    lines.prepend(QStringLiteral("Kody operacyjne bez ustalonych pododdziałów"));
    return lines;
}

// ---- the window's lists

ImportLists::ImportLists(Tdm& dm) : dm_(dm), tr_(dm.IBBaza), days_(tr_), units_(tr_), events_(tr_) {
    // One read-committed transaction that waits on locks serves all three queries, so reopening a
    // list shows what other transactions committed.
    tr_.setOptions({.readCommitted = true, .wait = true});
}

ImportLists::~ImportLists() {
    close();
}

void ImportLists::close() {
    // The queries close in dependency order, events first, before the transaction is rolled back;
    // the lists only read.
    events_.close();
    units_.close();
    days_.close();
    tr_.rollbackQuietly();
}

void ImportLists::openDays(const QDate& keep) {
    events_.close();
    units_.close();
    days_.close();
    days_.setSql(QStringLiteral("select distinct data from kzm_imp order by 1 "));
    days_.open();
    if (keep.isValid()) {
        // To return to the kept day, all rows are fetched and searched in order.
        days_.fetchAll();
        for (int row = 0; row < days_.fetchedRows(); ++row)
            if (days_.value(row, 0).toDate() == keep) {
                days_.moveTo(row);
                break;
            }
    }
    // Reopening the days always reopens the units and events, which follow the current day.
    openUnits();
}

void ImportLists::openUnits(int keep) {
    events_.close();
    units_.close();
    const QDate day = currentDay();
    if (!day.isValid()) {
        openEvents();
        return;
    }
    units_.setSql(
        QStringLiteral("select distinct wyb,IDJEDN,numer,nazwa from kzm_imp  where data=") +
        SqlDate(day) + QStringLiteral(" order by 3,1 "));
    units_.open();
    // -1 keeps nothing; any other id asks the cursor to move to the unit with that IDJEDN.
    if (keep != -1)
        units_.locate(QStringLiteral("IDJEDN"), keep);
    openEvents();
}

void ImportLists::openEvents() {
    events_.close();
    const QDate day = currentDay();
    // With no day, or with a closed or empty unit list, the event list stays closed.
    if (!day.isValid() || !units_.isOpen() || units_.isEmpty())
        return;
    events_.setSql(QStringLiteral("select idzdarz,skrot,count(*) as ile from kzm_imp i  left join "
                                  "kzm_zdarz z on z.id=idzdarz  where data=") +
                   SqlDate(day) + QStringLiteral(" and idjedn=") + SqlInt(currentUnit()) +
                   QStringLiteral(" group by 1,2"));
    events_.open();
}

QDate ImportLists::currentDay() const {
    if (!days_.isOpen() || days_.isEmpty())
        return {};
    return days_.field(0).asDate();
}

int ImportLists::currentUnit() const {
    if (!units_.isOpen() || units_.isEmpty())
        return -1;
    return units_.field(1).asInteger();
}

bool ImportLists::isMarked(int row) const {
    // Rows past those fetched count as not marked.
    return units_.isOpen() && row >= 0 && row < units_.fetchedRows() &&
           units_.value(row, 0).toInt() == 1;
}

int ImportLists::unitOf(int row) const {
    if (!units_.isOpen() || row < 0 || row >= units_.fetchedRows())
        return -1;
    return units_.value(row, 1).toInt();
}

int ImportLists::numberOf(int row) const {
    if (!units_.isOpen() || row < 0 || row >= units_.fetchedRows())
        return -1;
    return units_.value(row, 2).toInt();
}

std::vector<int> ImportLists::markedUnits() {
    std::vector<int> marked;
    if (!units_.isOpen())
        return marked;
    // All rows are fetched first, so marked units beyond the rows read so far are not missed.
    units_.fetchAll();
    for (int row = 0; row < units_.fetchedRows(); ++row)
        if (isMarked(row) && unitOf(row) > 0)
            marked.push_back(unitOf(row));
    return marked;
}

} // namespace kzm
