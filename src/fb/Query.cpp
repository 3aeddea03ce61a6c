/*
 * Runs SQL through the Firebird interfaces and keeps a select's rows as raw output messages in one
 * byte buffer. Before preparing, named ":name" parameters become positional "?", and the input
 * message is built from the kinds of values bound. A cursor is fetched lazily, in chunks, by the
 * navigation methods; value() decodes a cell only when it is asked for, and caches BLOBs. setSql
 * and setParam go before open or execSql, and close drops every row. Listeners hear Reset,
 * RowsAdded and Gone, and ReadScope ends a read-only use with a commit or a rollback.
 */
#include "fb/Query.h"

#include "core/Win1250.h"
#include "fb/Api.h"

#include <QScopedValueRollback>
#include <cstring>
#include <map>

namespace fb {

using namespace detail;
using Firebird::IMessageMetadata;

namespace {

// The character set ID of OCTETS: its text is turned into characters byte for byte, and every
// other character set is read as Windows-1250.
constexpr unsigned charsetOctets = 1;

// One output column as the metadata describes it, with offsets into each row's message; scale
// keeps the server's sign, which is negative for decimals.
struct Column {
    QString name;
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    FieldType fieldType = FieldType::Other;
};

// Integer storage with a negative scale is a NUMERIC or DECIMAL column.
FieldType fieldTypeOf(unsigned type, int scale) {
    switch (type) {
    case SQL_SHORT:
        return scale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
        return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
        return scale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
        return FieldType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Double;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::Timestamp;
    case SQL_TEXT:
        return FieldType::Char;
    case SQL_VARYING:
        return FieldType::Varchar;
    case SQL_BLOB:
        return FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Other;
    }
}

// memcpy reads and writes at any alignment, since offsets within a message need not be aligned for
// T.
template <typename T> T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// For example, units 12345 with scale -2 give Decimal{12345, 2}, which is 123.45; units 7 with
// scale 2 give the integer 700.
Value scaled(std::int64_t units, int scale) {
    if (scale < 0)
        return Decimal{units, -scale};
    while (scale-- > 0)
        units *= 10;
    return units;
}

QString decodeText(const char* p, int len, unsigned charset) {
    if (len == 0)
        return {};
    return charset == charsetOctets ? QString::fromLatin1(p, len) : kzm::FromWin1250(p, len);
}

QDate decodeDate(ISC_DATE d) {
    unsigned y = 0, m = 0, day = 0;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(day));
}

// Firebird gives fractions of a second in ten-thousandths, so dividing by 10 gives milliseconds;
// encodeTime multiplies by 10 on the way back.
QTime decodeTime(ISC_TIME t) {
    unsigned h = 0, m = 0, s = 0, frac = 0;
    util()->decodeTime(t, &h, &m, &s, &frac);
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s),
                 static_cast<int>(frac / 10));
}

ISC_DATE encodeDate(const QDate& d) {
    return util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                              static_cast<unsigned>(d.day()));
}

ISC_TIME encodeTime(const QTime& t) {
    return util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                              static_cast<unsigned>(t.second()),
                              static_cast<unsigned>(t.msec() * 10));
}

