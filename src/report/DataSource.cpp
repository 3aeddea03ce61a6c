/*
 * Maps field names to columns for any data source and reads rows either from an open query or from
 * rows held in memory. Name lookups are cached per source; the two sources differ only in how they
 * move to a row, read a value and report a column's type.
 */
#include "report/DataSource.h"

#include <variant>

namespace kzm::report {

// A cached column is used only while it is still in range and still carries that name, so a source
// whose columns change falls back to the scan. The scan ignores case, so "nazwa" finds "NAZWA",
// and the first matching column wins; a name that is not found is not cached and is scanned for
// again each time.
int DataSource::fieldIndex(const QString& name) const {
    // Labels ask for their fields by name on every row: the column found is remembered, and
    // checked again in one comparison.
    const auto known = indexes_.constFind(name);
    if (known != indexes_.constEnd() && *known < fieldCount() &&
        fieldName(*known).compare(name, Qt::CaseInsensitive) == 0)
        return *known;
    for (int c = 0; c < fieldCount(); ++c) {
        if (fieldName(c).compare(name, Qt::CaseInsensitive) == 0) {
            indexes_.insert(name, c);
            return c;
        }
    }
    return -1;
}

fb::Value DataSource::value(const QString& name) const {
    const int column = fieldIndex(name);
    return column < 0 ? fb::Value() : value(column);
}

bool QuerySource::moveTo(int row) {
    // Negative rows are refused without asking the query.
    return row >= 0 && q_.moveTo(row);
}

fb::Value QuerySource::value(int column) const {
    return q_.value(q_.currentRow(), column);
}

bool MemorySource::moveTo(int row) {
    // An out-of-range row leaves the current row as it was.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    row_ = row;
    return true;
}

fb::Value MemorySource::value(int column) const {
    // The bound is checked because row_ starts at 0 even when there are no rows; a row shorter
    // than the column gives a null value.
    if (row_ >= static_cast<int>(rows_.size()))
        return {};
    const auto& row = rows_[static_cast<size_t>(row_)];
    return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<size_t>(column)]
                                                                : fb::Value();
}

fb::FieldType MemorySource::fieldType(int column) const {
    using fb::FieldType;
    // The first row holding a non-null value in the column decides; a value of any other kind
    // counts as text, and a column that is null or missing in every row is text too.
    for (const auto& row : rows_) {
        if (column >= static_cast<int>(row.size()) || row[static_cast<size_t>(column)].isNull())
            continue;
        const auto& v = row[static_cast<size_t>(column)].storage();
        if (std::holds_alternative<std::int64_t>(v))
            return FieldType::BigInt;
        if (std::holds_alternative<fb::Decimal>(v))
            return FieldType::Numeric;
        if (std::holds_alternative<double>(v))
            return FieldType::Double;
        if (std::holds_alternative<bool>(v))
            return FieldType::Boolean;
        if (std::holds_alternative<QDate>(v))
            return FieldType::Date;
        if (std::holds_alternative<QTime>(v))
            return FieldType::Time;
        if (std::holds_alternative<QDateTime>(v))
            return FieldType::Timestamp;
        return FieldType::Varchar;
    }
    return FieldType::Varchar;
}

} // namespace kzm::report
