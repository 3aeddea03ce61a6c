/*
 * Gives the windows a second helper on the shared connection, with its own three transactions: IBQ
 * reads in IBTrans, IBQdmu in IBTdmu and the export query IB in IBTExp. It checks a value for
 * uniqueness through found, looks up names through IBQdmu, and turns cell values into the text
 * that grids show. It also exports to tab-separated files in Windows-1250. For a query export,
 * WriteQueryCSV reads the rows by index and feeds them to WriteCSV, which formats each cell with
 * CsvField and writes the lines in blocks.
 */
#include "db/Tdmu.h"

#include "core/Dates.h"
#include "core/Literals.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Win1250.h"
#include "db/Params.h"
#include "db/Tdm.h"

#include <QFile>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kzm {

// The fields CenaField treats as prices when it is given an empty list.
const QString Tdmu::defaultCenaFields =
    QStringLiteral("KWOTA;STAWKA;STAWKA_DW;STAWKA_DW110;STAWKA_110;POJEMNOSC");

namespace {

// The number a cell holds; nothing for a null or for text that is not a number.
std::optional<double> numberOf(const fb::Value& v) {
    if (v.isNull())
        return std::nullopt;
    try {
        return v.toDouble();
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

// The date a cell holds; invalid for a null or for text that is not a date.
QDate dateOf(const fb::Value& v) {
    if (v.isNull())
        return {};
    try {
        return v.toDate();
    } catch (const std::invalid_argument&) {
        return {};
    }
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal to hundredths, halves away from zero, as digits with "." and two decimals.
QString hundredths(const fb::Decimal& d) {
    // Scales up to 2 only need padding; larger scales are cut to hundredths below.
    if (d.scale == 0)
        return d.toString() + QStringLiteral(".00");
    if (d.scale == 1)
        return d.toString() + u'0';
    if (d.scale == 2)
        return d.toString();
    // For scale 4: units 12345 (1.2345) gives p 100, units 123 and rest 45; 90 is less than 100,
    // so the result is "1.23". Units 12350 leave a rest of 50, and 100 >= 100 makes "1.24". For
    // -12350, division truncates to -123 with a rest of -50, so it becomes -124.
    const std::int64_t p = pow10(d.scale - 2);
    std::int64_t units = d.units / p;
    const std::int64_t rest = d.units % p;
    if ((rest < 0 ? -rest : rest) * 2 >= p)
        units += d.units < 0 ? -1 : 1;
    return fb::Decimal{units, 2}.toString();
}

QString withComma(QString text) {
    text.replace(u'.', u',');
    return text;
}

// A binary fraction in general format with a decimal comma.
QString floatText(double x) {
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return withComma(SqlFloat(x));
}

// A single-precision value by the digits that identify it, so 0.1 stays 0,1.
QString singleText(double x) {
    // to_chars of the float gives the shortest digits that still identify that float. Parsing them
    // back as a double yields 0.1 rather than the float's exact 0.100000001490116.
    if (!std::isfinite(x))
        return floatText(x);
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(x));
    double shortest = x;
    std::from_chars(buffer, written.ptr, shortest);
    return floatText(shortest);
}

QString plainText(const fb::Value& v) {
    return SqlStr(FlatLineBreaks(v.toString()));
}

} // namespace

Tdmu::Tdmu(Tdm& dm)
    : IBTrans(dm.IBBaza), IBTdmu(dm.IBBaza), IBTExp(dm.IBBaza), IBQ(IBTrans), IBQdmu(IBTdmu),
      IB(IBTExp), dm_(dm) {}

Tdmu::~Tdmu() = default;

// ---- uniqueness checks

bool Tdmu::found(const QString& sql) {
    // As in Tdm::ReadSingle, the scope closes the query and ends its transaction however the read
    // ends; finish marks the normal end.
    fb::ReadScope scope(IBQ);
    IBQ.close();
    IBQ.setSql(sql);
    IBQ.open();
    const bool any = !IBQ.isEmpty();
    scope.finish();
    return any;
}

bool Tdmu::JestInt(const QString& table, const QString& field, int excludedValue,
                   const QString& excludedField, int value) {
    QString sql = QStringLiteral("select ") + field + QStringLiteral(" from ") + table +
                  QStringLiteral(" where ") + field + u'=' + QString::number(value);
    // A value of -1 means nothing is excluded. For example, editing the row with id 7 and checking
    // number 12 gives "where numer=12 and id<>7", so the row being edited is not counted against
    // itself.
    if (!excludedField.isEmpty() && excludedValue != -1)
        sql += QStringLiteral(" and ") + excludedField + QStringLiteral("<>") +
               QString::number(excludedValue);
    return found(sql);
}

bool Tdmu::JestString(const QString& table, const QString& field, int excludedId,
                      const QString& value) {
    QString sql = QStringLiteral("select ") + field + QStringLiteral(" from ") + table +
                  QStringLiteral(" where ") + field + u'=' + SqlStr(value);
    // An id of -1, as for a new row, checks the whole table.
    if (excludedId != -1)
        sql += QStringLiteral(" and id<>") + QString::number(excludedId);
    return found(sql);
}

// ---- row after a deletion

int Tdmu::NextID(fb::Query& q, const QString& keyField) {
    // Gives the key of the row after the current one. On the last row, next reaches eof and prior
    // steps back onto the last row, so its own key is returned.
    q.next();
    if (q.eof())
        q.prior();
    return q.fieldByName(keyField).asInteger();
}

// ---- names

QString Tdmu::lookup(const QString& sql, const QString& field) {
    // An empty result gives an empty name.
    fb::ReadScope scope(IBQdmu);
    // The same text keeps its prepared statement.
    if (IBQdmu.sql() != sql)
        IBQdmu.setSql(sql);
    IBQdmu.open();
    const QString text = IBQdmu.isEmpty() ? QString() : IBQdmu.fieldByName(field).asString();
    scope.finish();
    return text;
}

QString Tdmu::DajNazweJedn(int id) {
    return lookup(QStringLiteral("select nazwa from kzm_jednostki where id=") + QString::number(id),
                  QStringLiteral("nazwa"));
}

QString Tdmu::DajNazweJednNum(int number) {
    return lookup(QStringLiteral("select nazwa from kzm_jednostki where numer=") +
                      QString::number(number),
                  QStringLiteral("nazwa"));
}

QString Tdmu::DajNazweGrw(int group) {
    static const std::array<QString, 4> names = {
        QStringLiteral("Z KUCHNI"), QStringLiteral("POZA KUCHNIĄ"), QStringLiteral("RÓWNOWAŻNIK"),
        QStringLiteral("INNE")};
    // Only groups 1 to 4 have names; any other gives empty text.
    if (group < 1 || group > 4)
        return {};
    return names[static_cast<size_t>(group - 1)];
}

QString Tdmu::DajNazweZdarz(int group, int column) {
    return lookup(QStringLiteral("select skrot from kzm_zdarz where  grw=") +
                      QString::number(group) + QStringLiteral(" and lpw=") +
                      QString::number(column),
                  QStringLiteral("skrot"));
}

// ---- display formatters

QString Tdmu::getCena(const fb::Value& v) {
    // Exact decimals and integers keep their digits; other values go through a double rounded to
    // two places. Comparing r with 0 turns a negative zero, such as -0.001 rounded, into 0.0, so
    // "-0.00" is never shown. Text that is not a number is shown as it stands.
    if (v.isNull())
        return {};
    const auto& s = v.storage();
    if (const auto* d = std::get_if<fb::Decimal>(&s))
        return hundredths(*d);
    if (const auto* n = std::get_if<std::int64_t>(&s))
        return QString::number(*n) + QStringLiteral(".00");
    const std::optional<double> x = numberOf(v);
    if (!x)
        return v.toString();
    const double r = RoundTo(*x, 2);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

QString Tdmu::getDzien(const fb::Value& v) {
    return DayName(dateOf(v), 1);
}

QString Tdmu::getDzienF(const fb::Value& v) {
    static const std::array<QString, 7> names = {
        QStringLiteral("Poniedziałek"), QStringLiteral("Wtorek"), QStringLiteral("Środa"),
        QStringLiteral("Czwartek"),     QStringLiteral("Piatek"), QStringLiteral("Sobota"),
        QStringLiteral("Niedziela")};
    const QDate d = dateOf(v);
    // An invalid date has dayOfWeek 0 and would index before the array; Qt counts Monday as 1.
    if (!d.isValid())
        return {};
    return names[static_cast<size_t>(d.dayOfWeek() - 1)];
}

QString Tdmu::getGrupa(const fb::Value& v) {
    const std::optional<double> x = numberOf(v);
    if (!x)
        return {};
    // Zero means Wojsko and any other number Cywile.
    return *x == 0 ? QStringLiteral("Wojsko") : QStringLiteral("Cywile");
}

QString Tdmu::getMiejsce(const fb::Value& v) {
    const std::optional<double> x = numberOf(v);
    if (!x)
        return {};
    return *x == 0 ? QStringLiteral("W") : QStringLiteral("G");
}

QString Tdmu::getData(const fb::Value& v) {
    const QDate d = dateOf(v);
    // The zero date counts as no date and shows empty.
    if (!d.isValid() || d == ZeroDate())
        return {};
    return DateText(d, 0);
}

QString Tdmu::getStawka(const fb::Value& v) {
    const std::optional<double> x = numberOf(v);
    if (!x)
        return {};
    // Only rates 20 and 30 have codes; every other number shows "brak".
    if (*x == 20)
        return QStringLiteral("020");
    if (*x == 30)
        return QStringLiteral("030");
    return QStringLiteral("brak");
}

Formatter Tdmu::getJedn() {
    // The formatter captures this, so it must not be used after the Tdmu is gone. A cell that is
    // not a number shows empty instead of being looked up.
    return [this](const fb::Value& v) -> QString {
        const std::optional<double> x = numberOf(v);
        if (!x)
            return {};
        return DajNazweJedn(v.toInt());
    };
}

bool Tdmu::CenaField(const QString& name, const QString& fieldList) {
    // Wrapping both sides in semicolons matches whole names only: ";STAWKA;" is not found in
    // ";STAWKA_DW;". Both are upper-cased, so case does not matter.
    const QString list =
        u';' + (fieldList.isEmpty() ? defaultCenaFields : fieldList).toUpper() + u';';
    return list.contains(u';' + name.toUpper() + u';');
}

// ---- export

QString Tdmu::CsvField(const fb::Value& v, fb::FieldType type) {
    using fb::FieldType;
    if (v.isNull())
        return QStringLiteral("Null");
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return QString::number(v.toInt64());
    case FieldType::Numeric:
        // An exact decimal keeps its own digits; otherwise the value goes through a double.
        if (std::holds_alternative<fb::Decimal>(v.storage()))
            return withComma(v.toString());
        return floatText(v.toDouble());
    case FieldType::Float:
        return singleText(v.toDouble());
    case FieldType::Double:
        return floatText(v.toDouble());
    case FieldType::Date:
        return SqlDate(v.toDate());
    case FieldType::Time:
        return SqlDate(ZeroDate());
    default:
        return plainText(v);
    }
}

int Tdmu::WriteCSV(const QString& fileName, const QStringList& names,
                   const std::vector<fb::FieldType>& types,
                   const std::function<bool(std::vector<fb::Value>& row)>& nextRow) {
    QString heading;
    // Every name, the last included, is followed by a tab, just as every cell in the lines is.
    for (const QString& name : names)
        heading += name + u'\t';
    heading += QStringLiteral("\r\n");

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;

    // Lines are collected into blocks of about this size before they go to the file.
    constexpr qsizetype blockSize = 1 << 16;
    // The heading starts the first block, so it reaches the file with the first flush. The extra
    // 4096 bytes leave room for the line that pushes a block past blockSize.
    QByteArray block = ToWin1250(heading);
    block.reserve(blockSize + 4096);
    bool ok = true;
    const auto flush = [&] {
        // After a failed write, ok stays false: later writes are skipped and the loop ends.
        ok = ok && file.write(block) == block.size();
        block.clear();
    };

    int lines = 0;
    try {
        QString line;
        std::vector<fb::Value> row;
        while (ok && nextRow(row)) {
            line.clear();
            for (size_t c = 0; c < types.size(); ++c) {
                // A row shorter than the column list is padded with nulls.
                line += CsvField(c < row.size() ? row[c] : fb::Value(), types[c]);
                line += u'\t';
            }
            line += QStringLiteral("\r\n");
            block += ToWin1250(line);
            ++lines;
            if (block.size() >= blockSize)
                flush();
        }
        flush();
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    file.close();
    // A failed write or file error removes the file and returns 0. A run that finds no rows also
    // returns 0, but it keeps the file with just its heading.
    if (!ok || file.error() != QFileDevice::NoError) {
        file.remove();
        return 0;
    }
    return lines;
}

int Tdmu::ExportCSV(const QString& fileName, bool closeAfter) {
    // Nothing is written for a closed or empty query. IBTExp is committed only after lines were
    // written and only when closeAfter asks for it.
    if (!IB.isOpen() || IB.isEmpty())
        return 0;
    BusyCursor busy(dm_.session());
    const int lines = WriteQueryCSV(IB, fileName);
    if (lines == 0)
        return 0;
    if (closeAfter) {
        IB.close();
        IBTExp.commit();
    }
    return lines;
}

int Tdmu::WriteQueryCSV(fb::Query& q, const QString& fileName) {
    if (!q.isOpen() || q.isEmpty())
        return 0;
    const int columns = q.fieldCount();
    QStringList names;
    std::vector<fb::FieldType> types(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        names << q.field(c).name();
        types[static_cast<size_t>(c)] = q.field(c).type();
    }
    // Values are read by row index; when r reaches the rows already fetched, up to 512 more are
    // fetched, and the export stops once none come.
    constexpr int fetchBatch = 512;
    int r = 0;
    // Reading starts at row 0 whatever the current row is, so every row is exported.
    q.first();
    const int lines = WriteCSV(fileName, names, types, [&](std::vector<fb::Value>& row) {
        if (r >= q.fetchedRows() && (!q.canFetchMore() || q.fetchMore(fetchBatch) == 0))
            return false;
        row.resize(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row[static_cast<size_t>(c)] = q.value(r, c);
        ++r;
        return true;
    });
    // The query stands past its last row, as after reading it through.
    q.last();
    return lines;
}

// ---- parameters

void Tdmu::InitParam(GlobalParams& g) {
    // The qualified name calls the free function with the data module; the member of the same name
    // would otherwise hide it.
    kzm::InitParam(dm_, g);
}

} // namespace kzm