// Replaces ":name" parameters with "?" outside literals, quoted names and comments.
// Returns the names by position; a "?" gets an empty name.
QString parseParams(const QString& sql, std::vector<QString>& names) {
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A literal or a quoted name is copied whole, and a doubled quote stays inside it, as in
        // 'it''s'. An unterminated quote runs to the end of the text, because mid clamps the
        // length.
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            // A "--" comment is copied up to and including its newline, or to the end of the text.
            int j = sql.indexOf('\n', i);
            if (j < 0)
                j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '?') {
            names.emplace_back();
            out += c;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$'))
                ++j;
            names.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            // The loop's ++i then moves to the first character after the name.
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

namespace {

// How one parameter travels: its type, length and scale in the input message. A null value
// (type 0) keeps whatever the slot had.
struct Slot {
    // With type 0 the slot is never forced, so the server's own type is used for the parameter.
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
};

// Integers and booleans both travel as INT64, and a Decimal travels as INT64 with its negative
// scale. A text's length counts its encoded bytes and is at least 1. Any other kind, null among
// them, gives type 0.
Slot slotOf(const Value& v, const QByteArray& text) {
    const auto& s = v.storage();
    if (std::holds_alternative<std::int64_t>(s) || std::holds_alternative<bool>(s))
        return {SQL_INT64, 8, 0};
    if (const auto* dec = std::get_if<Decimal>(&s))
        return {SQL_INT64, 8, -dec->scale};
    if (std::holds_alternative<double>(s))
        return {SQL_DOUBLE, 8, 0};
    if (std::holds_alternative<QString>(s))
        return {SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(1, text.size())), 0};
    if (std::holds_alternative<QDate>(s))
        return {SQL_TYPE_DATE, 4, 0};
    if (std::holds_alternative<QTime>(s))
        return {SQL_TYPE_TIME, 4, 0};
    if (std::holds_alternative<QDateTime>(s))
        return {SQL_TIMESTAMP, 8, 0};
    return {};
}

// For example, a message built with 32 bytes of text takes a 20-byte text, but a 40-byte one needs
// the message rebuilt.
bool fits(const Slot& have, const Slot& want) {
    if (want.type == 0)
        return true;
    return have.type == want.type && have.scale == want.scale &&
           (want.type != SQL_VARYING || have.length >= want.length);
}

} // namespace

// The input message of the prepared statement, built for the kinds of values bound; it is
// kept while later values fit it, so a loop of executions builds it once.
struct InputMessage {
    std::vector<Slot> layout;
    Ref<IMessageMetadata> meta;
    std::vector<unsigned> offsets, nullOffsets;
    unsigned length = 0;
    bool built = false;

    void reset() {
        layout.clear();
        meta.reset();
        built = false;
    }

    // Each parameter is sent with the type of its value; the server converts it to the
    // parameter's own type.
    void prepareFor(Firebird::IStatement* stmt, const std::vector<Slot>& want) {
        // The message is reused only when it has the same number of parameters and each new value
        // fits its slot.
        bool ok = built && want.size() == layout.size();
        for (size_t i = 0; ok && i < want.size(); ++i)
            ok = fits(layout[i], want[i]);
        if (ok)
            return;
        Status st;
        // The server's input metadata is the base, and the builder overrides the type, length and
        // scale of every parameter that has a value.
        Ref<IMessageMetadata> in(stmt->getInputMetadata(&st));
        std::vector<Slot> next = want;
        if (!want.empty()) {
            Ref<Firebird::IMetadataBuilder> b(in->getBuilder(&st));
            for (unsigned i = 0; i < want.size(); ++i) {
                Slot& slot = next[i];
                if (slot.type == 0) {
                    slot = {in->getType(&st, i), in->getLength(&st, i), in->getScale(&st, i)};
                    continue;
                }
                // For example, 20 bytes get room for 32 and 100 bytes get 128. The cap is 32765,
                // but never below the text's own length.
                if (slot.type == SQL_VARYING) {
                    // Room to grow, so that texts of other lengths reuse the message.
                    unsigned room = 16;
                    while (room < slot.length)
                        room *= 2;
                    slot.length = std::min(room, 32765u);
                    slot.length = std::max(slot.length, want[i].length);
                }
                b->setType(&st, i, slot.type);
                b->setLength(&st, i, slot.length);
                b->setScale(&st, i, slot.scale);
            }
            meta.reset(b->getMetadata(&st));
        } else {
            // A statement without parameters uses the server's metadata unchanged.
            meta = std::move(in);
        }
        layout = std::move(next);
        length = meta->getMessageLength(&st);
        offsets.resize(layout.size());
        nullOffsets.resize(layout.size());
        for (unsigned i = 0; i < layout.size(); ++i) {
            offsets[i] = meta->getOffset(&st, i);
            nullOffsets[i] = meta->getNullOffset(&st, i);
        }
        built = true;
    }

