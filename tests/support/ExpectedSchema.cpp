/*
 * Holds a hand-written picture of the expected database schema and compares a live database
 * against it. SchemaDifferences takes one snapshot of the system tables with ReadActual, then
 * walks the expected tables, indexes, generators and triggers in that order. It appends a message
 * for each thing that is missing or differs, and then for each actual object that was not
 * expected. The expected lists are built once, on first use, by function-local statics. Types are
 * compared as rendered text, so TypeText and ActualType must produce identical strings for a
 * match.
 */
#include "support/ExpectedSchema.h"

#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace expected {

namespace {

// The collation expected for each column that passes it to Varchar. Every other text column is
// checked against the character set's default WIN1250 in CompareColumns.
const QString Pl = QStringLiteral("PXW_PLK");

// Every column helper goes through here. Length holds the characters of a text type or the
// precision of a NUMERIC. Fields not set here keep their defaults: nullable, default collation, no
// default value and not optional.
Column Make(const char* name, Type type, int length = 0, int scale = 0) {
    Column c;
    c.name = name;
    c.type = type;
    c.length = length;
    c.scale = scale;
    return c;
}
Column Small(const char* n) {
    return Make(n, Type::SmallInt);
}
Column Int(const char* n) {
    return Make(n, Type::Integer);
}
Column BigInt(const char* n) {
    return Make(n, Type::BigInt);
}
Column IntNotNull(const char* n) {
    Column c = Make(n, Type::Integer);
    c.notNull = true;
    return c;
}
Column Float(const char* n) {
    return Make(n, Type::Float);
}
Column Date(const char* n) {
    return Make(n, Type::Date);
}
Column Time(const char* n) {
    return Make(n, Type::Time);
}
Column Timestamp(const char* n) {
    return Make(n, Type::Timestamp);
}
Column Char(const char* n, int length) {
    return Make(n, Type::Char, length);
}
// An empty collation means the default one, which CompareColumns turns into WIN1250 before it
// compares.
Column Varchar(const char* n, int length, const QString& collation = {}) {
    Column c = Make(n, Type::Varchar, length);
    c.collation = collation;
    return c;
}
Column VarcharNotNull(const char* n, int length) {
    Column c = Make(n, Type::Varchar, length);
    c.notNull = true;
    return c;
}
// The precision is stored in `length`, so TypeText renders Numeric("KWOTA", 6, 2) as
// "NUMERIC(6,2)".
Column Numeric(const char* n, int precision, int scale) {
    return Make(n, Type::Numeric, precision, scale);
}

// `unique` is never set here and stays false, so every index built with Ix is expected to be
// non-unique.
Index Ix(const char* name, const char* table, const QStringList& columns, bool descending = false) {
    Index i;
    i.name = name;
    i.table = table;
    i.columns = columns;
    i.descending = descending;
    return i;
}

// `beforeInsert` and `position` keep their defaults, so every trigger built with Tr is expected to
// be a before-insert trigger at position 0.
Trigger Tr(const char* name, const char* table) {
    Trigger t;
    t.name = name;
    t.table = table;
    return t;
}

// Column order in each list is significant, because CompareColumns checks it against the server's
// field positions. A key of {} expects no primary key at all. A key with an empty name but with
// columns expects an unnamed key.
std::vector<Table> BuildTables() {
    std::vector<Table> t;
    // The key has no name, so any server-generated constraint name starting with INTEG_ is
    // accepted for it.
    t.push_back({"PARAMETRY",
                 {VarcharNotNull("LOKALIZACJA", 12), VarcharNotNull("SEKCJA", 15),
                  VarcharNotNull("NAZWA", 25), Varchar("PSTRING", 100), Int("PINTEGER"),
                  Numeric("PFLOAT", 15, 4), Date("PDATA"), Time("PTIME")},
                 {{}, {"LOKALIZACJA", "SEKCJA", "NAZWA"}}});
    t.push_back({"KZM_STOPNIE",
                 {IntNotNull("ID"), Varchar("SKROT", 15, Pl), Varchar("NAZWA", 30, Pl)},
                 {"KZM_STOPNIE", {"ID"}}});
    t.push_back({"KZM_JEDNOSTKI",
                 {IntNotNull("ID"), Int("NUMER"), Int("GRUPA"), Varchar("NAZWA", 20, Pl)},
                 {"KZM_JEDNOSTKI", {"ID"}}});
    t.push_back({"KZM_GRUPY", {IntNotNull("ID"), Varchar("NAZWA", 20, Pl)}, {"KZM_GRUPY", {"ID"}}});
    t.push_back(
        {"KZM_MIEJSCA", {IntNotNull("ID"), Varchar("MIEJSCE", 20)}, {"KZM_MIEJSCA", {"ID"}}});
    t.push_back({"KZM_STAWKI",
                 {IntNotNull("ID"), Int("IDTR"), Varchar("KOD", 10), Varchar("NAZWA", 30)},
                 {"KZM_STAWKI", {"ID"}}});
    t.push_back({"KZM_CENNIK",
                 {IntNotNull("ID"), Int("IDTR"), Numeric("KWOTA", 6, 2), Date("OD_KIEDY")},
                 {"KZM_CENNIK", {"ID"}}});
    t.push_back({"KZM_NAPOJE",
                 {IntNotNull("ID"), Int("IDTR"), Varchar("KOD", 10), Varchar("NAZWA", 30),
                  Numeric("POJEMNOSC", 5, 2), Small("ROZLPC"), Small("WODA"), Numeric("CENA", 6, 2),
                  Numeric("PROCENT", 5, 2)},
                 {"KZM_NAPOJE", {"ID"}}});
    t.push_back({"KZM_ZDARZ",
                 {IntNotNull("ID"), Int("LPW"), Int("GRW"), Varchar("SKROT", 5, Pl),
                  Varchar("NAZWA", 30), Numeric("STAWKA_DW", 6, 2), Numeric("STAWKA_DW110", 6, 2),
                  Int("SN"), Int("OB"), Int("KO"), Int("WODA")},
                 {"KZM_ZDARZ", {"ID"}}});
    t.push_back({"KZM_GRW", {IntNotNull("ID"), Varchar("NAZWA", 15, Pl)}, {"KZM_GRW", {"ID"}}});
    t.push_back({"KZM_SZKODY_2",
                 {IntNotNull("ID"), Varchar("SKROT", 5), Int("WODA"), Numeric("STAWKA_DW", 5, 2)},
                 {"KZM_SZKODY_2", {"ID"}}});
    // A key column is NOT NULL even where its definition does not say so.
    t.push_back({"KZM_POPR", {IntNotNull("NR"), Varchar("NAZWA", 10)}, {"KZM_POPR", {"NR"}}});
    t.push_back({"KZM_KART",
                 {IntNotNull("NR_OPER"), Int("NR_KARTY"), Varchar("NR_IDENT", 14), Int("IDSTOPIEN"),
                  Int("IDJEDN"), Int("IDSTAWKA"), Int("IDSTAWKAW"), Varchar("NAZWISKO", 40, Pl),
                  Timestamp("DATAZAPISU")},
                 {"KZM_KART", {"NR_OPER"}}});
    t.push_back(
        {"KZM_PRZYDZIAL",
         {IntNotNull("ID"), Int("NR_OPER"), Int("IDJEDN"), Date("OD_KIEDY"), Int("IDSTAWKA")},
         {"KZM_PRZYDZIAL", {"ID"}}});
    t.push_back({"KZM_DANE",
                 {IntNotNull("ID"),
                  Date("DATA"),
                  Int("IDJEDN"),
                  Int("GRUPA"),
                  Varchar("STOPIEN", 15),
                  Int("MIEJSCE"),
                  Varchar("NAZWISKO", 40),
                  Int("NR_KARTY"),
                  Int("NR_OPER"),
                  Varchar("NR_IDENT", 14),
                  Small("AKTYWNY"),
                  Int("IDZDARZ"),
                  Int("SN"),
                  Int("OB"),
                  Int("KO"),
                  Int("WODA"),
                  Int("IDSTAWKA"),
                  Int("IDSTAWKA_110"),
                  Numeric("STAWKA", 6, 2),
                  Numeric("STAWKA_DW", 6, 2),
                  Numeric("STAWKA_110", 6, 2),
                  Numeric("STAWKA_DW110", 6, 2),
                  Int("IDSTAWKAWODA"),
                  Numeric("STAWKA_WODA", 6, 2),
                  Numeric("STAWKA_OBIAD", 6, 2),
                  Int("POPRAWKA"),
                  Date("DATA_POPR"),
                  Int("PWODA"),
                  Numeric("PSTAWKA_DW", 6, 2),
                  Int("RWODA"),
                  Numeric("RSTAWKA_DW", 6, 2),
                  Numeric("RSTAWKA_DW110", 6, 2),
                  Int("S5"),
                  Timestamp("DATAZAPISU"),
                  Int("IDPOPR")},
                 {"KZM_DANE", {"ID"}}});
    // The key's constraint name differs from the table name here, and CompareConstraints compares
    // it exactly.
    t.push_back({"KZM_RWP",
                 {IntNotNull("IDRWP"), Char("ROKMC", 6), Int("NR_OPER"), Int("KARTA"),
                  Varchar("NR_IDENT", 14), Date("DATA"), Time("CZAS"), Small("RDPOS"),
                  Small("WSKW"), Varchar("SKAD", 8)},
                 {"RWP_PK", {"IDRWP"}}});
    // No key and no NOT NULL column, so only column types, collations and order are checked for
    // this table.
    t.push_back(
        {"KZM_COMDEF",
         {Small("PORT"),     Int("SPEED"),          Varchar("PARITY", 1),    Small("DATA_LEN"),
          Small("STOP_BIT"), Small("XON_XOFF"),     Small("RTS_CTS"),        Small("KANAL"),
          Small("IRQ"),      Varchar("IO_BASE", 3), Varchar("INTERFACE", 1), Varchar("NAZWA", 30),
          Small("AKTYWNY"),  Small("TIMEOUT_R"),    Small("TIMEOUT_W"),      Small("NUMINST"),
          Small("NUMSCAN"),  Small("RS485"),        Small("TQ700"),          Small("NUMINST3ZN"),
          Int("ALARM"),      Int("BASE_ALARM")},
         {}});
    // The key is expected under the name KZM_WODA, not under the table's own name.
    t.push_back(
        {"KZM_RWODA",
         {IntNotNull("ID"), Date("DATA"), Int("IDJEDN"), Int("NR_OPER"), Numeric("STP", 10, 2),
          Numeric("STAWKA", 6, 2), Numeric("DO_ROZL", 10, 2), Numeric("STK", 10, 2)},
         {"KZM_WODA", {"ID"}}});
    t.push_back({"KZM_RZLWODA",
                 {Date("DATA"), Int("NR_OPER"), Int("IDNAPOJ"), Int("ILOSC"), Numeric("CENA", 6, 2),
                  Numeric("WARTOSC", 10, 2)},
                 {}});
    t.push_back({"KZM_PSY", {Date("DATA"), Int("ILOSC")}, {}});
    t.push_back({"KZM_ANALIZA",
                 {IntNotNull("ID"), Int("GRW"), Int("LPW"), Int("IDA"), Date("DATA"),
                  Varchar("WSK", 1), Int("IDZDARZ"), Varchar("NAZWA", 30), Int("ILOSC"),
                  Numeric("STAWKA", 6, 2), Numeric("NARZUT", 6, 2), Numeric("WARTOSC", 6, 2)},
                 {"KZM_ANALIZA", {"ID"}}});
    t.push_back({"KZM_RP00", {Int("NR"), Int("GRW"), Int("LPW"), Float("ILE")}, {}});
    // Another unnamed key: any INTEG_ name on ID is accepted.
    t.push_back({"KZM_RP04",
                 {IntNotNull("ID"), Int("WSK"), Int("IJEDN"), Int("NR_OPER"),
                  Varchar("KOLUMNA0", 10), Int("DZIEN"), Varchar("D", 20)},
                 {{}, {"ID"}}});
    {
        // The detailed report's groups, for one transaction.
        std::vector<Column> groups{Int("IJEDN"),
                                   Int("NR_OPER"),
                                   Int("IDZDARZ"),
                                   Int("POPRAWKA"),
                                   Int("S5"),
                                   Int("IDSTAWKA"),
                                   Numeric("RSTAWKA_DW", 6, 2),
                                   Numeric("STAWKA_DW110", 6, 2),
                                   BigInt("M"),
                                   Int("N"),
                                   Int("ND"),
                                   Int("W"),
                                   Int("AW")};
        // lane runs from 0 to 10 inclusive, which appends the 11 columns L0 to L10 after the 13
        // listed ones, 24 columns in all.
        for (int lane = 0; lane <= 10; ++lane)
            groups.push_back(BigInt(qPrintable(QStringLiteral("L%1").arg(lane))));
        t.push_back({"KZM_RP04G", groups, {}});
    }
    t.push_back({"KZM_W11",
                 {Int("NUMER"),
                  Varchar("STOPIEN", 15),
                  Varchar("NAZWISKO", 40),
                  Int("NR_OPER"),
                  Int("IDSTAWKA"),
                  Numeric("STAWKA", 6, 2),
                  Numeric("KWOTA", 10, 2),
                  Numeric("STAWKA200", 6, 2),
                  Numeric("I200", 6, 1),
                  Numeric("KWOTA200", 10, 2),
                  Numeric("STAWKA100", 6, 2),
                  Numeric("I100", 6, 1),
                  Numeric("KWOTA100", 10, 2),
                  Numeric("STAWKA60", 6, 2),
                  Numeric("I60", 6, 1),
                  Numeric("KWOTA60", 10, 2),
                  Numeric("DOPL_110", 6, 2),
                  Numeric("DOPL_D070", 6, 2),
                  Numeric("ID070", 5, 1),
                  Numeric("KWOTA_D070", 6, 2),
                  Numeric("DOPL_D150", 6, 2),
                  Numeric("ID150", 5, 1),
                  Numeric("KWOTA_D150", 6, 2)},
                 {}});
    t.push_back(
        {"KZM_TMP",
         {Int("ID"), Int("IKOD"), Int("IKOD2"), Date("DKOD"), Date("DKOD2"), Varchar("S10", 10)},
         {}});
    // The expected default is the text left after DefaultValue strips the keyword, so a declared
    // "DEFAULT 0" matches "0".
    Column wyb = Int("WYB");
    wyb.defaultValue = "0";
    t.push_back({"KZM_IMP",
                 {Date("DATA"), wyb, Varchar("NAZWA", 30), Int("IDJEDN"), Int("NUMER"),
                  Int("NR_OPER"), Int("IDZDARZ"), Int("SN"), Int("OB"), Int("KO"), Int("WODA"),
                  Numeric("STAWKA_DW", 6, 2), Numeric("STAWKA_DW110", 6, 2)},
                 {}});
    // TD is added by the start-up checks, not by the table's script.
    Column td = Varchar("TD", 50);
    // An optional column is not reported when it is missing. When it is present, its type,
    // nullability, collation, default and place in the column order are still checked.
    td.optional = true;
    t.push_back(
        {"KZM_HIST",
         {IntNotNull("ID"), Varchar("VRS", 20), Timestamp("DATAZAPISU"), Varchar("TEKST", 200), td},
         {"KZM_HIST", {"ID"}}});
    return t;
}

// Only indexes created on their own belong here. Indexes that back a primary key are skipped by
// SchemaDifferences through the constraint list.
std::vector<Index> BuildIndexes() {
    return {
        Ix("KZM_JEDN0", "KZM_JEDNOSTKI", {"NUMER"}),
        Ix("KZM_CENNIK1", "KZM_CENNIK", {"IDTR", "OD_KIEDY"}),
        Ix("KZM_CENNIK2", "KZM_CENNIK", {"OD_KIEDY", "IDTR"}, true),
        Ix("KZM_SZKODY_20", "KZM_SZKODY_2", {"SKROT"}),
        Ix("KZM_KART0", "KZM_KART", {"NAZWISKO"}),
        Ix("KZM_KART1", "KZM_KART", {"NR_KARTY"}),
        Ix("KZM_KART2", "KZM_KART", {"NR_IDENT"}),
        Ix("KZM_PRZYDZIAL1", "KZM_PRZYDZIAL", {"NR_OPER", "OD_KIEDY"}),
        Ix("KZM_DANE0", "KZM_DANE", {"NR_OPER", "DATA"}),
        Ix("KZM_DANE1", "KZM_DANE", {"DATA", "IDZDARZ", "IDJEDN"}),
        Ix("KZM_DANE2", "KZM_DANE", {"DATA", "IDSTAWKA", "RSTAWKA_DW", "IDJEDN"}),
        Ix("KZM_DANE3", "KZM_DANE", {"DATA", "POPRAWKA", "IDJEDN"}),
        Ix("KZM_DANE4", "KZM_DANE", {"DATA", "S5", "IDJEDN"}),
        Ix("KZM_DANE5", "KZM_DANE", {"DATA", "RWODA", "NR_OPER", "IDJEDN"}),
        Ix("KZM_DANE6", "KZM_DANE",
           {"DATA", "IDZDARZ", "IDJEDN", "NR_OPER", "IDSTAWKA", "STAWKA", "STAWKA_OBIAD"}),
        Ix("KZM_DANE7", "KZM_DANE", {"DATA", "IDJEDN", "IDSTAWKA"}),
        Ix("KZM_DANE8", "KZM_DANE", {"MIEJSCE", "DATA"}),
        Ix("RWP_KARTA", "KZM_RWP", {"KARTA"}),
        Ix("RWP_NR_OPER", "KZM_RWP", {"NR_OPER"}),
        Ix("RWP_ROKMC", "KZM_RWP", {"ROKMC"}),
        Ix("RWP_DATA_KARTA", "KZM_RWP", {"DATA", "KARTA"}),
        Ix("RWP_DATA_KARTA_RDPOS", "KZM_RWP", {"DATA", "KARTA", "RDPOS"}),
        Ix("RWP_NR_IDENT", "KZM_RWP", {"NR_IDENT"}),
        Ix("RWP_DATA_NR_IDENT", "KZM_RWP", {"DATA", "NR_IDENT"}),
        Ix("RWP_DATA_NR_IDENT_RDPOS", "KZM_RWP", {"DATA", "NR_IDENT", "RDPOS"}),
        Ix("KZM_RWODA0", "KZM_RWODA", {"DATA", "NR_OPER"}),
        Ix("KZM_RZLWODA0", "KZM_RZLWODA", {"DATA", "NR_OPER"}),
        Ix("KZM_PSY0", "KZM_PSY", {"DATA"}),
        Ix("KZM_ANALIZA0", "KZM_ANALIZA", {"DATA", "IDZDARZ"}),
        Ix("KZM_ANALIZA1", "KZM_ANALIZA", {"IDA", "WSK"}),
        Ix("KZM_RP000", "KZM_RP00", {"NR", "GRW", "LPW"}),
        Ix("KZM_RP040", "KZM_RP04", {"WSK", "IJEDN", "NR_OPER", "KOLUMNA0", "DZIEN"}),
        Ix("KZM_TMPIDX0", "KZM_TMP", {"ID", "IKOD"}),
        Ix("KZM_TMPIDX1", "KZM_TMP", {"ID", "DKOD"}),
        Ix("KZM_HIST0", "KZM_HIST", {"DATAZAPISU"}),
    };
}

// Thirteen triggers, each tied by name to the table it must fire on.
std::vector<Trigger> BuildTriggers() {
    return {
        Tr("T_KZM_ANALIZA_ID", "KZM_ANALIZA"),
        Tr("T_KZM_CENNIK_ID", "KZM_CENNIK"),
        Tr("T_KZM_DANE_ID", "KZM_DANE"),
        Tr("T_KZM_HIST_ID", "KZM_HIST"),
        Tr("T_KZM_JEDNOSTKI_ID", "KZM_JEDNOSTKI"),
        Tr("T_KZM_KART", "KZM_KART"),
        Tr("T_KZM_NAPOJE_ID", "KZM_NAPOJE"),
        Tr("T_KZM_PRZYDZIAL_ID", "KZM_PRZYDZIAL"),
        Tr("T_KZM_RP04_ID", "KZM_RP04"),
        Tr("T_KZM_RWODA_ID", "KZM_RWODA"),
        Tr("T_KZM_STOPNIE_ID", "KZM_STOPNIE"),
        Tr("T_KZM_ZDARZ_ID", "KZM_ZDARZ"),
        Tr("T_RWP_ID", "KZM_RWP"),
    };
}

// The expected type as text. It must match ActualType's rendering character for character, for
// example "VARCHAR(30)" or "NUMERIC(6,2)". The final return is reached only for a value outside
// the enum.
QString TypeText(Type type, int length, int scale) {
    switch (type) {
    case Type::SmallInt:
        return "SMALLINT";
    case Type::Integer:
        return "INTEGER";
    case Type::BigInt:
        return "BIGINT";
    case Type::Float:
        return "FLOAT";
    case Type::Date:
        return "DATE";
    case Type::Time:
        return "TIME";
    case Type::Timestamp:
        return "TIMESTAMP";
    case Type::Char:
        return QStringLiteral("CHAR(%1)").arg(length);
    case Type::Varchar:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case Type::Numeric:
        return QStringLiteral("NUMERIC(%1,%2)").arg(length).arg(scale);
    }
    return {};
}

// Only CHAR and VARCHAR carry a collation worth comparing.
bool IsText(Type type) {
    return type == Type::Char || type == Type::Varchar;
}

// A column as the system tables describe it.
struct ActualColumn {
    QString name;
    int position = 0;
    QString type; // rendered like TypeText
    bool text = false;
    bool notNull = false;
    QString collation;
    QString defaultValue;
};

// Renders RDB$FIELDS' type codes: exact numerics are integer types with a sub-type (1 NUMERIC,
// 2 DECIMAL) or a negative scale.
QString ActualType(int fieldType, int subType, int precision, int scale, int charLength) {
    // Exact numerics are stored as the small, regular or big integer codes. A column with code 8,
    // sub-type 1, precision 6 and scale -2 renders as "NUMERIC(6,2)". A DECIMAL never equals
    // TypeText's output, so it always shows up as a type difference.
    const bool exact = fieldType == 7 || fieldType == 8 || fieldType == 16;
    if (exact && (subType != 0 || scale != 0))
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 2 ? "DECIMAL" : "NUMERIC")
            .arg(precision)
            .arg(-scale);
    // Codes with no expected counterpart, such as DOUBLE PRECISION, BLOB or an unknown code shown
    // as "type N", still render readably. They are then reported as mismatches.
    switch (fieldType) {
    case 7:
        return "SMALLINT";
    case 8:
        return "INTEGER";
    case 16:
        return "BIGINT";
    case 10:
        return "FLOAT";
    case 27:
        return "DOUBLE PRECISION";
    case 12:
        return "DATE";
    case 13:
        return "TIME";
    case 35:
        return "TIMESTAMP";
    case 14:
        // charLength is the column's character length, taken from the query's flen, which falls
        // back to the byte length.
        return QStringLiteral("CHAR(%1)").arg(charLength);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(charLength);
    case 261:
        return "BLOB";
    default:
        return QStringLiteral("type %1").arg(fieldType);
    }
}

