/*
 * Keeps the database structure in line with the script catalogue. It can create a new database by
 * running every catalogue script. A check adds whatever is missing: tables, columns, indexes,
 * generators, functions, triggers, procedures, grants and start data. Scripts are loaded into the
 * data module's shared ListaScr buffer and run from there, so each LoadScript or ClearListaScr
 * replaces what the step before left. RunScript runs the buffer chunk by chunk, each chunk in its
 * own committed transaction, and counts failures in failedChunks_. During TestBazy the steps are
 * reported to a WorkProgress; at other times say falls back to the data module's info text.
 */
#include "db/Schema.h"

#include "core/Files.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "core/Text.h"
#include "db/Exists.h"
#include "db/ScriptSplit.h"
#include "db/Tdm.h"
#include "fb/Error.h"
#include "schema/Catalogue.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace kzm {

namespace {

// Drops trailing whitespace only, so the leading indentation of a script line is kept.
QString trimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

} // namespace

bool IsLocalDatabase(const QString& path) {
    // A path containing a 127.0. address counts as local, and so does one whose parsed host is
    // empty.
    return path.contains(QLatin1String("127.0.")) || fb::DatabasePath::parse(path).host.isEmpty();
}

bool DatabaseExists(const Session& s) {
    const fb::DatabasePath path = fb::DatabasePath::parse(s.dbPath);
    // With a local server only the file's presence is checked. Otherwise a test connection with
    // the session's credentials decides, and any Firebird error, not only a missing database,
    // counts as absent.
    if (s.localServer)
        return QFileInfo::exists(path.file);
    try {
        fb::Database probe;
        probe.connect({s.dbPath, s.user, s.password});
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

// Makes sure the backup folder exists, then copies the file under its base name plus a timestamp
// and its original suffix: Baza.GDB becomes Baza_yyyyMMdd_hhmmss.GDB. An empty result means the
// folder could not be made or QFile::copy failed, which it also does when that name already
// exists.
QString KeepDatabaseCopy(const QString& file, const QString& backupDir, const QDateTime& at) {
    const QFileInfo source(file);
    if (!ForceDir(backupDir))
        return QString();
    QString copy = backupDir;
    if (!copy.endsWith('/'))
        copy += '/';
    copy += source.completeBaseName() + '_' + at.toString(QStringLiteral("yyyyMMdd_hhmmss"));
    if (!source.suffix().isEmpty())
        copy += '.' + source.suffix();
    return QFile::copy(file, copy) ? copy : QString();
}

Schema::Schema(Tdm& dm) : dm_(dm) {}

// Maps the result of WymianaProc: 1 means replaced, 2 means added, and anything else (0 after a
// failed run) means an error.
QString Schema::TestProcText(int result) {
    switch (result) {
    case 1:
        return QStringLiteral("Wymiana");
    case 2:
        return QStringLiteral("Dopisanie");
    default:
        return QStringLiteral("Błąd przy testowaniu");
    }
}

void Schema::LoadScript(const QString& name) {
    dm_.ListaScr = schema::Script(name);
}

// Runs ListaScr, not a script looked up by name; name only labels the log messages. An empty
// buffer counts as success. Each chunk starts after a rollback of whatever was left open on the
// shared transaction and is committed on its own, so a failing chunk keeps the earlier chunks and
// the later ones still run.
bool Schema::RunScript(const QString& name, bool silent) {
    Session& s = dm_.session();
    if (dm_.ListaScr.isEmpty())
        return true;
    bool ok = true;
    for (const ScriptChunk& chunk : SplitChunks(dm_.ListaScr)) {
        // An empty chunk ends the whole run at once with false: the chunks after it do not run and
        // it is not counted in failedChunks_.
        if (chunk.lines.isEmpty()) {
            s.WriteHist(QStringLiteral("Pusty skrypt ") + name);
            return false;
        }
        try {
            dm_.IBTrans.rollback();
            fb::TransactionGuard guard(dm_.IBTrans);
            for (const QString& stmt : SplitStatements(chunk.lines.join('\n')))
                dm_.IBTrans.executeImmediate(stmt);
            guard.commit();
        } catch (const fb::Error& e) {
            const QString msg =
                DbErrorMessage(e, chunk.firstLine() + QStringLiteral("\r\n") + name +
                                      QStringLiteral("\r\n") + CrLf(e.text()));
            s.WriteHist(msg);
            // The message is always logged; silent only keeps it from the user.
            if (!silent)
                s.ShowMessage(msg);
            ok = false;
            ++failedChunks_;
        }
    }
    return ok;
}

// Turns a creating first line into an altering one so that an existing object is replaced in
// place. A trigger, known by its T_ prefix, gets just ALTER TRIGGER and its name, and the rest of
// the line is dropped. Any other line without an upper-case ALTER has its first CREATE, in any
// case, replaced: "create procedure PKZM_X (" becomes "ALTER procedure PKZM_X (".
QString RefreshFirstLine(const QString& name, const QString& firstLine) {
    if (name.startsWith(QLatin1String("T_")))
        return QStringLiteral("ALTER TRIGGER ") + name;
    QString line = firstLine;
    if (!line.contains(QLatin1String("ALTER"))) {
        const qsizetype at = line.indexOf(QLatin1String("CREATE"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            line.replace(at, 6, QStringLiteral("ALTER"));
    }
    return line;
}

// The result is 2 when the object was created, 1 when JestFunTrig found it and the first line was
// turned into ALTER, and 0 when the run failed. An empty script still gives 2, since RunScript
// returns true on an empty buffer.
int Schema::WymianaProc(const QString& name) {
    LoadScript(name);
    int result = 2;
    if (!dm_.ListaScr.isEmpty() && JestFunTrig(dm_, name)) {
        dm_.ListaScr.first() = RefreshFirstLine(name, dm_.ListaScr.first());
        result = 1;
    }
    if (!RunScript(QString(), false))
        result = 0;
    return result;
}

// Returns 1 when the table already exists, 255 when its C_ script failed and 0 when the table was
// created. The C_<table>_IDX script then runs, and its outcome does not change the result.
int Schema::DopiszTabele(const QString& table) {
    if (JestTabela(dm_, table))
        return 1;
    LoadScript(QStringLiteral("C_") + table);
    if (!RunScript(QString(), false))
        return 255;
    LoadScript(QStringLiteral("C_") + table + QStringLiteral("_IDX"));
    RunScript(QString(), false);
    return 0;
}

// Adds the columns a table's script declares but the database lacks. The table comes from
// ScrNazwaTabeli, or else from a C_ name without _IDX. Nothing happens for a table that does not
// exist yet; DopiszTabele creates those whole.
void Schema::DopiszPola(const QString& scriptName) {
    dm_.ClearListaScr();
    QString table = ScrNazwaTabeli(scriptName);
    if (table.isEmpty() && scriptName.startsWith(QLatin1String("C_")) &&
        !scriptName.contains(QLatin1String("_IDX")))
        table = scriptName.mid(2);
    if (table.isEmpty() || !JestTabela(dm_, table))
        return;

    const QStringList script = schema::Script(scriptName);
    const QStringList have = ListaPol(dm_, table);
    QStringList adds;
    for (qsizetype i = 1; i < script.size(); ++i) {
        if (i > 1) {
            const QString upper = script[i].toUpper();
            if (upper.contains(QLatin1String("PRIMARY KEY")) || upper.contains(';'))
                break;
        }
        // The column name is the first space-separated token, compared in upper case with the
        // table's existing columns.
        const QString column = Token(script[i].trimmed(), 1, ' ').toUpper();
        if (!column.isEmpty() && !have.contains(column))
            adds << QStringLiteral("ADD ") + script[i];
    }
    if (adds.isEmpty())
        return;
    // Columns in the script are separated by commas, so the last added one loses its trailing
    // comma: "X INTEGER," becomes "ADD X INTEGER".
    QString& last = adds.last();
    last = trimRight(last);
    if (last.endsWith(','))
        last.chop(1);
    dm_.ListaScr << QStringLiteral("ALTER TABLE ") + table << adds << QStringLiteral(";");
    RunScript(QStringLiteral("zmiana struktury ") + table, false);
}

// Queues each index line whose index is missing; with recreate, an existing index is dropped and
// queued again. The index name is token 3, or token 4 when the line has DESC, which adds a word
// before the name. The queue always runs through the data module's RunScr at the end.
void Schema::DopiszIndeksy(const QString& scriptName, bool recreate) {
    dm_.ClearListaScr();
    const QStringList script = schema::Script(scriptName);
    QString lastName;
    for (const QString& line : script) {
        if (line.trimmed().isEmpty())
            continue;
        const QString index =
            Token(line.trimmed(), line.contains(QLatin1String("DESC")) ? 4 : 3, ' ');
        if (!JestIndeks(dm_, QString(), index)) {
            dm_.ListaScr << line;
        } else if (recreate) {
            dm_.ListaScr << QStringLiteral("drop index ") + index << line;
        }
        lastName = index;
    }
    // lastName is the script's last index whether or not that index was queued, so the label names
    // the script rather than the work done.
    if (!dm_.ListaScr.isEmpty())
        say(lastName + QStringLiteral(" indeksowanie"));
    dm_.RunScr(QString(), false);
}

// Only mode 1 does anything. connectionStatus records how far it got: setupFailed until the old
// database is gone, oldRemoved until CREATE DATABASE succeeds, then connected. A local file is
// deleted. On a server the old database is dropped through a connection, and an I/O error while
// connecting is taken to mean no database is there.
void Schema::ZakladanieBazy(int mode, const std::function<void(const QString&)>& label) {
    if (mode != 1)
        return;
    Session& s = dm_.session();
    s.connectionStatus = Status::setupFailed;
    s.WriteHist(QStringLiteral("Zakładanie bazy ") + s.dbPath);
    dm_.IBBaza.disconnect();

    const fb::DatabasePath path = fb::DatabasePath::parse(s.dbPath);
    try {
        if (s.localServer) {
            if (QFile::exists(path.file) && !QFile::remove(path.file))
                throw fb::Error(0, QStringLiteral("Nie można usunąć pliku ") + path.file);
            // The folder of a new installation's database may not be there yet.
            ForceDir(QFileInfo(path.file).absolutePath());
        } else {
            try {
                dm_.IBBaza.connect({s.dbPath, s.user, s.password});
            } catch (const fb::Error& e) {
                // Nothing to remove where no database is.
                if (e.code() != fb::isc::io_error)
                    throw;
            }
            if (dm_.IBBaza.connected())
                dm_.IBBaza.dropDatabase();
        }
    } catch (const std::exception&) {
        dm_.IBBaza.disconnect();
        const QString msg = QStringLiteral("Nieudana operacja usunięcia bazy");
        s.WriteHist(msg);
        s.ShowMessage(msg);
        return;
    }

    s.connectionStatus = Status::oldRemoved;
    try {
        // Path, name and password are literals: an apostrophe in them is doubled.
        const auto literal = [](QString text) {
            return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'');
        };
        fb::Database::createDatabase(
            QStringLiteral("CREATE DATABASE ") + literal(path.connectionString()) +
            QStringLiteral(" USER ") + literal(s.user) + QStringLiteral(" PASSWORD ") +
            literal(s.password) + QStringLiteral(" DEFAULT CHARACTER SET WIN1250"));
        s.connectionStatus = Status::connected;
    } catch (const fb::Error& e) {
        const QString msg = DbErrorMessage(
            e, QStringLiteral("Nieudana operacja założenia bazy \r\n") + CrLf(e.text()));
        s.WriteHist(msg);
        s.ShowMessage(msg);
        return;
    }

    // The new database is then opened through the data module; unless that leaves the status at
    // connected, no script runs.
    dm_.BazaConnect();
    if (s.connectionStatus != Status::connected)
        return;
    // Every catalogue script runs silently: failures are only logged and counted, so one bad
    // script does not stop the rest.
    for (const QString& name : schema::Catalogue()) {
        if (label)
            label(name);
        s.Repaint();
        LoadScript(name);
        RunScript(QString(), true);
    }
    if (label)
        label(QStringLiteral("Dane startowe"));
    // A failed start data run counts as one more failed chunk.
    if (!DaneStartowe(true))
        ++failedChunks_;
    // CreateBaza is cleared only when the database ended up connected, so a failed setup is tried
    // again at the next login.
    if (s.connectionStatus == Status::connected)
        s.ini.writeInteger(QStringLiteral("Main"), QStringLiteral("CreateBaza"), 0);
}

// Reports seven parts through at: 0 after the initial tests, 1 after the structures, 2 to 5 during
// the server-object steps, and 6 and 7 after the start data. Generators, UDFs, triggers,
// procedures and grants are checked only with a local server or as SYSDBA; otherwise the count
// jumps from 1 to 6.
void Schema::TestBazy(WorkProgress& progress, bool recreateIndexes) {
    Session& s = dm_.session();
    // The steps, down to each table and procedure, go to the one who runs the check.
    progress_ = &progress;
    // Clears progress_ on every way out, exceptions included, so say later falls back to the info
    // text and never reaches a progress object that is gone.
    struct Done {
        WorkProgress*& progress;
        ~Done() { progress = nullptr; }
    } done{progress_};
    constexpr int parts = 7;
    const auto at = [&progress](int position) { progress.progress(position, parts); };

    say(QStringLiteral("Testy początkowe"));
    {
        BusyCursor busy(s);
        InneTestyBefore();
    }
    at(0);

    say(QStringLiteral("Struktury "));
    {
        BusyCursor busy(s);
        TestStru(recreateIndexes);
    }
    at(1);

    if (s.localServer || s.user == QLatin1String("SYSDBA")) {
        const struct {
            const char* info;
            void (Schema::*step)();
        } steps[] = {
            {"Generatory ", &Schema::TestGen},     {"UDF ", &Schema::TestUdf},
            {"Triggery ", &Schema::TestTrig},      {"Procedury ", &Schema::TestProc},
            {"Uprawnienia ", &Schema::TestGranty},
        };
        int position = 2;
        for (const auto& step : steps) {
            say(QString::fromUtf8(step.info));
            BusyCursor busy(s);
            (this->*step.step)();
            // There are five steps but only positions 2 to 5; the grants step reports nothing and
            // leaves its part to at(6).
            if (position <= 5)
                at(position++);
        }
    }

    say(QStringLiteral("Dane startowe"));
    {
        BusyCursor busy(s);
        DaneStartowe(false);
    }
    at(6);
    at(7);
    say(QStringLiteral("Testy końcowe"));
    InneTestyAfter();
    // Called when set, after the start data may have added global parameters.
    if (reloadParams)
        reloadParams();
    QThread::msleep(50);
}

// During TestBazy, steps go to the progress object; otherwise they go to the data module's info
// text.
void Schema::say(const QString& text) {
    if (progress_)
        progress_->step(text);
    else
        dm_.SayInf(text);
}

// Only C_ scripts count, and each first gets its missing columns. An _IDX script then gets its
// indexes. Any other script's table is created when missing, with a log line only when
// DopiszTabele returns 0, meaning the table was actually added.
void Schema::TestStru(bool recreateIndexes) {
    for (const QString& name : schema::Catalogue()) {
        if (!name.startsWith(QLatin1String("C_")))
            continue;
        DopiszPola(name);
        if (name.contains(QLatin1String("_IDX"))) {
            DopiszIndeksy(name, recreateIndexes);
            continue;
        }
        const QString table = name.mid(2);
        say(QStringLiteral("Tabela ") + table);
        if (DopiszTabele(table) == 0)
            dm_.session().WriteHist(QStringLiteral("Dopisana tabela ") + table);
    }
}

// Creates only the G_ generators the database lacks; existing ones keep their values.
void Schema::TestGen() {
    for (const QString& name : schema::Catalogue()) {
        if (!name.startsWith(QLatin1String("G_")) || JestGenerator(dm_, name))
            continue;
        LoadScript(name);
        if (RunScript(QString(), false))
            dm_.session().WriteHist(QStringLiteral("Stworzony generator ") + name);
    }
}

// Each UDFS line declares one function, named by its fourth token. Missing ones run in the SQLA
// batch with a trailing # and then a trailing ; cut off, so a line ending in ";#" loses both.
void Schema::TestUdf() {
    const QStringList lines = schema::Script(QStringLiteral("UDFS"));
    if (lines.isEmpty())
        return;
    dm_.StartSQLA();
    for (QString line : lines) {
        if (JestFunkcja(dm_, Token(line.trimmed(), 4, ' ')))
            continue;
        line = line.trimmed();
        if (line.endsWith('#'))
            line.chop(1);
        if (line.endsWith(';'))
            line.chop(1);
        dm_.RunSQLA(line);
    }
    dm_.EndSQLA();
}

void Schema::TestTrig() {
    for (const QString& name : schema::Catalogue()) {
        if (!name.startsWith(QLatin1String("T_")) || JestTrigger(dm_, name))
            continue;
        LoadScript(name);
        if (RunScript(QString(), false))
            dm_.session().WriteHist(QStringLiteral("Stworzony trigger ") + name);
    }
}

// T_ triggers and PKZM_ procedures both go through WymianaProc, so each one is rerun every time,
// altered in place when it exists, and each outcome is logged.
void Schema::TestProc() {
    for (const QString& name : schema::Catalogue()) {
        if (!name.startsWith(QLatin1String("T_")) && !name.startsWith(QLatin1String("PKZM_")))
            continue;
        say(QStringLiteral("Procedura ") + name);
        const int result = WymianaProc(name);
        dm_.session().WriteHist(TestProcText(result) + ' ' + name);
    }
}

// Starts from the GRANTY script, then adds an execute grant to PUBLIC for every PKZM_ procedure
// and a grant to the role for every table a catalogue script names.
void Schema::TestGranty() {
    dm_.ClearListaScr();
    LoadScript(QStringLiteral("GRANTY"));
    for (const QString& name : schema::Catalogue()) {
        if (name.startsWith(QLatin1String("PKZM_"))) {
            dm_.ListaScr << QStringLiteral("GRANT EXECUTE ON PROCEDURE ") + name +
                                QStringLiteral("    TO PUBLIC;#");
        } else {
            const QString table = ScrNazwaTabeli(name);
            if (!table.isEmpty())
                dm_.ListaScr << QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO ") +
                                    Tdm::roleName + QStringLiteral(" WITH GRANT OPTION;#");
        }
    }
    // The yearly tables of the current year and the four years before it get grants to ADMIN_KZM,
    // but only those that exist.
    const int year = QDate::currentDate().year();
    for (int y = year; y > year - 5; --y)
        for (const char* prefix : {"MAGA", "KAMA", "KARTAS"}) {
            const QString table = QString::fromLatin1(prefix) + QString::number(y);
            if (JestTabela(dm_, table))
                dm_.ListaScr << QStringLiteral("GRANT ALL ON ") + table +
                                    QStringLiteral(" TO ADMIN_KZM WITH GRANT OPTION;#");
        }
    dm_.RunScr(QStringLiteral("Tdm.TestGranty"), false);
}

// Brings older databases up to what the later steps expect. The two places and three damage codes
// are seeded only when their tables are newly made, one column is added, outdated objects are
// dropped in a batch, and the rate key 993 is moved to 40.
void Schema::InneTestyBefore() {
    say(QStringLiteral("Testy początkowe 1"));
    if (!JestTabela(dm_, QStringLiteral("KZM_MIEJSCA"))) {
        DopiszTabele(QStringLiteral("KZM_MIEJSCA"));
        dm_.RunSQL(QStringLiteral("insert into KZM_MIEJSCA (id,miejsce) values (0,") +
                   SqlStr(QStringLiteral("Warszawa")) + ')');
        dm_.RunSQL(QStringLiteral("insert into KZM_MIEJSCA (id,miejsce) values (1,") +
                   SqlStr(QStringLiteral("Gdańsk")) + ')');
    }

    say(QStringLiteral("Testy początkowe 2"));
    if (!JestTabela(dm_, QStringLiteral("KZM_SZKODY_2"))) {
        DopiszTabele(QStringLiteral("KZM_SZKODY_2"));
        for (const auto& [id, code] : {std::pair{1, "S1"}, {2, "S2"}, {5, "S5"}})
            dm_.RunSQL(
                QStringLiteral("insert into KZM_SZKODY_2 (ID,SKROT,WODA,STAWKA_DW) values (") +
                QString::number(id) + ',' + SqlStr(QString::fromLatin1(code)) +
                QStringLiteral(",0,0)"));
    }

    say(QStringLiteral("Testy początkowe 3"));
    if (!JestPole(dm_, QStringLiteral("KZM_DANE"), QStringLiteral("MIEJSCE")))
        dm_.RunSQL(QStringLiteral("ALTER TABLE KZM_DANE ADD MIEJSCE INTEGER"));

    say(QStringLiteral("Testy początkowe 4"));
    dm_.StartSQLA();

    say(QStringLiteral("Testy początkowe 5"));
    // The RP04 objects are removed when the KZM_RP04 index exists or a KZM_RP04.dat file is in the
    // current working folder; each drop happens only for an object that is there.
    if (JestIndeks(dm_, QStringLiteral("KZM_RP04"), QStringLiteral("KZM_RP04")) ||
        QFile::exists(QStringLiteral("KZM_RP04.dat"))) {
        if (JestProcedura(dm_, QStringLiteral("PKZM_RP04_2")))
            dm_.RunSQLA(QStringLiteral("drop procedure PKZM_RP04_2"));
        if (JestProcedura(dm_, QStringLiteral("PKZM_RP04P_2")))
            dm_.RunSQLA(QStringLiteral("drop procedure PKZM_RP04P_2"));
        if (JestTabela(dm_, QStringLiteral("KZM_RP04")))
            dm_.RunSQLA(QStringLiteral("drop table KZM_RP04"));
    }
    if (JestProcedura(dm_, QStringLiteral("PKZM_OPEN_ANALIZA")))
        dm_.RunSQLA(QStringLiteral("drop procedure PKZM_OPEN_ANALIZA"));
    if (JestProcedura(dm_, QStringLiteral("PKZM_NOWY_DZIEN")))
        dm_.RunSQLA(QStringLiteral("drop procedure PKZM_NOWY_DZIEN"));
    if (!JestPole(dm_, QStringLiteral("KZM_ZDARZ"), QStringLiteral("STAWKA_DW110")))
        dm_.RunSQLA(QStringLiteral("ALTER TABLE KZM_ZDARZ ADD STAWKA_DW110 NUMERIC(6,2)"));
    // The batch is committed before the single statements below, which share its channel
    // and would otherwise undo it.
    const bool batchDone = dm_.EndSQLA();

    if (!JestTabela(dm_, QStringLiteral("KZM_STAWKI")))
        DopiszTabele(QStringLiteral("KZM_STAWKI"));
    // A rate stored under 993 is renumbered to 40, and price lists that refer to 993 follow it; 40
    // is then inserted only when still missing.
    if (dm_.Jest(QStringLiteral(" select id from kzm_stawki where id=993")))
        dm_.RunSQL(QStringLiteral("update kzm_stawki set id=40 where id=993"));
    if (JestTabela(dm_, QStringLiteral("KZM_CENNIK")) &&
        dm_.Jest(QStringLiteral(" select idtr from kzm_cennik where idtr=993")))
        dm_.RunSQL(QStringLiteral("update kzm_cennik set idtr=40 where idtr=993"));
    if (!dm_.Jest(QStringLiteral(" select id from kzm_stawki where id=40")))
        dm_.RunSQL(QStringLiteral("insert into kzm_stawki (id,kod,nazwa) values (40,") +
                   SqlStr(QStringLiteral("110"), false) + SqlStr(QStringLiteral("DOPŁATA")) + ')');

    say(QStringLiteral("Testy początkowe 8"));
    // A failed batch leaves KZM_OSOBY and the IDOSOBA columns as they are.
    if (batchDone) {
        if (JestTabela(dm_, QStringLiteral("KZM_OSOBY")))
            dm_.RunSQL(QStringLiteral("drop table KZM_OSOBY"));
        for (const char* table : {"KZM_RWODA", "KZM_RZLWODA"})
            if (JestPole(dm_, QString::fromLatin1(table), QStringLiteral("IDOSOBA")))
                dm_.RunSQL(QStringLiteral("ALTER TABLE ") + QString::fromLatin1(table) +
                           QStringLiteral(" ALTER IDOSOBA TO NR_OPER"));
    }
}

namespace {

// "insert ... select ... where not exists": the row goes in only when `key` finds none.
QString insertWhenMissing(const QString& table, const QString& columns, const QString& values,
                          const QString& key) {
    // insertWhenMissing("T", "ID,N", "5,'a'", "id=5") gives an insert of 5,'a' into T selected
    // from rdb$database where no row of T has id=5. rdb$database has one row, so at most one row
    // goes in, and a second run adds nothing.
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns +
           QStringLiteral(") select ") + values +
           QStringLiteral(" from rdb$database where not exists (select 1 from ") + table +
           QStringLiteral(" where ") + key + QStringLiteral(")");
}

QString byId(int id) {
    return QStringLiteral("id=") + QString::number(id);
}

// A global parameter with its value in `column` (a literal of that column's type).
QString globalParameter(const char* name, const char* column, const QString& value) {
    // The name's literal serves both as a value and in the key, so each global PR_KZM parameter is
    // added once and an existing value is never overwritten.
    const QString n = SqlStr(QString::fromLatin1(name));
    return insertWhenMissing(
        QStringLiteral("PARAMETRY"),
        QStringLiteral("LOKALIZACJA,SEKCJA,NAZWA,") + QLatin1StringView(column),
        QStringLiteral("'GLOBAL','PR_KZM',") + n + ',' + value,
        QStringLiteral("LOKALIZACJA='GLOBAL' and SEKCJA='PR_KZM' and NAZWA=") + n);
}

QString integerParameter(const char* name, int value) {
    return globalParameter(name, "PINTEGER", QString::number(value));
}

QString timeParameter(const char* name, const char* time) {
    // timeParameter("OBIAD_OD", "11:00") stores cast('11:00' as time) in PTIME.
    return globalParameter(name, "PTIME",
                           QStringLiteral("cast('") + QLatin1StringView(time) +
                               QStringLiteral("' as time)"));
}

} // namespace

namespace {
// Keys of the shared generator begin above the fixed keys of the rates.
constexpr int firstGeneratedKey = 1000;
} // namespace

// Queues all the start data into ListaScr and runs it through RunScr as one script. Every insert
// is guarded, so a run during each check only fills gaps. The water row uses the key 1=1, so it
// goes only into a KZM_NAPOJE table that is empty.
bool Schema::DaneStartowe(bool silent) {
    dm_.ClearListaScr();
    QStringList& sql = dm_.ListaScr;
    // Keys of G_ID_KZM start at 0 in a new database, and 0 means "none" where they are
    // referred to (an event type 0 would count every plan row without one). Price lists keep
    // rates and drinks apart only by key (IDTR), and the rates have the fixed keys 20 to 992:
    // generated keys begin above them, so that no drink takes a rate's prices.
    if (JestGenerator(dm_, QStringLiteral("G_ID_KZM")) &&
        dm_.ReadInteger(QStringLiteral("ID"),
                        QStringLiteral("select gen_id(G_ID_KZM,0) as id from rdb$database"),
                        0) < firstGeneratedKey)
        sql << QStringLiteral("SET GENERATOR G_ID_KZM TO ") + QString::number(firstGeneratedKey);

    // The id serves both as the first value and as the key: an id of 2 for KZM_GRW is inserted
    // only when no row has id=2.
    const auto named = [&](const char* table, const char* columns, int id, const QString& rest) {
        sql << insertWhenMissing(QString::fromLatin1(table), QString::fromLatin1(columns),
                                 QString::number(id) + ',' + rest, byId(id));
    };
    named("KZM_MIEJSCA", "ID,MIEJSCE", 0, SqlStr(QStringLiteral("Warszawa")));
    named("KZM_MIEJSCA", "ID,MIEJSCE", 1, SqlStr(QStringLiteral("Gdańsk")));
    for (const auto& [id, code] : {std::pair{1, "S1"}, {2, "S2"}, {5, "S5"}})
        named("KZM_SZKODY_2", "ID,SKROT,WODA,STAWKA_DW", id,
              SqlStr(QString::fromLatin1(code)) + QStringLiteral(",0,0"));

    const struct {
        int id;
        const char* kod;
        const char* nazwa;
    } rates[] = {
        {20, "020", "STAWKA 020"},     {30, "030", "STAWKA 030"},     {40, "110", "DOPŁATA"},
        {990, "WODA166", "WODA 166%"}, {991, "WODA160", "WODA 160%"}, {992, "OBIAD", "OBIAD"},
    };
    for (const auto& r : rates)
        named("KZM_STAWKI", "ID,KOD,NAZWA", r.id,
              SqlStr(QString::fromUtf8(r.kod), false) + SqlStr(QString::fromUtf8(r.nazwa)));

    const char* groups[] = {"Z KUCHNI", "POZA KUCHNIĄ", "RÓWNOWAŻNIK", "INNE"};
    // The groups are numbered from 1, so id 1 takes groups[0].
    for (int id = 1; id <= 4; ++id)
        named("KZM_GRW", "ID,NAZWA", id, SqlStr(QString::fromUtf8(groups[id - 1])));

    // The drinks settlement needs the water; a table that already holds drinks keeps its set,
    // since the first drinks by key head the columns of the printed settlement.
    sql << insertWhenMissing(
        QStringLiteral("KZM_NAPOJE"), QStringLiteral("ID,KOD,NAZWA,POJEMNOSC,ROZLPC,WODA"),
        QStringLiteral("-1,") + SqlStr(QStringLiteral("WODA"), false) +
            SqlStr(QStringLiteral("WODA MINERALNA"), false) + QStringLiteral("1.50,1,1"),
        QStringLiteral("1=1"));

    for (const auto& [name, value] : {std::pair{"SYGNAL_WYD", 0},
                                      {"SYGNAL_BLOK", 1},
                                      {"NR_INSTALACJI", 0},
                                      {"CLEARTIMEOUT", 10000},
                                      {"LOADTIMEOUT", 50},
                                      {"MAXKODKARTY", 1000},
                                      {"COMP", 1},
                                      {"CPAKT", 0},
                                      {"WDNBZKMNKT", 0},
                                      {"BLKWDNBZKMNKT", 0},
                                      {"MAXKODOPER", 5000},
                                      {"IDSTAWKA020", 20},
                                      {"IDSTAWKA030", 30},
                                      {"IDSTAWKA110", 40},
                                      {"IDWODA166", 990},
                                      {"IDWODA160", 991},
                                      {"IDOBIAD", 992}})
        sql << integerParameter(name, value);
    sql << globalParameter("PROCENTRZLWODY", "PFLOAT", QStringLiteral("30"));
    sql << timeParameter("OBIAD_OD", "11:00") << timeParameter("OBIAD_DO", "15:00");

    return dm_.RunScr(QStringLiteral("Dane startowe"), silent);
}

// Runs after the check: adds the SŁNBW event type when it is missing, creates KZM_IMP and KZM_W11
// when absent, and, where KZM_HIST exists with its id trigger, adds the TD column if needed and
// calls WriteHistDB with Start.
void Schema::InneTestyAfter() {
    Session& s = dm_.session();
    BusyCursor busy(s);
    if (JestTabela(dm_, QStringLiteral("KZM_ZDARZ")) &&
        !dm_.Jest(QStringLiteral("select id from kzm_zdarz where skrot=") +
                  SqlStr(QStringLiteral("SŁNBW"))))
        dm_.RunSQL(QStringLiteral("insert into kzm_zdarz "
                                  "(GRW,ID,KO,LPW,NAZWA,OB,SKROT,SN,STAWKA_DW,STAWKA_DW110,WODA)"
                                  "  values (3,-1,0,20,") +
                   SqlStr(QStringLiteral("SŁ. NIEETATOWA BEZ WYŻYWIENIA"), false) +
                   QStringLiteral("0,") + SqlStr(QStringLiteral("SŁNBW"), false) +
                   QStringLiteral("0,200,0,1)"));
    if (!JestTabela(dm_, QStringLiteral("KZM_IMP")))
        DopiszTabele(QStringLiteral("KZM_IMP"));
    if (!JestTabela(dm_, QStringLiteral("KZM_W11")))
        DopiszTabele(QStringLiteral("KZM_W11"));
    if (JestTabela(dm_, QStringLiteral("KZM_HIST")) &&
        JestTrigger(dm_, QStringLiteral("T_KZM_HIST_ID"))) {
        if (!JestPole(dm_, QStringLiteral("KZM_HIST"), QStringLiteral("TD")))
            dm_.RunSQL(QStringLiteral("ALTER TABLE KZM_HIST ADD TD VARCHAR(50)"));
        s.WriteHistDB(QStringLiteral("Start"), QString());
    }
}

} // namespace kzm