    void fill(const std::vector<Value>& params, const std::vector<QByteArray>& texts,
              std::vector<unsigned char>& buffer) const {
        // The buffer is zeroed first. Each null indicator is -1 for a null value or an invalid
        // date and 0 otherwise, and a null value's data bytes are left at zero.
        buffer.assign(length, 0);
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            const auto& s = v.storage();
            unsigned char* p = buffer.data() + offsets[i];
            const auto* date = std::get_if<QDate>(&s);
            const bool isNull = v.isNull() || (date && !date->isValid());
            store<short>(buffer.data() + nullOffsets[i], isNull ? -1 : 0);
            if (isNull)
                continue;
            if (const auto* n = std::get_if<std::int64_t>(&s))
                store<std::int64_t>(p, *n);
            else if (const auto* f = std::get_if<bool>(&s))
                store<std::int64_t>(p, *f ? 1 : 0);
            else if (const auto* dec = std::get_if<Decimal>(&s))
                store<std::int64_t>(p, dec->units);
            else if (const auto* d = std::get_if<double>(&s))
                store<double>(p, *d);
            else if (std::holds_alternative<QString>(s)) {
                // A VARYING value is a 16-bit byte count followed by the encoded bytes.
                store<std::uint16_t>(p, static_cast<std::uint16_t>(texts[i].size()));
                std::memcpy(p + 2, texts[i].constData(), static_cast<size_t>(texts[i].size()));
            } else if (date)
                store<ISC_DATE>(p, encodeDate(*date));
            else if (const auto* t = std::get_if<QTime>(&s))
                store<ISC_TIME>(p, encodeTime(t->isValid() ? *t : QTime(0, 0)));
            else if (const auto* dt = std::get_if<QDateTime>(&s)) {
                ISC_TIMESTAMP ts;
                ts.timestamp_date = encodeDate(dt->date());
                ts.timestamp_time = encodeTime(dt->time());
                store<ISC_TIMESTAMP>(p, ts);
            }
        }
    }
};

// rows holds the fetched output messages back to back, stride bytes each, so row r starts at r *
// stride.
struct Query::Impl {
    Ref<Firebird::IStatement> stmt;
    InputMessage input;
    Ref<IMessageMetadata> outMeta;
    Ref<Firebird::IResultSet> cursor;
    unsigned stmtType = 0;
    unsigned inCount = 0;
    std::vector<Column> columns;
    unsigned stride = 0;
    std::vector<unsigned char> rows;
    // BLOB values already read, by row and column: a grid paints a cell again and again.
    std::map<std::pair<int, int>, Value> blobs;

    std::vector<QString> paramNames; // by position; empty for "?"
    std::vector<Value> params;       // by position
    QString sent;                    // the text sent to the server
    bool parsed = false;
};

// ---- Field

const QString& Field::name() const {
    return q_->d_->columns[static_cast<size_t>(index_)].name;
}
FieldType Field::type() const {
    return q_->d_->columns[static_cast<size_t>(index_)].fieldType;
}
// The server's scale is negated, so a column with two decimal places gives 2.
int Field::scale() const {
    return -q_->d_->columns[static_cast<size_t>(index_)].scale;
}
int Field::size() const {
    return static_cast<int>(q_->d_->columns[static_cast<size_t>(index_)].length);
}

// The value at the query's current row; with no rows it is null.
Value Field::value() const {
    if (q_->rowCount_ == 0)
        return {};
    return q_->value(q_->current_, index_);
}

bool Field::isNull() const {
    return value().isNull();
}

// ---- Query

Query::Query(Transaction& transaction) : tr_(&transaction), d_(std::make_unique<Impl>()) {
    tr_->bind(this);
}