// "DEFAULT 0" as the server keeps it gives "0".
QString DefaultValue(const QString& source) {
    // Trimming first lets a leading space before the keyword still match. The keyword is matched
    // without regard to case. mid(7) skips its seven letters, so "default 'x'" gives "'x'". A null
    // or empty source gives empty, which the messages show as "none".
    QString s = source.trimmed();
    if (s.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        s = s.mid(7).trimmed();
    return s;
}

// One index from the system tables, with its columns in segment order.
struct ActualIndex {
    QString table;
    QStringList columns;
    bool unique = false;
    bool descending = false;
    bool inactive = false;
};

// One table constraint. `type` holds the server's constraint type text, such as "PRIMARY KEY" or
// "NOT NULL". `index` holds the backing index, which is empty when there is none.
struct ActualConstraint {
    QString name;
    QString type;
    QString index;
};

// `type` is the raw trigger type code; only 1 counts as before insert in SchemaDifferences.
struct ActualTrigger {
    QString table;
    int type = 0;
    int position = 0;
    bool inactive = false;
};

// A single snapshot of user objects, keyed by trimmed names, that every comparison reads from.
// `relations` maps a name to true when it is a view.
struct Actual {
    QMap<QString, bool> relations; // name -> is a view
    QMap<QString, QMap<QString, ActualColumn>> columns;
    QMap<QString, ActualIndex> indexes;
    QMap<QString, QList<ActualConstraint>> constraints; // by table
    QSet<QString> generators;
    QMap<QString, ActualTrigger> triggers;
};

// Runs all queries through one transaction and one reused query object, and rolls the transaction
// back at the end, so nothing is written. Names are trimmed in the SQL so that they compare equal
// to the expected names.
Actual ReadActual(fb::Database& db) {
    Actual a;
    fb::Transaction tr(db);
    fb::Query q(tr);

    // Rows with a null system flag count as user relations. A non-null view BLR marks a view.
    q.setSql("select trim(rdb$relation_name) as name, "
             "iif(rdb$view_blr is null, 0, 1) as is_view from rdb$relations "
             "where coalesce(rdb$system_flag, 0) = 0");
    for (q.open(); !q.eof(); q.next())
        a.relations.insert(q.fieldByName("name").asString(), q.fieldByName("is_view").asInteger());

    // Nullability counts as NOT NULL if either the column or its domain says so. The collation
    // comes from the column's override, then from the domain, then falls back to id 0. The default
    // comes from the column first, then from the domain. The left join leaves non-text columns
    // with an empty collation. Views are excluded, so their columns are never compared.
    q.setSql("select trim(rf.rdb$relation_name) as tab, trim(rf.rdb$field_name) as col, "
             "rf.rdb$field_position as pos, f.rdb$field_type as ftype, "
             "coalesce(f.rdb$field_sub_type, 0) as fsub, coalesce(f.rdb$field_precision, 0) as "
             "fprec, coalesce(f.rdb$field_scale, 0) as fscale, "
             "coalesce(f.rdb$character_length, f.rdb$field_length) as flen, "
             "iif(coalesce(rf.rdb$null_flag, 0) = 1 or coalesce(f.rdb$null_flag, 0) = 1, 1, 0) "
             "as not_null, trim(co.rdb$collation_name) as coll, "
             "coalesce(rf.rdb$default_source, f.rdb$default_source) as dflt "
             "from rdb$relation_fields rf "
             "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
             "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
             "left join rdb$collations co on co.rdb$character_set_id = f.rdb$character_set_id "
             "and co.rdb$collation_id = coalesce(rf.rdb$collation_id, f.rdb$collation_id, 0) "
             "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null");
    for (q.open(); !q.eof(); q.next()) {
        ActualColumn c;
        c.name = q.fieldByName("col").asString();
        c.position = q.fieldByName("pos").asInteger();
        const int ftype = q.fieldByName("ftype").asInteger();
        c.type =
            ActualType(ftype, q.fieldByName("fsub").asInteger(), q.fieldByName("fprec").asInteger(),
                       q.fieldByName("fscale").asInteger(), q.fieldByName("flen").asInteger());
        // Codes 14 and 37 are the CHAR and VARCHAR renderings of ActualType, the only ones whose
        // collation is compared.
        c.text = ftype == 14 || ftype == 37;
        c.notNull = q.fieldByName("not_null").asInteger() != 0;
        c.collation = q.fieldByName("coll").asString();
        c.defaultValue = DefaultValue(q.fieldByName("dflt").asString());
        // Columns are grouped per table. A repeated table and column pair would overwrite the
        // earlier entry.
        a.columns[q.fieldByName("tab").asString()].insert(c.name, c);
    }

    // Ordering by index name and then segment position lets the loop append columns in key order.
    // The left join still gives an entry, with no columns, to an index that has no segments.
    q.setSql("select trim(i.rdb$index_name) as name, trim(i.rdb$relation_name) as tab, "
             "coalesce(i.rdb$unique_flag, 0) as uniq, coalesce(i.rdb$index_type, 0) as is_desc, "
             "coalesce(i.rdb$index_inactive, 0) as inactive, trim(s.rdb$field_name) as col "
             "from rdb$indices i "
             "left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
             "where coalesce(i.rdb$system_flag, 0) = 0 "
             "order by i.rdb$index_name, s.rdb$field_position");
    for (q.open(); !q.eof(); q.next()) {
        // The first row of an index creates its entry. Later rows for the same index rewrite the
        // same header fields and add the next column.
        ActualIndex& ix = a.indexes[q.fieldByName("name").asString()];
        ix.table = q.fieldByName("tab").asString();
        ix.unique = q.fieldByName("uniq").asInteger() != 0;
        ix.descending = q.fieldByName("is_desc").asInteger() != 0;
        ix.inactive = q.fieldByName("inactive").asInteger() != 0;
        // A null column comes only from the left join for an index without segments.
        if (!q.fieldByName("col").isNull())
            ix.columns.append(q.fieldByName("col").asString());
    }

    // All constraints of user tables, NOT NULL ones included. CompareConstraints skips those and
    // flags every type other than a primary key.
    q.setSql("select trim(c.rdb$constraint_name) as name, trim(c.rdb$constraint_type) as ctype, "
             "trim(c.rdb$relation_name) as tab, trim(c.rdb$index_name) as ix "
             "from rdb$relation_constraints c "
             "join rdb$relations r on r.rdb$relation_name = c.rdb$relation_name "
             "where coalesce(r.rdb$system_flag, 0) = 0");
    for (q.open(); !q.eof(); q.next())
        a.constraints[q.fieldByName("tab").asString()].append({q.fieldByName("name").asString(),
                                                               q.fieldByName("ctype").asString(),
                                                               q.fieldByName("ix").asString()});

    // User generators only; CompareColumns never sees these, SchemaDifferences checks them against
    // Generators().
    q.setSql("select trim(rdb$generator_name) as name from rdb$generators "
             "where coalesce(rdb$system_flag, 0) = 0");
    for (q.open(); !q.eof(); q.next())
        a.generators.insert(q.fieldByName("name").asString());

    // A trigger not attached to a relation gets an empty table name. A missing sequence reads as
    // position 0.
    q.setSql("select trim(rdb$trigger_name) as name, trim(rdb$relation_name) as tab, "
             "rdb$trigger_type as ttype, coalesce(rdb$trigger_sequence, 0) as pos, "
             "coalesce(rdb$trigger_inactive, 0) as inactive from rdb$triggers "
             "where coalesce(rdb$system_flag, 0) = 0");
    for (q.open(); !q.eof(); q.next())
        a.triggers.insert(q.fieldByName("name").asString(),
                          {q.fieldByName("tab").asString(), q.fieldByName("ttype").asInteger(),
                           q.fieldByName("pos").asInteger(),
                           q.fieldByName("inactive").asInteger() != 0});
    q.close();
    // Rolls back because the snapshot only reads.
    tr.rollback();
    return a;
}

QString List(const QStringList& names) {
    return names.join(QStringLiteral(", "));
}

// Walks the expected columns in order and checks each one that exists. It then walks the actual
// columns in position order, reporting extras and collecting the shared names. Only columns found
// on both sides enter either order list, so a missing or extra column is not reported again as an
// order difference. Example: expected A, B, C and actual positions B 0, A 1, C 2 give "column
// order A, B, C expected, B, A, C found".
void CompareColumns(const Table& t, const QMap<QString, ActualColumn>& actual, QStringList& out) {
    QSet<QString> expectedNames;
    QStringList expectedOrder;
    for (const Column& c : t.columns) {
        expectedNames.insert(c.name);
        const QString where = t.name + '.' + c.name;
        auto it = actual.find(c.name);
        if (it == actual.end()) {
            if (!c.optional)
                out << "missing column " + where;
            continue;
        }
        expectedOrder << c.name;
        const ActualColumn& a = *it;
        const QString type = TypeText(c.type, c.length, c.scale);
        if (a.type != type)
            out << QStringLiteral("%1: type %2 expected, %3 found").arg(where, type, a.type);
        if (a.notNull != c.notNull)
            out << QStringLiteral("%1: %2 expected, %3 found")
                       .arg(where, c.notNull ? "NOT NULL" : "nullable",
                            a.notNull ? "NOT NULL" : "nullable");
        // Collation is checked only when both sides are text. A non-text actual column has already
        // been reported as a type difference.
        if (IsText(c.type) && a.text) {
            const QString collation = c.collation.isEmpty() ? "WIN1250" : c.collation;
            if (a.collation != collation)
                out << QStringLiteral("%1: collation %2 expected, %3 found")
                           .arg(where, collation, a.collation.isEmpty() ? "none" : a.collation);
        }
        // Plain string comparison, so "0" and "00" count as different defaults.
        if (a.defaultValue != c.defaultValue)
            out << QStringLiteral("%1: default %2 expected, %3 found")
                       .arg(where, c.defaultValue.isEmpty() ? "none" : c.defaultValue,
                            a.defaultValue.isEmpty() ? "none" : a.defaultValue);
    }
    // Sorting by field position turns the name-keyed map back into the server's column order.
    QList<ActualColumn> present = actual.values();
    std::sort(present.begin(), present.end(),
              [](const ActualColumn& x, const ActualColumn& y) { return x.position < y.position; });
    QStringList actualOrder;
    for (const ActualColumn& a : present) {
        if (expectedNames.contains(a.name))
            actualOrder << a.name;
        else
            out << "extra column " + t.name + '.' + a.name;
    }
    if (actualOrder != expectedOrder)
        out << QStringLiteral("%1: column order %2 expected, %3 found")
                   .arg(t.name, List(expectedOrder), List(actualOrder));
}

// Primary key and NOT NULL constraints are the only types allowed; any other type is reported by
// name. When several primary key rows appear, the last one is the one compared.
void CompareConstraints(const Table& t, const Actual& a, QStringList& out) {
    const QList<ActualConstraint> constraints = a.constraints.value(t.name);
    const ActualConstraint* pk = nullptr;
    for (const ActualConstraint& c : constraints) {
        if (c.type == QLatin1String("PRIMARY KEY"))
            pk = &c;
        else if (c.type != QLatin1String("NOT NULL"))
            out << QStringLiteral("%1: unexpected %2 constraint %3").arg(t.name, c.type, c.name);
    }
    // The expected key as shown in messages, for example "RWP_PK (IDRWP)", or "without a name
    // (ID)" for an unnamed key.
    const QString keyText = QStringLiteral("%1 (%2)").arg(
        t.key.name.isEmpty() ? QStringLiteral("without a name") : t.key.name, List(t.key.columns));
    if (!pk) {
        if (!t.key.columns.isEmpty())
            out << QStringLiteral("%1: missing primary key %2").arg(t.name, keyText);
        return;
    }
    // The key's columns are read from its backing index. An index missing from the snapshot gives
    // an empty list, which then differs from any expected key.
    const QStringList columns = a.indexes.value(pk->index).columns;
    if (t.key.columns.isEmpty()) {
        out << QStringLiteral("%1: unexpected primary key %2 (%3)")
                   .arg(t.name, pk->name, List(columns));
        return;
    }
    // An unnamed expected key accepts any server-generated INTEG_ name. A named one must match
    // exactly.
    const bool nameOk = t.key.name.isEmpty() ? pk->name.startsWith(QLatin1String("INTEG_"))
                                             : pk->name == t.key.name;
    if (!nameOk || columns != t.key.columns)
        out << QStringLiteral("%1: primary key %2 expected, %3 (%4) found")
                   .arg(t.name, keyText, pk->name, List(columns));
}

// The expected and the actual index are rendered by this same function, so one text comparison
// covers table, columns, direction and uniqueness at once. For example: "descending index
// KZM_CENNIK2 on KZM_CENNIK (OD_KIEDY, IDTR)".
QString IndexText(const QString& name, const QString& table, const QStringList& columns,
                  bool descending, bool unique) {
    return QStringLiteral("%1%2index %3 on %4 (%5)")
        .arg(unique ? "unique " : "", descending ? "descending " : "", name, table, List(columns));
}

} // namespace

