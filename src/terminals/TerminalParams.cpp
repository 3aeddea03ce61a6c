/*
 * Builds the SQL for the terminal definitions table KZM_COMDEF, fills in new definitions, picks
 * free ports, and moves the global parameters between their fields and the parameter store.
 * ComDefList keeps no row of its own: its current definition is the row under the cursor of the
 * data module's query QTmp. open selects every definition and current reads the row under the
 * cursor. save, add and remove run their statement and then reopen QTmp on the row they touched,
 * so the cursor follows the change.
 */
#include "terminals/TerminalParams.h"

#include "core/Literals.h"
#include "core/Text.h"
#include "db/Tdm.h"
#include "db/Tdmu.h"

#include <algorithm>
#include <cmath>

namespace kzm {

namespace {

// Flags go into SQL as the digits 1 and 0; current() reads them back as true only for 1.
QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The time of day of a time, without seconds' fractions.
QTime TimeOfDay(const QTime& t) {
    // An invalid time, such as an empty field, becomes midnight. Milliseconds are dropped, so
    // 12:30:15.250 becomes 12:30:15.
    return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(0, 0);
}

} // namespace

// The row is found by its old port and numscan, so a definition whose port or number was edited
// still updates the row it came from. Only nazwa is quoted, through SqlStr; numbers and flags are
// written bare.
QString ComDefUpdateStatement(const ComDefFields& f, int oldPort, int oldNumScan) {
    return QStringLiteral("update KZM_COMDEF set nazwa=") + SqlStr(f.nazwa) +
           QStringLiteral(",port=") + QString::number(f.port) + QStringLiteral(",speed=") +
           QString::number(f.speed) + QStringLiteral(",aktywny=") + Flag(f.aktywny) +
           QStringLiteral(",timeout_r=") + QString::number(f.timeoutR) +
           QStringLiteral(",timeout_w=") + QString::number(f.timeoutW) +
           QStringLiteral(",numinst=") + QString::number(f.numInst) + QStringLiteral(",alarm=") +
           QString::number(f.alarm) + QStringLiteral(",base_alarm=") +
           QString::number(f.baseAlarm) + QStringLiteral(",numscan=") + QString::number(f.numScan) +
           QStringLiteral(",rs485=") + Flag(f.rs485) + QStringLiteral(",tq700=") + Flag(f.tq700) +
           QStringLiteral(",NumInst3Zn=") + Flag(f.numInst3Zn) + QStringLiteral(" where port=") +
           QString::number(oldPort) + QStringLiteral(" and numscan=") + QString::number(oldNumScan);
}

// Each value must stand in the same place as its column in the list above. Flag adds no separator,
// so the comma after each flag is written here, and the last flag closes the list with ')'.
QString ComDefInsertStatement(const ComDefFields& f) {
    return QStringLiteral("insert into KZM_COMDEF (nazwa,port,speed,aktywny,timeout_r,timeout_w,"
                          "numinst,alarm,base_alarm,numscan,rs485,tq700,NumInst3Zn) values (") +
           SqlStr(f.nazwa, false) + SqlInt(f.port, false) + SqlInt(f.speed, false) +
           Flag(f.aktywny) + ',' + SqlInt(f.timeoutR, false) + SqlInt(f.timeoutW, false) +
           SqlInt(f.numInst, false) + SqlInt(f.alarm, false) + SqlInt(f.baseAlarm, false) +
           SqlInt(f.numScan, false) + Flag(f.rs485) + ',' + Flag(f.tq700) + ',' +
           Flag(f.numInst3Zn) + ')';
}

// Port and numscan together pick one definition, since several terminals of one line share a port.
QString ComDefDeleteStatement(int port, int numScan) {
    return QStringLiteral("delete from KZM_COMDEF where port=") + QString::number(port) +
           QStringLiteral(" and numscan=") + QString::number(numScan);
}

// Only the name, port and installation number are set; every other field keeps the ComDefFields
// default. Port 3 gives the name "Czytnik 3".
ComDefFields NewComDef(int port, int numInst) {
    ComDefFields f;
    f.nazwa = QStringLiteral("Czytnik ") + QString::number(port);
    f.port = port;
    f.numInst = numInst;
    return f;
}

// Returns the lowest port from 1 up that is in neither list. For used {1,2,4} and excluded {3} it
// returns 5; with both lists empty it returns 1. Duplicates in the lists change nothing.
int NextFreePort(const std::vector<int>& used, const std::vector<int>& excluded) {
    auto taken = [&](int port) {
        return std::find(used.begin(), used.end(), port) != used.end() ||
               std::find(excluded.begin(), excluded.end(), port) != excluded.end();
    };
    int port = 1;
    while (taken(port))
        ++port;
    return port;
}

// Any definition on the port counts as a clash with the card personalizer.
QString PersonalizerClashStatement(int port) {
    return QStringLiteral("select port from kzm_comdef where port=") + QString::number(port);
}

// The terminal's name is trimmed of surrounding blanks before it is quoted.
QString PersonalizerClashMessage(int port, const QString& terminal) {
    return QStringLiteral("Do jednego portu ( ") + QString::number(port) +
           QStringLiteral(" ) może być przypisane tylko jedno urządzenie\r\n"
                          "Na tym porcie jest personalizator kart i czytnik „") +
           terminal.trimmed() + QStringLiteral("”");
}

// A null value gives empty text, 0 gives "NIE" and 1 gives "TAK". Any other number is shown as its
// digits, so 2 gives "2".
QString AktywnyText(const fb::Value& v) {
    if (v.isNull())
        return QString();
    switch (v.toInt()) {
    case 0:
        return QStringLiteral("NIE");
    case 1:
        return QStringLiteral("TAK");
    default:
        return QString::number(v.toInt());
    }
}

// Missing numbers fall back to 0 for the installation number and both timeouts, 1000 for
// MAXKODKARTY and 0.0 for ProcentRzlWody. Both lunch bounds pass through TimeOfDay.
void TakeParams(const ParamFields& f, GlobalParams& g) {
    g.NR_INSTALACJI = IntOrDefault(f.nrInstalacji, 0);
    g.CLEARTIMEOUT = IntOrDefault(f.clearTimeout, 0);
    g.LOADTIMEOUT = IntOrDefault(f.loadTimeout, 0);
    g.SYGNAL_WYD = f.sygnalWyd;
    g.SYGNAL_BLOK = f.sygnalBlok;
    g.OBIAD_OD = TimeOfDay(f.obiadOd);
    g.OBIAD_DO = TimeOfDay(f.obiadDo);
    g.MAXKODKARTY = IntOrDefault(f.maxKodKarty, 1000);
    g.COMP = f.comp;
    g.CPAKT = f.cpakt;
    g.WdnBzKmnkt = f.wdnBzKmnkt;
    g.BlkWdnBzKmnkt = f.blkWdnBzKmnkt;
    g.ProcentRzlWody = NumberOrDefault(f.procentRzlWody, 0.0);
}

// The three booleans are stored as the integers 1 and 0.
void WriteParams(ParamStore& store, const GlobalParams& g) {
    store.WriteParI(QStringLiteral("SYGNAL_WYD"), g.SYGNAL_WYD);
    store.WriteParI(QStringLiteral("SYGNAL_BLOK"), g.SYGNAL_BLOK);
    store.WriteParI(QStringLiteral("NR_INSTALACJI"), g.NR_INSTALACJI);
    store.WriteParI(QStringLiteral("CLEARTIMEOUT"), g.CLEARTIMEOUT);
    store.WriteParI(QStringLiteral("LOADTIMEOUT"), g.LOADTIMEOUT);
    store.WriteParI(QStringLiteral("MAXKODKARTY"), g.MAXKODKARTY);
    store.WriteParT(QStringLiteral("OBIAD_OD"), g.OBIAD_OD);
    store.WriteParT(QStringLiteral("OBIAD_DO"), g.OBIAD_DO);
    store.WriteParI(QStringLiteral("COMP"), g.COMP);
    store.WriteParI(QStringLiteral("CPAKT"), g.CPAKT ? 1 : 0);
    store.WriteParI(QStringLiteral("WdnBzKmnkt"), g.WdnBzKmnkt ? 1 : 0);
    store.WriteParI(QStringLiteral("BlkWdnBzKmnkt"), g.BlkWdnBzKmnkt ? 1 : 0);
    store.WriteParF(QStringLiteral("ProcentRzlWody"), g.ProcentRzlWody);
}

// ---- the terminal definitions

namespace {

const QString portField = QStringLiteral("PORT");
const QString numScanField = QStringLiteral("NUMSCAN");

} // namespace

ComDefList::ComDefList(Tdm& dm) : dm_(dm) {}

fb::Query& ComDefList::query() const {
    return dm_.QTmp;
}

void ComDefList::open() {
    dm_.OpenQTmp(QStringLiteral("select * from kzm_comdef"));
}

void ComDefList::close() {
    dm_.CloseQTmp();
}

// False when QTmp is closed or returned no rows, so save and remove then do nothing.
bool ComDefList::hasRow() const {
    return dm_.QTmp.isOpen() && !dm_.QTmp.isEmpty();
}

// Reads whichever row is under QTmp's cursor, so callers check hasRow first. A flag is true only
// when its column holds 1.
ComDefFields ComDefList::current() const {
    const fb::Query& q = dm_.QTmp;
    const auto col = [&q](const char* name) {
        return q.fieldByName(QString::fromLatin1(name)).asInteger();
    };
    ComDefFields f;
    f.nazwa = q.fieldByName(QStringLiteral("NAZWA")).asString();
    f.port = col("PORT");
    f.speed = col("SPEED");
    f.aktywny = col("AKTYWNY") == 1;
    f.timeoutR = col("TIMEOUT_R");
    f.timeoutW = col("TIMEOUT_W");
    f.numInst = col("NUMINST");
    f.alarm = col("ALARM");
    f.baseAlarm = col("BASE_ALARM");
    f.numScan = col("NUMSCAN");
    f.rs485 = col("RS485") == 1;
    f.tq700 = col("TQ700") == 1;
    f.numInst3Zn = col("NUMINST3ZN") == 1;
    return f;
}

// The old key is read before the update so the where clause still finds the row. The query is then
// reopened on the new port and number.
void ComDefList::save(const ComDefFields& f) {
    if (!hasRow())
        return;
    const ComDefFields was = current();
    dm_.RunSQL(ComDefUpdateStatement(f, was.port, was.numScan));
    reopenOn(f.port, f.numScan);
}

void ComDefList::add(int numInst, const std::vector<int>& excludedPorts) {
    // The definitions as they stand now, also those another workstation has added.
    dm_.ReOpenQ(dm_.QTmp, portField, -1);
    fb::Query& q = dm_.QTmp;
    std::vector<int> used;
    if (q.isOpen()) {
        // Every row is fetched so the loop below sees all ports, not only those fetched so far.
        q.fetchAll();
        const int column = q.fieldByName(portField).index();
        for (int r = 0; r < q.fetchedRows(); ++r)
            used.push_back(q.value(r, column).toInt());
    }
    // The new definition takes the lowest port that is neither used nor excluded. Its numscan
    // keeps the default, so only the port is used to reopen.
    const int port = NextFreePort(used, excludedPorts);
    dm_.RunSQL(ComDefInsertStatement(NewComDef(port, numInst)));
    reopenOn(port);
}

void ComDefList::remove() {
    if (!hasRow())
        return;
    fb::Query& q = dm_.QTmp;
    const int port = q.fieldByName(portField).asInteger();
    const int numScan = q.fieldByName(numScanField).asInteger();
    // Port and numscan of the doomed row are read before NextID; nextScan is read after it, from
    // the row NextID leaves under the cursor. The reopen then lands on that neighbour instead of
    // the deleted row.
    const int next = Tdmu::NextID(q, portField);
    const int nextScan = q.fieldByName(numScanField).asInteger();
    dm_.RunSQL(ComDefDeleteStatement(port, numScan));
    reopenOn(next, nextScan);
}

// An empty string means no clash; otherwise the message names the terminal found on the port.
QString ComDefList::personalizerClash(int port) const {
    if (!dm_.Jest(PersonalizerClashStatement(port)))
        return {};
    const QString terminal = dm_.MQReadString(
        QStringLiteral("NAZWA"),
        QStringLiteral("select nazwa from kzm_comdef where port=") + QString::number(port));
    return PersonalizerClashMessage(port, terminal);
}

// With numScan below 0 the cursor stays where ReOpenQ put it. Otherwise the rows are scanned for
// the one with both the port and the number; if none matches, the cursor is left as ReOpenQ put
// it.
void ComDefList::reopenOn(int port, int numScan) {
    fb::Query& q = dm_.QTmp;
    dm_.ReOpenQ(q, portField, port);
    if (numScan < 0 || !q.isOpen())
        return;
    // Several terminals of one line share the port: the one with the number.
    q.fetchAll();
    const int portColumn = q.fieldByName(portField).index();
    const int scanColumn = q.fieldByName(numScanField).index();
    for (int r = 0; r < q.fetchedRows(); ++r)
        if (q.value(r, portColumn).toInt() == port && q.value(r, scanColumn).toInt() == numScan) {
            q.moveTo(r);
            return;
        }
}

} // namespace kzm