// Listeners are moved out and told Gone before anything closes. quiet_ then stops close from
// sending a Reset to nobody.
Query::~Query() {
    const auto listeners = std::move(listeners_);
    listeners_.clear();
    for (const auto& [handle, listener] : listeners)
        listener(Change::Gone);
    quiet_ = true;
    close();
    unprepare();
    if (tr_)
        tr_->unbind(this);
}

// Parsing is deferred, so the parameter names are known only once they are first asked for or the
// statement is prepared.
void Query::setSql(const QString& sql) {
    close();
    unprepare();
    sql_ = sql;
    d_->paramNames.clear();
    d_->params.clear();
    d_->parsed = false;
}

// setSql marks the text unparsed, so the new setting takes effect at the next parse.
void Query::setParamCheck(bool on) {
    if (paramCheck_ == on)
        return;
    setSql(QString(sql_));
    paramCheck_ = on;
}

namespace {
// Without the parameter check the text is sent as it is and no parameters are known; a statement
// holding "?" then fails prepare's count check.
void ensureParsed(Query::Impl& d, const QString& sql, bool paramCheck) {
    if (d.parsed)
        return;
    std::vector<QString> names;
    d.sent = paramCheck ? parseParams(sql, names) : sql;
    if (!paramCheck || names.empty())
        d.sent = sql; // the text goes unchanged where it holds no parameters
    d.paramNames = std::move(names);
    d.params.assign(d.paramNames.size(), Value());
    d.parsed = true;
}
} // namespace

// Counts positions, so a name used twice counts twice.
int Query::paramCount() const {
    ensureParsed(*d_, sql_, paramCheck_);
    return static_cast<int>(d_->paramNames.size());
}

// Gives each name once, in the order it first appears; positional "?" parameters are left out.
QStringList Query::paramNames() const {
    ensureParsed(*d_, sql_, paramCheck_);
    QStringList out;
    for (const QString& n : d_->paramNames)
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    return out;
}

void Query::setParam(int index, const Value& v) {
    ensureParsed(*d_, sql_, paramCheck_);
    if (index < 0 || index >= static_cast<int>(d_->params.size()))
        throw Error(0, QStringLiteral("Brak parametru nr %1 w zapytaniu").arg(index));
    d_->params[static_cast<size_t>(index)] = v;
}

// The name is matched without regard to case, and every position that carries it is set; for
// example, ":a ... :a" sets both.
void Query::setParam(const QString& name, const Value& v) {
    ensureParsed(*d_, sql_, paramCheck_);
    const QString key = name.toUpper();
    bool found = false;
    for (size_t i = 0; i < d_->paramNames.size(); ++i) {
        if (d_->paramNames[i] == key) {
            d_->params[i] = v;
            found = true;
        }
    }
    if (!found)
        throw Error(0, QStringLiteral("Brak parametru ") + name + QStringLiteral(" w zapytaniu"));
}

// The values become null and the number of parameters stays the same.
void Query::clearParams() {
    for (Value& v : d_->params)
        v = Value();
}

bool Query::prepared() const {
    return static_cast<bool>(d_->stmt);
}