// Built on the first call and shared after that. Callers get a reference that stays valid for the
// whole run.
const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = BuildTables();
    return tables;
}

const std::vector<Index>& Indexes() {
    static const std::vector<Index> indexes = BuildIndexes();
    return indexes;
}

// The four generators the schema must have and the only ones allowed.
const QStringList& Generators() {
    static const QStringList generators{"G_ID_HIST", "G_ID_INNE", "G_ID_KZM", "G_ID_RWP"};
    return generators;
}

const std::vector<Trigger>& Triggers() {
    static const std::vector<Trigger> triggers = BuildTriggers();
    return triggers;
}

} // namespace expected

// Every message goes into one list, in this order: tables and their columns and keys, extra
// relations, indexes, generators, triggers. An empty result means an exact match.
QStringList SchemaDifferences(fb::Database& db) {
    using namespace expected;
    const Actual a = ReadActual(db);
    QStringList out;

    QSet<QString> tableNames;
    for (const Table& t : Tables()) {
        tableNames.insert(t.name);
        // A missing table skips its column and key checks, so each missing table gives just one
        // line.
        if (!a.relations.contains(t.name)) {
            out << "missing table " + t.name;
            continue;
        }
        // A view under an expected table's name is reported once; its columns are not compared.
        if (a.relations.value(t.name)) {
            out << t.name + " is a view, not a table";
            continue;
        }
        // value() gives an empty map for a table with no user columns, so every expected column is
        // then reported missing.
        CompareColumns(t, a.columns.value(t.name), out);
        CompareConstraints(t, a, out);
    }
    // Any user relation not in the expected list is reported as an extra view or table.
    for (auto it = a.relations.begin(); it != a.relations.end(); ++it)
        if (!tableNames.contains(it.key()))
            out << QStringLiteral("extra %1 %2").arg(it.value() ? "view" : "table", it.key());

    // Indexes that serve a constraint are compared with the keys above.
    QSet<QString> constraintIndexes;
    // Collected from every table's constraints, including unexpected tables, so no key-backing
    // index is ever listed as extra.
    for (const auto& list : a.constraints)
        for (const ActualConstraint& c : list)
            if (!c.index.isEmpty())
                constraintIndexes.insert(c.index);
    QSet<QString> indexNames;
    for (const Index& e : Indexes()) {
        indexNames.insert(e.name);
        // The expected name is used on both sides, so a mismatch can only come from table,
        // columns, direction or uniqueness.
        const QString want = IndexText(e.name, e.table, e.columns, e.descending, e.unique);
        auto it = a.indexes.find(e.name);
        if (it == a.indexes.end()) {
            out << "missing " + want;
            continue;
        }
        const QString have = IndexText(e.name, it->table, it->columns, it->descending, it->unique);
        if (have != want)
            out << QStringLiteral("%1 expected, %2 found").arg(want, have);
        // Checked separately, so an index with the right definition that is switched off is still
        // reported.
        if (it->inactive)
            out << QStringLiteral("index %1 is inactive").arg(e.name);
    }
    // An index is extra only if it is neither expected nor behind a constraint.
    for (auto it = a.indexes.begin(); it != a.indexes.end(); ++it)
        if (!indexNames.contains(it.key()) && !constraintIndexes.contains(it.key()))
            out << "extra " +
                       IndexText(it.key(), it->table, it->columns, it->descending, it->unique);

    // Both directions are checked, so a renamed generator gives one missing and one extra line.
    for (const QString& g : Generators())
        if (!a.generators.contains(g))
            out << "missing generator " + g;
    for (const QString& g : a.generators)
        if (!Generators().contains(g))
            out << "extra generator " + g;

    QSet<QString> triggerNames;
    // For each expected trigger, its table, before-insert type, position and active state are
    // checked one by one, each with its own message.
    for (const Trigger& e : Triggers()) {
        triggerNames.insert(e.name);
        auto it = a.triggers.find(e.name);
        if (it == a.triggers.end()) {
            out << QStringLiteral("missing trigger %1 for %2").arg(e.name, e.table);
            continue;
        }
        if (it->table != e.table)
            out << QStringLiteral("trigger %1: table %2 expected, %3 found")
                       .arg(e.name, e.table, it->table);
        // RDB$TRIGGER_TYPE 1 is "before insert".
        if ((it->type == 1) != e.beforeInsert)
            out << QStringLiteral("trigger %1: type %2 found").arg(e.name).arg(it->type);
        // Every expected position is 0 through Tr, so any nonzero sequence in the database is
        // reported.
        if (it->position != e.position)
            out << QStringLiteral("trigger %1: position %2 expected, %3 found")
                       .arg(e.name)
                       .arg(e.position)
                       .arg(it->position);
        if (it->inactive)
            out << QStringLiteral("trigger %1 is inactive").arg(e.name);
    }
    // Extra triggers include any without a table, shown with an empty name after "for".
    for (auto it = a.triggers.begin(); it != a.triggers.end(); ++it)
        if (!triggerNames.contains(it.key()))
            out << QStringLiteral("extra trigger %1 for %2").arg(it.key(), it->table);
    return out;
}
