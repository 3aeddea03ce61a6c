/*
 * Fills a new canteen database with repeatable generated data through the program's own tables and
 * stored procedures. Seeder::Run fixes the order: the master data first (prices, units, ranks,
 * event types, drinks, persons), then for each day a server-side plan block and a readings block,
 * index statistics at a few chosen points, and a drinks settlement at each month end. Keys
 * returned by the inserts are kept in unitIds_, rankIds_ and events_ and used by later steps, so
 * Persons and DayBlock need the earlier steps to have run. Every random choice comes from one
 * Random sequence, or from per-day sequences derived from the same seed, so equal options give
 * equal data.
 */
#include "Seed.h"

#include "core/Literals.h"
#include "db/Params.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <thread>

namespace kzm::seed {

namespace {

constexpr int civilianLimit = 5000; // MAXKODOPER of a new database

// Sixty surnames and 32 first names (below), picked with Random::below over std::size, so entries
// can be added without changing any other code.
const char* const surnames[] = {
    "NOWAK",       "KOWALSKI",    "WIŚNIEWSKI",  "WÓJCIK",      "KOWALCZYK",  "KAMIŃSKI",
    "LEWANDOWSKI", "ZIELIŃSKI",   "SZYMAŃSKI",   "WOŹNIAK",     "DĄBROWSKI",  "KOZŁOWSKI",
    "JANKOWSKI",   "MAZUR",       "KWIATKOWSKI", "KRAWCZYK",    "PIOTROWSKI", "GRABOWSKI",
    "NOWAKOWSKI",  "PAWŁOWSKI",   "MICHALSKI",   "NOWICKI",     "ADAMCZYK",   "DUDEK",
    "ZAJĄC",       "WIECZOREK",   "JABŁOŃSKI",   "KRÓL",        "MAJEWSKI",   "OLSZEWSKI",
    "JAWORSKI",    "WRÓBEL",      "MALINOWSKI",  "PAWLAK",      "WITKOWSKI",  "WALCZAK",
    "STĘPIEŃ",     "GÓRSKI",      "RUTKOWSKI",   "MICHALAK",    "SIKORA",     "OSTROWSKI",
    "BARAN",       "DUDA",        "SZEWCZYK",    "TOMASZEWSKI", "PIETRZAK",   "MARCINIAK",
    "WRÓBLEWSKI",  "ZALEWSKI",    "JAKUBOWSKI",  "JASIŃSKI",    "ZAWADZKI",   "SADOWSKI",
    "BĄK",         "CHMIELEWSKI", "WŁODARCZYK",  "BORKOWSKI",   "CZARNECKI",  "SAWICKI",
};
const char* const firstNames[] = {
    "JAN",      "PIOTR",   "KRZYSZTOF", "ANDRZEJ",    "TOMASZ",    "PAWEŁ",   "MICHAŁ",  "MAREK",
    "GRZEGORZ", "JÓZEF",   "ŁUKASZ",    "ADAM",       "ZBIGNIEW",  "JERZY",   "TADEUSZ", "MATEUSZ",
    "DARIUSZ",  "MARIUSZ", "WOJCIECH",  "RYSZARD",    "JAKUB",     "KAMIL",   "MACIEJ",  "ROBERT",
    "ANNA",     "MARIA",   "KATARZYNA", "MAŁGORZATA", "AGNIESZKA", "BARBARA", "EWA",     "ŻANETA",
};
// Abbreviation and full name. Persons relies on the order: civilians get the last row, and
// soldiers draw only from the rows before it.
const char* const ranks[][2] = {
    {"szer.", "SZEREGOWY"},
    {"st. szer.", "STARSZY SZEREGOWY"},
    {"kpr.", "KAPRAL"},
    {"st. kpr.", "STARSZY KAPRAL"},
    {"plut.", "PLUTONOWY"},
    {"sierż.", "SIERŻANT"},
    {"st. sierż.", "STARSZY SIERŻANT"},
    {"mł. chor.", "MŁODSZY CHORĄŻY"},
    {"chor.", "CHORĄŻY"},
    {"st. chor.", "STARSZY CHORĄŻY"},
    {"ppor.", "PODPORUCZNIK"},
    {"por.", "PORUCZNIK"},
    {"kpt.", "KAPITAN"},
    {"mjr", "MAJOR"},
    {"ppłk", "PODPUŁKOWNIK"},
    {"płk", "PUŁKOWNIK"},
    {"prac. cyw.", "PRACOWNIK CYWILNY"},
};
// Units takes i % 10 and i % 6 to index these two tables, so their sizes must stay 10 and 6.
const char* const militaryUnits[] = {
    "BATALION", "KOMPANIA",    "PLUTON ŁĄCZN.", "SZTAB",       "KOMP. SAPERÓW",
    "BATERIA",  "KOMP. ZAOP.", "KOMP. REMONT.", "ŻANDARMERIA", "DYWIZJON",
};
const char* const civilianUnits[] = {
    "ADMINISTRACJA", "KUCHNIA", "WARSZTATY", "MAGAZYN", "STRAŻ POŻARNA", "KSIĘGOWOŚĆ",
};

// The literals hold Polish letters in UTF-8 and must be decoded as UTF-8, not Latin-1.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Runs a statement with parameters in `tr`; the first column of its first row when it
// returns one.
int exec(fb::Transaction& tr, const QString& sql,
         std::initializer_list<std::pair<const char*, fb::Value>> params = {}) {
    // A new Query per call, so each call is bound only to the parameters it lists.
    fb::Query q(tr);
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(QString::fromLatin1(name), value);
    q.execSql();
    // Returns 0 when the statement has no result set or no rows, so an insert without "returning"
    // gives 0.
    return q.isOpen() && !q.isEmpty() ? q.field(0).asInteger() : 0;
}

// Runs in its own transaction and commits it, so each count sees everything committed before it.
int count(fb::Database& db, const char* sql) {
    fb::Transaction tr(db);
    fb::Query q(tr);
    q.setSql(QString::fromLatin1(sql));
    q.open();
    const int n = q.field(0).asInteger();
    tr.commit();
    return n;
}

} // namespace

// Example: n = 0 gives 1. With SoldierCount capping soldiers at 4999, the highest soldier number
// is 4999, below the limit.
int SoldierNumber(int n) {
    return n + 1;
}

// Example: n = 0 gives 5001, so soldier and civilian numbers never overlap.
int CivilianNumber(int n) {
    return civilianLimit + 1 + n;
}

// One person in eight is a civilian: 3000 persons give 3000 − 375 = 2625 soldiers. The cap of 4999
// keeps SoldierNumber below 5000 however large `persons` is.
int SoldierCount(int persons) {
    return std::min(persons - persons / 8, civilianLimit - 1);
}

// One splitmix64 step: the state advances by a fixed odd increment, and the result is that state
// mixed by two xor-shift-multiply rounds. below(n) takes the result modulo n, so n must be
// positive.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The generator is seeded from options.seed once here, so the master data depends only on the
// options and on the order of the calls in Run.
Seeder::Seeder(fb::Database& db, const Options& options, Progress progress, fb::Database* readings)
    : db_(db), readings_(readings), o_(options), progress_(std::move(progress)),
      random_(options.seed) {}

void Seeder::report(const QString& step, int done, int total) {
    if (progress_)
        progress_(step, done, total);
}

// Persons needs the unit and rank keys from Units and Ranks, and DayBlock needs the event keys
// from EventTypes, so these calls must keep their order. Statistics runs once the master tables
// are filled.
void Seeder::Run() {
    report(QStringLiteral("Dane podstawowe"), 0, 1);
    Prices();
    Units();
    Ranks();
    EventTypes();
    Drinks();
    Persons();
    Statistics();
    // With a second attachment a day's readings are stored while the next day is planned.
    std::thread reader;
    // Set by the reader thread and read only after join, which orders the write before the read.
    std::exception_ptr readerError;
    // Waits for the previous day's readings and passes any exception from them on to this thread.
    const auto waitForReader = [&] {
        if (reader.joinable())
            reader.join();
        if (readerError)
            std::rethrow_exception(readerError);
    };
    // Counts month ends so that only the first two of them refresh statistics.
    int settled = 0;
    try {
        for (int i = 0; i < o_.days; ++i) {
            const QDate day = o_.firstDay.addDays(i);
            report(QStringLiteral("Plan i odczyty ") + day.toString(QStringLiteral("dd.MM.yyyy")),
                   i, o_.days);
            // The plan is committed before its readings start. The second attachment can then see
            // the day's KZM_DANE rows, which the readings block selects.
            Execute(db_, DayBlock(day, i, false));
            // The previous day's readings ran while this day's plan was made. Joining here leaves
            // at most one reader running.
            waitForReader();
            // A day after the readings stop has its plan and no readings.
            if (!o_.until.isValid() || day <= o_.until.date()) {
                // The SQL is captured by value, so the thread owns its own copy after this
                // iteration ends.
                const QString readings = DayBlock(day, i, true);
                // The readings go through the second attachment on a thread of their own. Without
                // one they run on db_ in the same order, with no overlap.
                if (readings_)
                    reader = std::thread([this, readings, &readerError] {
                        try {
                            Execute(*readings_, readings);
                        } catch (...) {
                            readerError = std::current_exception();
                        }
                    });
                else
                    Execute(db_, readings);
            }
            // The optimizer chooses its indexes by their selectivity, which the first days and
            // the first settlements change most.
            const bool monthEnd = day.addDays(1).month() != day.month();
            // Statistics runs after the first day, the seventh day and the first two month ends.
            // `++settled` runs only on month ends because of the short circuit. Waiting for the
            // reader first lets the statistics include that day's readings.
            if (i == 0 || i == 6 || (monthEnd && ++settled <= 2)) {
                waitForReader();
                Statistics();
            }
            if (monthEnd) {
                report(QStringLiteral("Rozliczenie napojów ") +
                           day.toString(QStringLiteral("MM.yyyy")),
                       i, o_.days);
                // Runs on db_ while the day's readings may still be running on the other
                // attachment.
                Settle(day);
            }
        }
        // The last day's reader is joined before the final report, and any error from it is
        // raised.
        waitForReader();
    } catch (...) {
        // A std::thread that is still joinable when destroyed calls std::terminate, so the reader
        // is joined before the exception leaves.
        if (reader.joinable())
            reader.join();
        throw;
    }
    report(QStringLiteral("Gotowe"), o_.days, o_.days);
}

// Recomputes the selectivity of every user index, where RDB$SYSTEM_FLAG is 0 or null. System
// indexes are left out.
void Seeder::Statistics() {
    fb::Transaction tr(db_);
    QStringList indexes;
    {
        // The names are collected and this query is closed at the end of the scope before any
        // statement runs in the same transaction.
        fb::Query q(tr);
        q.setSql(QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where "
                                "coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
        for (q.open(); !q.eof(); q.next())
            indexes << q.field(0).asString();
    }
    for (const QString& index : indexes)
        tr.executeImmediate(QStringLiteral("set statistics index ") + index);
    tr.commit();
}

void Seeder::Prices() {
    // The amounts in force a year before the first day, raised twice during the year.
    fb::Transaction tr(db_);
    // Three price steps for each rate: the year before the first day, then 3 and 8 months after
    // it. Each step adds 35 hundredths, so 24.60 becomes 24.95 and then 25.30.
    const QDate start = o_.firstDay.addYears(-1);
    // Rates 990 and 991 are the water rates Persons assigns to soldiers and civilians.
    const struct {
        int rate;
        double amount;
    } base[] = {{20, 24.60}, {30, 30.75}, {40, 9.80}, {990, 4.15}, {991, 4.00}, {992, 12.30}};
    for (int step = 0; step < 3; ++step) {
        // Step 0 uses `start`. Steps 1 and 2 count months from the first day.
        const QDate from = step == 0 ? start : o_.firstDay.addMonths(step == 1 ? 3 : 8);
        for (const auto& b : base)
            exec(tr,
                 QStringLiteral("insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values "
                                "(:idtr, :kwota, :od)"),
                 {{"idtr", b.rate},
                  {"kwota", fb::Decimal{static_cast<std::int64_t>(b.amount * 100) + step * 35, 2}},
                  {"od", from}});
    }
    tr.commit();
}

void Seeder::Units() {
    fb::Transaction tr(db_);
    exec(tr, QStringLiteral("insert into KZM_GRUPY (ID, NAZWA) values (1, 'WOJSKO')"));
    exec(tr, QStringLiteral("insert into KZM_GRUPY (ID, NAZWA) values (2, 'PRAC. CYWILNI')"));
    // At least one civilian unit. With 40 units, 5 are civilian and 35 military. Persons repeats
    // this formula and must keep the same one.
    const int civilian = std::max(1, o_.units / 8);
    for (int i = 0; i < o_.units; ++i) {
        const bool military = i < o_.units - civilian;
        // Military names carry a group number, one for every ten units ("1 BATALION", then "2
        // BATALION" at i = 10). Civilian names repeat after six and then get the index as a suffix
        // to stay distinct.
        const QString name =
            military ? QString::number(i / 10 + 1) + ' ' + text(militaryUnits[i % 10])
                     : text(civilianUnits[(i - (o_.units - civilian)) % 6]) +
                           (i - (o_.units - civilian) >= 6 ? ' ' + QString::number(i) : QString());
        // NUMER runs from 100 up. Names are cut to 20 characters. The IDs come from "returning"
        // and are stored in unit order for Persons.
        unitIds_ << exec(
            tr,
            QStringLiteral("insert into KZM_JEDNOSTKI (NUMER, GRUPA, NAZWA) values "
                           "(:numer, :grupa, :nazwa) returning ID"),
            {{"numer", 100 + i}, {"grupa", military ? 1 : 2}, {"nazwa", name.left(20)}});
    }
    tr.commit();
}

void Seeder::Ranks() {
    fb::Transaction tr(db_);
    // The rank IDs are kept in the table's order, so the last one is the civilian rank.
    for (const auto& r : ranks)
        rankIds_ << exec(tr,
                         QStringLiteral("insert into KZM_STOPNIE (SKROT, NAZWA) values (:s, :n) "
                                        "returning ID"),
                         {{"s", text(r[0])}, {"n", text(r[1])}});
    tr.commit();
}

void Seeder::EventTypes() {
    fb::Transaction tr(db_);
    const struct {
        // A pointer to a member of Events. Each row writes its returned ID into its own field of
        // events_, and DayBlock later reads those fields.
        int Events::*key;
        const char* skrot;
        const char* nazwa;
        int grw, lpw, sn, ob, ko, woda, dw, dw110;
    } types[] = {
        {&Events::sk, "SK", "STOŁÓWKA - PEŁNE WYŻYWIENIE", 1, 1, 1, 1, 1, 1, 0, 0},
        {&Events::so, "SO", "STOŁÓWKA - TYLKO OBIAD", 1, 2, 0, 1, 0, 1, 60, 0},
        {&Events::p20, "P20", "POLIGON - PORCJA 020", 1, 3, 1, 1, 1, 1, 0, 0},
        {&Events::p40, "P40", "POLIGON - DODATEK 40", 1, 4, 1, 1, 1, 1, 0, 70},
        {&Events::p80, "P80", "POLIGON - DODATEK 80", 1, 5, 1, 1, 1, 1, 0, 70},
        {&Events::p150, "P150", "POLIGON - DODATEK 150", 1, 6, 1, 1, 1, 1, 0, 150},
        {&Events::pc, "PC", "PRACOWNIK CYWILNY - OBIAD", 1, 7, 0, 1, 0, 0, 0, 0},
        {&Events::ur, "UR", "URLOP", 2, 1, 0, 0, 0, 0, 100, 0},
        {&Events::del, "DEL", "DELEGACJA", 2, 2, 0, 0, 0, 0, 60, 0},
        {&Events::szp, "SZP", "SZPITAL", 2, 3, 0, 0, 0, 0, 100, 0},
        {&Events::rw, "RW", "RÓWNOWAŻNIK PIENIĘŻNY", 3, 1, 0, 0, 0, 1, 200, 150},
        {&Events::bn, "BN", "BEZ NALEŻNOŚCI", 4, 1, 0, 0, 0, 0, 0, 0},
    };
    // One insert per row. The field named by each row's key receives the ID from "returning".
    for (const auto& t : types)
        events_.*t.key =
            exec(tr,
                 QStringLiteral(
                     "insert into KZM_ZDARZ (LPW, GRW, SKROT, NAZWA, STAWKA_DW, STAWKA_DW110, "
                     "SN, OB, KO, WODA) values (:lpw, :grw, :skrot, :nazwa, :dw, :dw110, "
                     ":sn, :ob, :ko, :woda) returning ID"),
                 {{"lpw", t.lpw},
                  {"grw", t.grw},
                  {"skrot", text(t.skrot)},
                  {"nazwa", text(t.nazwa)},
                  {"dw", t.dw},
                  {"dw110", t.dw110},
                  {"sn", t.sn},
                  {"ob", t.ob},
                  {"ko", t.ko},
                  {"woda", t.woda}});
    tr.commit();
}

void Seeder::Drinks() {
    // The water a new database holds, and the drinks bought with the rest of the allowance.
    fb::Transaction tr(db_);
    const struct {
        const char* kod;
        const char* nazwa;
        int pojemnosc; // hundredths of a litre
        int rozlpc;
        int cena; // grosze
    } drinks[] = {
        {"SOK", "SOK JABŁKOWY", 100, 1, 389},
        {"IZO", "NAPÓJ IZOTONICZNY", 50, 0, 459},
        {"HERB", "HERBATA MROŻONA", 50, 1, 299},
        {"KAWA", "KAWA MROŻONA", 25, 0, 529},
    };
    // The existing water drink, looked up before any new drinks are added, so the new ones, all
    // with WODA 0, cannot be picked.
    const int water = exec(tr, QStringLiteral("select min(ID) from KZM_NAPOJE where WODA = 1"));
    for (const auto& d : drinks) {
        const int id = exec(tr,
                            QStringLiteral("insert into KZM_NAPOJE (KOD, NAZWA, POJEMNOSC, ROZLPC, "
                                           "WODA) values (:kod, :nazwa, :poj, :rozlpc, 0) "
                                           "returning ID"),
                            {{"kod", text(d.kod)},
                             {"nazwa", text(d.nazwa)},
                             {"poj", fb::Decimal{d.pojemnosc, 2}},
                             {"rozlpc", d.rozlpc}});
        // Two prices for each drink: one from a year before the first day, and one 20 grosze
        // higher from six months after it.
        for (int step = 0; step < 2; ++step)
            exec(tr,
                 QStringLiteral("insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values "
                                "(:idtr, :kwota, :od)"),
                 {{"idtr", id},
                  {"kwota", fb::Decimal{d.cena + step * 20, 2}},
                  {"od", step == 0 ? o_.firstDay.addYears(-1) : o_.firstDay.addMonths(6)}});
    }
    // The water gets a price only when one was found, since exec gives 0 otherwise.
    if (water > 0)
        exec(tr,
             QStringLiteral("insert into KZM_CENNIK (IDTR, KWOTA, OD_KIEDY) values "
                            "(:idtr, 1.89, :od)"),
             {{"idtr", water}, {"od", o_.firstDay.addYears(-1)}});
    tr.commit();
}

void Seeder::Persons() {
    fb::Transaction tr(db_);
    fb::Query person(tr);
    person.setSql(QStringLiteral(
        "insert into KZM_KART (NR_OPER, NR_KARTY, NR_IDENT, IDSTOPIEN, IDJEDN, IDSTAWKA, "
        "IDSTAWKAW, NAZWISKO, DATAZAPISU) values (:nr, :karta, :ident, :stopien, :jedn, "
        ":stawka, :stawkaw, :nazwisko, :zapis)"));
    fb::Query assignment(tr);
    assignment.setSql(QStringLiteral("insert into KZM_PRZYDZIAL (NR_OPER, IDJEDN, IDSTAWKA, "
                                     "OD_KIEDY) values (:nr, :jedn, :stawka, :od)"));
    // Persons 0 to soldiers − 1 are soldiers and the rest civilians, matching the NR_OPER < 5000
    // test in Count.
    const int soldiers = SoldierCount(o_.persons);
    // The index of the first civilian unit, computed as in Units: soldiers draw units below it,
    // civilians at or above it.
    const int civilianUnitsFrom = o_.units - std::max(1, o_.units / 8);
    for (int i = 0; i < o_.persons; ++i) {
        const bool soldier = i < soldiers;
        const int nr = soldier ? SoldierNumber(i) : CivilianNumber(i - soldiers);
        // Cards of up to 9 digits as the terminal sends them; longer ones packed, read back as
        // their last 10 digits.
        const bool packed = random_.below(3) == 0;
        // Packed cards fall in 1000000000..1999999999, which still fits an int. Other cards are
        // 100000 + 37·i, zero-padded to nine digits, so i = 2 gives "000100074".
        const int card = packed ? 1000000000 + random_.below(1000000000) : 100000 + i * 37;
        const QString ident = packed ? QString::number(card)
                                     : QStringLiteral("%1").arg(card, 9, 10, QLatin1Char('0'));
        // The civilian range has at least one unit, so below() never gets zero.
        const int unit = soldier ? random_.below(civilianUnitsFrom)
                                 : civilianUnitsFrom + random_.below(o_.units - civilianUnitsFrom);
        // A soldier has rate 30 one time in five and 20 otherwise. A civilian has 0.
        const int rate = soldier ? (random_.below(5) == 0 ? 30 : 20) : 0;
        const QString name = text(surnames[random_.below(std::size(surnames))]) + ' ' +
                             text(firstNames[random_.below(std::size(firstNames))]);
        // size − 1 leaves out the civilian rank, which is the last.
        const int rank = soldier ? rankIds_[random_.below(rankIds_.size() - 1)] : rankIds_.last();
        person.setParam(QStringLiteral("nr"), nr);
        person.setParam(QStringLiteral("karta"), card);
        person.setParam(QStringLiteral("ident"), ident);
        person.setParam(QStringLiteral("stopien"), rank);
        person.setParam(QStringLiteral("jedn"), unitIds_[unit]);
        person.setParam(QStringLiteral("stawka"), rate);
        // The water rates 990 and 991 priced in Prices.
        person.setParam(QStringLiteral("stawkaw"), soldier ? 990 : 991);
        person.setParam(QStringLiteral("nazwisko"), name);
        // Every person is registered two years before the first day, at 08:00.
        person.setParam(QStringLiteral("zapis"), QDateTime(o_.firstDay.addYears(-2), QTime(8, 0)));
        person.execSql();

        const auto assign = [&](int u, int r, const QDate& from) {
            assignment.setParam(QStringLiteral("nr"), nr);
            assignment.setParam(QStringLiteral("jedn"), unitIds_[u]);
            assignment.setParam(QStringLiteral("stawka"), r);
            assignment.setParam(QStringLiteral("od"), from);
            assignment.execSql();
        };
        // The first assignment starts on the registration day, so every person has one before the
        // first plan.
        assign(unit, rate, o_.firstDay.addYears(-2));
        // During the year a fifth of the soldiers move to another unit, some with the other
        // rate.
        if (soldier && random_.below(5) == 0) {
            const int other = random_.below(civilianUnitsFrom);
            // 50 − rate turns 20 into 30 and 30 into 20.
            const int otherRate = random_.below(4) == 0 ? 50 - rate : rate;
            // The move falls 1 to days − 1 days after the first day. With days = 1, max keeps the
            // bound at 1 and the move falls on the day after the first.
            assign(other, otherRate,
                   o_.firstDay.addDays(1 + random_.below(std::max(1, o_.days - 1))));
        }
    }
    tr.commit();
}

QString Seeder::DayBlock(const QDate& day, int index, bool readings) const {
    // One block on the server per day and part: the plan rows, their event types and
    // corrections through the plan procedures; or every reading through the registration
    // procedure. Each part draws from a sequence of its own.
    const QString d = SqlDate(day);
    // In Qt, Saturday is 6 and Sunday is 7.
    const bool weekend = day.dayOfWeek() >= 6;
    const int week = day.weekNumber();
    const QString yymmdd = day.toString(QStringLiteral("yyMMdd"));
    const QString rokmc = day.toString(QStringLiteral("yyyyMM"));
    const auto e = [](int id) { return QString::number(id); };
    QString soldierEvent;
    // `:k` is a per-mille draw from 0 to 999. On weekends: 55% full board, 30% leave, 10% lunch
    // only, 4% cash equivalent, and 1% event 0.
    if (weekend)
        soldierEvent =
            QStringLiteral("case when :k < 550 then %1 when :k < 850 then %2 when :k < 950 "
                           "then %3 when :k < 990 then %4 else 0 end")
                .arg(e(events_.sk), e(events_.ur), e(events_.so), e(events_.rw));
    else
        soldierEvent =
            QStringLiteral(
                "case when :k < 700 then %1 when :k < 760 then %2 when :k < 800 then %3 "
                "when :k < 830 then %4 when :k < 870 then %5 when :k < 895 then %6 when :k "
                "< 925 then %7 when :k < 945 then %8 when :k < 960 then %9 when :k < 995 "
                "then %10 else 0 end")
                .arg(e(events_.sk), e(events_.ur), e(events_.del), e(events_.szp), e(events_.rw),
                     e(events_.so), e(events_.bn), e(events_.p20), e(events_.sk), e(events_.so));
    // Field rations in 40/30/20/10 per-mille bands: p20, p40, p80, then p150.
    const QString exercise =
        QStringLiteral("case when :k < 400 then %1 when :k < 700 then %2 when :k < 900 then %3 "
                       "else %4 end")
            .arg(e(events_.p20), e(events_.p40), e(events_.p80), e(events_.p150));
    // Civilians have lunch on 90% of workdays and leave on 6%. On weekends, 99.5% get the type
    // without allowance.
    const QString civilianEvent =
        weekend ? QStringLiteral("case when :k < 995 then %1 else 0 end").arg(e(events_.bn))
                : QStringLiteral("case when :k < 900 then %1 when :k < "
                                 "960 then %2 else 0 end")
                      .arg(e(events_.pc), e(events_.ur));
    // Example: seed 1 and index 0 give 1000003. The result is always below 2^31, the modulus of
    // follow().
    const std::uint64_t daySeed =
        (o_.seed * 1000003ULL + static_cast<std::uint64_t>(index) * 7919ULL) % 2147483648ULL;

    // What both parts of a day declare: their variables and the day's sequence of numbers.
    const QString declarations = QStringLiteral(R"(execute block as
declare r bigint;
declare k integer;
declare id integer;
declare nr integer;
declare jedn integer;
declare ident varchar(14);
declare sn integer;
declare ob integer;
declare ko integer;
declare n integer;
declare t time;
/* The next number of the day's sequence. */
declare function follow(x bigint) returns bigint as
begin
  return mod(x * 1103515245 + 12345, 2147483648);
end
)");
    // Each pass of the loop advances `r` the same number of times (three in readings, two in the
    // plan) whatever is stored. Each person's draws therefore depend only on the day's seed and
    // their place in NR_OPER order. `n` caps the planned readings at PER_DAY. Repeated and unknown
    // cards are not counted. Readings fall at 06:30 plus up to 9000 s, 11:15 plus up to 12600 s,
    // and 17:00 plus up to 9000 s. A repeat comes 180 + 60·k seconds after the lunch.
    QString sql =
        declarations +
        (readings
             ? QStringLiteral(R"(/* One reading, stored the way the registration loop stores it. */
declare procedure reading(slot integer, card varchar(14), tm time, source varchar(2)) as
declare ret varchar(20);
begin
  if (tm <= %UNTIL%) then
    select RET from PKZM_RWP_WRIT_ODCZYT_22(:slot, '%ROKMC%', :card, %D%, :tm,
                                            :source || '%YYMMDD%') into :ret;
end
begin
  r = %DAYSEED%;
  /* A planned meal is taken nineteen times in twenty, at most %PER_DAY% a day. */
  for select NR_IDENT, SN, OB, KO from KZM_DANE where DATA = %D% order by NR_OPER
      into :ident, :sn, :ob, :ko do
  begin
    n = 0;
    r = follow(r);
    k = mod(r / 65536, 1000);
    if (sn = 1 and n < %PER_DAY% and k < 950) then
    begin
      execute procedure reading(1, :ident, dateadd(mod(:r, 9000) second to time '06:30:00'), '01');
      n = n + 1;
    end
    r = follow(r);
    k = mod(r / 65536, 1000);
    t = dateadd(mod(r, 12600) second to time '11:15:00');
    if (ob = 1 and n < %PER_DAY% and k < 950) then
    begin
      execute procedure reading(2, :ident, :t, '02');
      n = n + 1;
      /* Now and then the same card again for the same meal. */
      if (k < 5) then
        execute procedure reading(2, :ident, dateadd(180 + :k * 60 second to :t), '02');
    end
    /* A lunch not planned, refused by the terminal. */
    else if (ob = 0 and k > 970) then
      execute procedure reading(2, :ident, :t, '02');
    /* A card nobody holds. */
    if (k >= 995) then
      execute procedure reading(2, '9' || lpad(mod(:r, 100000000), 8, '0'), :t, '02');
    r = follow(r);
    k = mod(r / 65536, 1000);
    if (ko = 1 and n < %PER_DAY% and k < 950) then
      execute procedure reading(3, :ident, dateadd(mod(:r, 9000) second to time '17:00:00'), '01');
  end

end)")
             : QStringLiteral(R"(begin
  r = %DAYSEED%;
  execute procedure PKZM_OPEN_PLAN_2(%D%, 0);
  for select ID, NR_OPER, IDJEDN from KZM_DANE where DATA = %D% order by NR_OPER
      into :id, :nr, :jedn do
  begin
    r = follow(r);
    k = mod(r / 65536, 1000);
    if (nr >= 5000) then
      execute procedure PKZM_ZMIEN_ZDARZ_2(:id, %CIVILIAN%);
    else if (mod(jedn + %WEEK%, 12) = 0 and k < 900) then
      execute procedure PKZM_ZMIEN_ZDARZ_2(:id, %EXERCISE%);
    else
      execute procedure PKZM_ZMIEN_ZDARZ_2(:id, %SOLDIER%);
    r = follow(r);
    k = mod(r / 65536, 1000);
    if (k < 3) then
      execute procedure PKZM_ZMIEN_SZKODE(:id, case :k when 0 then 1 when 1 then 2 else 5 end, 0, %D%);
  end

  insert into KZM_PSY (DATA, ILOSC) values (%D%, 4 + mod(:r, 5));
end)"));
    // The readings part xors the day's seed with a constant so it draws a different sequence from
    // the plan. Both values are below 2^31, so the result stays in range.
    sql.replace(QStringLiteral("%DAYSEED%"),
                QString::number(readings ? daySeed ^ 0x5BD1E995ULL : daySeed));
    // These are plain text replacements. A placeholder absent from the chosen part is left
    // unchanged and does no harm.
    sql.replace(QStringLiteral("%D%"), d);
    sql.replace(QStringLiteral("%WEEK%"), QString::number(week));
    sql.replace(QStringLiteral("%CIVILIAN%"), civilianEvent);
    sql.replace(QStringLiteral("%EXERCISE%"), exercise);
    sql.replace(QStringLiteral("%SOLDIER%"), soldierEvent);
    // With 0 no planned reading is stored, but the refused and unknown cards still are.
    sql.replace(QStringLiteral("%PER_DAY%"), QString::number(o_.readingsPerDay));
    sql.replace(QStringLiteral("%ROKMC%"), rokmc);
    sql.replace(QStringLiteral("%YYMMDD%"), yymmdd);
    // On the stop day, readings after the stop time are skipped by the `tm <= %UNTIL%` test. On
    // other days the limit is the day's last millisecond, which keeps every reading.
    const QTime until =
        o_.until.isValid() && day == o_.until.date() ? o_.until.time() : QTime(23, 59, 59, 999);
    sql.replace(QStringLiteral("%UNTIL%"),
                QStringLiteral("time '%1'").arg(until.toString(QStringLiteral("HH:mm:ss.zzz"))));

    return sql;
}

// One transaction per block, committed before returning, so a failed block leaves none of its rows
// and throws to Run.
void Seeder::Execute(fb::Database& db, const QString& sql) {
    fb::Transaction tr(db);
    tr.executeImmediate(sql);
    tr.commit();
}

void Seeder::Settle(const QDate& monthEnd) {
    // As the drinks window does for a month: the prices of its last day, then every person's
    // settlement row computed at once.
    const QDate first(monthEnd.year(), monthEnd.month(), 1);
    fb::Transaction tr(db_);
    // The month's prices are set first, then the settlement over the month. For a month ending on
    // the 31st, dstp is the last day of the month before, dtp the 1st, and dtk the 31st.
    exec(tr, QStringLiteral("execute procedure PKZM_INIT_CENY_NAP(:dtk)"), {{"dtk", monthEnd}});
    exec(tr, QStringLiteral("execute procedure PKZM_OPEN_WODA_1(:dstp, :dtp, :dtk, 0)"),
         {{"dstp", first.addDays(-1)}, {"dtp", first}, {"dtk", monthEnd}});
    tr.commit();
}

QStringList CardsDue(fb::Database& db, const QDateTime& now) {
    fb::Transaction tr(db);
    // Reads a time parameter, giving 00:00 when there is no such row.
    const auto lunch = [&tr](const char* name) {
        fb::Query q(tr);
        q.setSql(QStringLiteral("select PTIME from PARAMETRY where NAZWA = :n"));
        q.setParam(QStringLiteral("n"), QString::fromLatin1(name));
        q.open();
        return q.eof() ? QTime(0, 0) : q.field(0).asTime();
    };
    GlobalParams hours;
    hours.OBIAD_OD = lunch("OBIAD_OD");
    hours.OBIAD_DO = lunch("OBIAD_DO");
    // Only the two lunch hours are filled in. The slot selects the flag below: 1 is breakfast
    // (SN), 2 is lunch (OB), any other value supper (KO).
    const int slot = LunchPeriod(now.time(), hours);
    fb::Query q(tr);
    // The column name comes from one of three fixed literals, so no outside text reaches the SQL.
    q.setSql(QStringLiteral("select trim(D.NR_IDENT) from KZM_DANE D where D.DATA = :d and %1 = 1 "
                            "and not exists (select 1 from KZM_RWP R where R.DATA = D.DATA and "
                            "R.NR_IDENT = D.NR_IDENT and R.RDPOS = :slot) order by D.NR_OPER")
                 .arg(QLatin1String(slot == 1   ? "D.SN"
                                    : slot == 2 ? "D.OB"
                                                : "D.KO")));
    q.setParam(QStringLiteral("d"), now.date());
    q.setParam(QStringLiteral("slot"), slot);
    QStringList cards;
    // The identifiers are trimmed here, while the NOT EXISTS test compares the untrimmed values.
    for (q.open(); !q.eof(); q.next())
        cards << q.field(0).asString();
    tr.commit();
    return cards;
}

// Each count runs in its own committed transaction on db_, so call this after Run has finished and
// joined its reader.
Counts Seeder::Count() {
    Counts c;
    c.units = count(db_, "select count(*) from KZM_JEDNOSTKI");
    c.persons = count(db_, "select count(*) from KZM_KART");
    // 5000 is the civilian limit: SoldierNumber stays below it and CivilianNumber starts above it.
    c.soldiers = count(db_, "select count(*) from KZM_KART where NR_OPER < 5000");
    c.assignments = count(db_, "select count(*) from KZM_PRZYDZIAL");
    c.planRows = count(db_, "select count(*) from KZM_DANE");
    c.readings = count(db_, "select count(*) from KZM_RWP");
    c.settlements = count(db_, "select count(*) from KZM_RWODA");
    return c;
}

} // namespace kzm::seed