// A prepared statement is kept until setSql or unprepare drops it. The transaction is started
// first, because Firebird prepares within a transaction.
void Query::prepare() {
    if (d_->stmt)
        return;
    if (!tr_)
        throw Error(0, QStringLiteral("Zapytanie nie ma transakcji"));
    ensureParsed(*d_, sql_, paramCheck_);
    tr_->start();
    const QByteArray text = kzm::ToWin1250(d_->sent);
    Status st;
    call([&] {
        Firebird::IAttachment* att = tr_->database().impl().att.get();
        d_->stmt.reset(att->prepare(&st, tr_->impl().tra.get(), static_cast<unsigned>(text.size()),
                                    text.constData(), tr_->database().params().dialect,
                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        d_->stmtType = d_->stmt->getType(&st);
        Ref<IMessageMetadata> in(d_->stmt->getInputMetadata(&st));
        d_->inCount = in->getCount(&st);
        d_->outMeta.reset(d_->stmt->getOutputMetadata(&st));
        const unsigned n = d_->outMeta->getCount(&st);
        d_->columns.clear();
        fields_.clear();
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            const char* alias = d_->outMeta->getAlias(&st, i);
            // The alias names the column when it has one, otherwise the field name does.
            c.name = QString::fromLatin1(alias && *alias ? alias : d_->outMeta->getField(&st, i));
            c.type = d_->outMeta->getType(&st, i);
            c.subType = d_->outMeta->getSubType(&st, i);
            c.scale = d_->outMeta->getScale(&st, i);
            c.length = d_->outMeta->getLength(&st, i);
            c.charset = d_->outMeta->getCharSet(&st, i);
            c.offset = d_->outMeta->getOffset(&st, i);
            c.nullOffset = d_->outMeta->getNullOffset(&st, i);
            c.fieldType = fieldTypeOf(c.type, c.scale);
            d_->columns.push_back(c);
            fields_.push_back(Field(this, static_cast<int>(i)));
        }
        d_->stride = d_->outMeta->getMessageLength(&st);
    });
    // The statement is dropped before throwing, so a later prepare tries again and does not keep a
    // statement whose parameters do not match.
    if (d_->inCount != d_->params.size()) {
        const unsigned expected = d_->inCount;
        unprepare();
        throw Error(0, QStringLiteral("Liczba parametrów zapytania (%1) nie zgadza się z "
                                      "oczekiwaną przez serwer (%2)")
                           .arg(d_->params.size())
                           .arg(expected));
    }
}

// A successful free has already released the interface, so release() only drops the pointer; after
// a failure, reset() releases it.
void Query::unprepare() {
    d_->cursor.reset();
    d_->input.reset();
    d_->outMeta.reset();
    if (d_->stmt) {
        Status st;
        try {
            d_->stmt->free(&st);
            d_->stmt.release(); // free released the interface
        } catch (const Firebird::FbException&) {
            d_->stmt.reset();
        }
    }
    d_->columns.clear();
    fields_.clear();
}

// Handles start at 1 and only grow, so a removed handle is never given out again.
int Query::addListener(Listener listener) {
    listeners_[++nextListener_] = std::move(listener);
    return nextListener_;
}

void Query::removeListener(int handle) {
    listeners_.erase(handle);
}

void Query::notify(Change change) {
    if (quiet_ || listeners_.empty())
        return;
    const auto listeners = listeners_; // a listener may remove itself
    for (const auto& [handle, listener] : listeners)
        listener(change);
}

void Query::resetRows() {
    d_->rows.clear();
    d_->blobs.clear();
    rowCount_ = 0;
    current_ = 0;
    eof_ = bof_ = true;
}

namespace {

// Only select cursors are fetched row by row; other statements with output columns return one row
// at once.
bool returnsCursor(unsigned stmtType) {
    return stmtType == isc_info_sql_stmt_select || stmtType == isc_info_sql_stmt_select_for_upd;
}

} // namespace

// A statement that returns nothing is refused here, but execSql still runs it.
void Query::open() {
    close();
    prepare();
    if (!returnsCursor(d_->stmtType) && d_->columns.empty())
        throw Error(0, QStringLiteral("Polecenie nie zwraca wierszy: ") + sql_);
    execSql();
}

// Each text is encoded once and used both for the slot's length and for the message's bytes.
void Query::execSql() {
    close();
    prepare();
    tr_->start();
    std::vector<unsigned char> inBuf;
    Status st;
    call([&] {
        std::vector<QByteArray> texts(d_->params.size());
        std::vector<Slot> want(d_->params.size());
        for (size_t i = 0; i < d_->params.size(); ++i) {
            if (const auto* t = std::get_if<QString>(&d_->params[i].storage()))
                texts[i] = kzm::ToWin1250(*t);
            want[i] = slotOf(d_->params[i], texts[i]);
        }
        d_->input.prepareFor(d_->stmt.get(), want);
        d_->input.fill(d_->params, texts, inBuf);
        IMessageMetadata* inMeta = d_->input.meta.get();
        Firebird::ITransaction* tra = tr_->impl().tra.get();
        if (returnsCursor(d_->stmtType)) {
            d_->cursor.reset(
                d_->stmt->openCursor(&st, tra, inMeta, inBuf.data(), d_->outMeta.get(), 0));
            open_ = true;
        } else if (!d_->columns.empty()) {
            // A statement that returns a single row writes it straight into row 0.
            d_->rows.assign(d_->stride, 0);
            d_->stmt->execute(&st, tra, inMeta, inBuf.data(), d_->outMeta.get(), d_->rows.data());
            rowCount_ = 1;
            open_ = true;
        } else {
            d_->stmt->execute(&st, tra, inMeta, inBuf.data(), nullptr, nullptr);
        }
    });
    // The first row is fetched while quiet, so listeners get a single Reset and no RowsAdded.
    // generation_ changes on every open and every close of an open query.
    if (open_) {
        ++generation_;
        {
            const QScopedValueRollback quiet(quiet_, true);
            if (d_->cursor)
                fetchMore(1);
        }
        first();
        notify(Change::Reset);
    }
}

// Closing the cursor releases its interface, as free does in unprepare. Reset is sent only when
// the query was open.
void Query::close() {
    if (d_->cursor) {
        Status st;
        try {
            d_->cursor->close(&st);
            d_->cursor.release(); // close released the interface
        } catch (const Firebird::FbException&) {
            d_->cursor.reset();
        }
    }
    const bool wasOpen = open_;
    if (open_)
        ++generation_;
    open_ = false;
    resetRows();
    if (wasOpen)
        notify(Change::Reset);
}

long Query::rowsAffected() const {
    // Asked for only when wanted: over a server it costs a round trip of its own.
    if (!d_->stmt)
        return 0;
    Status st;
    return call([&] { return static_cast<long>(d_->stmt->getAffectedRecords(&st)); });
}

// The cursor is dropped once a fetch finds no further row, so this turns false at the end of the
// data.
bool Query::canFetchMore() const {
    return static_cast<bool>(d_->cursor);
}

// Each row is fetched straight into a stride-sized tail of the buffer; at the end of the data the
// tail is removed and the cursor closed. A single RowsAdded follows the whole batch.
int Query::fetchMore(int maxRows) {
    int fetched = 0;
    Status st;
    call([&] {
        while (d_->cursor && fetched < maxRows) {
            const size_t at = d_->rows.size();
            d_->rows.resize(at + d_->stride);
            if (d_->cursor->fetchNext(&st, d_->rows.data() + at) == Firebird::IStatus::RESULT_OK) {
                ++rowCount_;
                ++fetched;
            } else {
                d_->rows.resize(at);
                d_->cursor->close(&st);
                d_->cursor.release();
            }
        }
    });
    if (fetched > 0)
        notify(Change::RowsAdded);
    return fetched;
}

void Query::fetchAll() {
    while (canFetchMore())
        fetchMore(1000);
}

void Query::first() {
    current_ = 0;
    bof_ = true;
    eof_ = rowCount_ == 0;
}

// At the last buffered row up to 64 more rows are fetched. With none left, eof is set and the
// current row stays on the last row.
void Query::next() {
    if (eof_)
        return;
    if (current_ + 1 >= rowCount_ && canFetchMore())
        fetchMore(64);
    if (current_ + 1 < rowCount_) {
        ++current_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    if (current_ > 0) {
        --current_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

// Every row is fetched first. eof is then set, and bof only when there are no rows.
void Query::last() {
    fetchAll();
    current_ = rowCount_ > 0 ? rowCount_ - 1 : 0;
    eof_ = true;
    bof_ = rowCount_ == 0;
}

// Fetches just enough rows; for example, with 10 rows buffered, row 14 fetches 5 more.
bool Query::moveTo(int row) {
    if (row < 0)
        return false;
    while (row >= rowCount_ && canFetchMore())
        fetchMore(row - rowCount_ + 1);
    if (row >= rowCount_)
        return false;
    current_ = row;
    bof_ = eof_ = false;
    return true;
}

// When the scan reaches the end of the buffered rows, the loop's condition fetches 64 more. Null
// cells are skipped, the first match becomes current, and an unknown field name throws.
bool Query::locate(const QString& fieldName, std::int64_t key) {
    const int column = fieldByName(fieldName).index_;
    for (int r = 0; r < rowCount_ || (canFetchMore() && fetchMore(64) > 0); ++r) {
        const Value v = value(r, column);
        if (!v.isNull() && v.toInt64() == key)
            return moveTo(r);
    }
    return false;
}

const Field* Query::findField(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Field& Query::fieldByName(const QString& name) const {
    if (const Field* f = findField(name))
        return *f;
    throw Error(0, QStringLiteral("Brak pola ") + name);
}

// A row or column out of range, or a nonzero null indicator, gives a null value.
Value Query::value(int row, int column) const {
    if (row < 0 || row >= rowCount_ || column < 0 || column >= fieldCount())
        return {};
    const Column& c = d_->columns[static_cast<size_t>(column)];
    const unsigned char* base = d_->rows.data() + static_cast<size_t>(row) * d_->stride;
    if (load<short>(base + c.nullOffset) != 0)
        return {};
    const unsigned char* p = base + c.offset;
    switch (c.type) {
    case SQL_TEXT:
        return decodeText(reinterpret_cast<const char*>(p), static_cast<int>(c.length), c.charset);
    case SQL_VARYING:
        return decodeText(reinterpret_cast<const char*>(p + 2), load<std::uint16_t>(p), c.charset);
    case SQL_SHORT:
        return scaled(load<std::int16_t>(p), c.scale);
    case SQL_LONG:
        return scaled(load<std::int32_t>(p), c.scale);
    case SQL_INT64:
        return scaled(load<std::int64_t>(p), c.scale);
    case SQL_FLOAT:
        return static_cast<double>(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(p);
    case SQL_TYPE_DATE:
        return decodeDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return decodeTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return load<FB_BOOLEAN>(p) != 0;
    case SQL_BLOB: {
        // A BLOB is read once for each row and column and then cached until the rows are reset;
        // without an active transaction it gives null.
        if (const auto read = d_->blobs.find({row, column}); read != d_->blobs.end())
            return read->second;
        if (!tr_ || !tr_->inTransaction())
            return {};
        ISC_QUAD id = load<ISC_QUAD>(p);
        QByteArray bytes;
        Status st;
        call([&] {
            Ref<Firebird::IBlob> blob(
                tr_->database().impl().att->openBlob(&st, tr_->impl().tra.get(), &id, 0, nullptr));
            char chunk[8192];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT)
                    break;
                bytes.append(chunk, static_cast<int>(got));
            }
            blob->close(&st);
            blob.release();
        });
        // Subtype 1 is text and is decoded from Windows-1250; every other subtype is turned into
        // characters byte for byte.
        const Value v = c.subType == 1 ? kzm::FromWin1250(bytes) : QString::fromLatin1(bytes);
        d_->blobs[{row, column}] = v;
        return v;
    }
    default:
        return {};
    }
}

// With no transaction left, a later prepare throws.
void Query::transactionGone() {
    close();
    unprepare();
    tr_ = nullptr;
}

void Query::connectionGone() {
    close();
    unprepare();
}

// A scope left without finish, by an exception for example, closes the query and rolls its
// transaction back.
ReadScope::~ReadScope() {
    if (finished_)
        return;
    q_.close();
    q_.transaction().rollbackQuietly();
}

// The transaction is committed only if it is still active.
void ReadScope::finish() {
    q_.close();
    if (q_.transaction().inTransaction())
        q_.transaction().commit();
    finished_ = true;
}

} // namespace fb
