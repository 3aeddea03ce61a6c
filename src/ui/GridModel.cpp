/*
 * Presents an fb::Query as a table model. A listener on the query turns its reset, rows-added and
 * gone notifications into Qt's reset and insert-rows signals; refresh does the same by comparing
 * the query's generation and field count with cached ones. rebind caches the row count, the field
 * count and each grid column's query field, then resolveFormats caches each column's formatter
 * pointer, so data only indexes vectors. Once the query is gone q_ is null and every count reads
 * zero.
 */
#include "ui/GridModel.h"

#include "db/Tdmu.h"

namespace kzm {

GridModel::GridModel(fb::Query& query, QObject* parent) : QAbstractTableModel(parent), q_(&query) {
    rebind();
    // The listener id is kept so the destructor can unregister it.
    listener_ = q_->addListener([this](fb::Query::Change change) {
        switch (change) {
        case fb::Query::Change::Reset:
            reset();
            break;
        case fb::Query::Change::RowsAdded:
            rowsAdded();
            break;
        case fb::Query::Change::Gone:
            queryGone();
            break;
        }
    });
}

GridModel::~GridModel() {
    // After queryGone q_ is null, so a query that has vanished is never called.
    if (q_)
        q_->removeListener(listener_);
}

void GridModel::queryGone() {
    // The reset brackets the pointer change, so views drop every index before rows_ falls to 0.
    beginResetModel();
    q_ = nullptr;
    rebind();
    endResetModel();
}

void GridModel::reset() {
    beginResetModel();
    rebind();
    endResetModel();
}

void GridModel::rowsAdded() {
    // Rows are only appended. With 200 rows shown and 456 fetched, rows 200 to 455 are inserted; a
    // count that did not grow emits nothing.
    const int now = isOpen() ? q_->fetchedRows() : 0;
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    }
}

void GridModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rebind();
    endResetModel();
}

void GridModel::rebind() {
    // The generation is remembered so refresh can tell a re-opened result from more fetched rows.
    generation_ = q_ ? q_->generation() : 0;
    rows_ = isOpen() ? q_->fetchedRows() : 0;
    fields_ = isOpen() ? q_->fieldCount() : 0;
    fieldIndex_.clear();
    // Without columns, grid column i shows field i. With columns, each field is looked up by name,
    // and a name missing from the result maps to -1, so its cells stay empty.
    if (columns_.empty()) {
        for (int i = 0; i < fields_; ++i)
            fieldIndex_.push_back(i);
    } else {
        for (const GridColumn& c : columns_) {
            const fb::Field* f = isOpen() ? q_->findField(c.field) : nullptr;
            fieldIndex_.push_back(f ? f->index() : -1);
        }
    }
    resolveFormats();
}

void GridModel::resolveFormats() {
    // Looked up once here, not for every cell painted.
    format_.assign(fieldIndex_.size(), nullptr);
    for (size_t c = 0; c < fieldIndex_.size(); ++c) {
        // A column's own formatter wins over the per-field one.
        if (!columns_.empty() && columns_[c].format) {
            format_[c] = &columns_[c].format;
            continue;
        }
        if (fieldIndex_[c] < 0 || fieldFormats_.empty())
            continue;
        // Field formats are keyed by upper-case name, so "cena" and "CENA" find the same entry.
        const auto it = fieldFormats_.find(q_->field(fieldIndex_[c]).name().toUpper());
        if (it != fieldFormats_.end())
            format_[c] = &it->second;
    }
}

int GridModel::fieldIndex(int column) const {
    if (column < 0 || column >= static_cast<int>(fieldIndex_.size()))
        return -1;
    return fieldIndex_[static_cast<size_t>(column)];
}

void GridModel::refresh() {
    if (!q_)
        return;
    // A closed query counts as zero fields. A changed generation or field count means a new result
    // and a full reset; otherwise only appended rows are reported.
    if (q_->generation() != generation_ || (q_->isOpen() ? q_->fieldCount() : 0) != fields_)
        reset();
    else
        rowsAdded();
}

void GridModel::setFieldFormat(const QString& field, Formatter format) {
    // An empty formatter removes the field's entry rather than being stored.
    if (format)
        fieldFormats_[field.toUpper()] = std::move(format);
    else
        fieldFormats_.erase(field.toUpper());
    // Map pointers survive other insertions, but an erased entry's pointer would dangle, so the
    // cache is rebuilt at once.
    resolveFormats();
}

bool GridModel::hasFieldFormat(const QString& field) const {
    return fieldFormats_.count(field.toUpper()) != 0;
}

QString GridModel::displayText(int row, int column) const {
    const int field = fieldIndex(column);
    if (field < 0)
        return {};
    const fb::Value v = q_->value(row, field);
    // The cached formatter, the column's or the field's, gets the raw value; without one the
    // value's own text is shown.
    if (const Formatter* format = format_[static_cast<size_t>(column)])
        return (*format)(v);
    return v.toString();
}

void SetOnGet(GridModel& model, const QString& fieldList) {
    // Needs an open query, because the field names come from the current result.
    if (!model.isOpen())
        return;
    fb::Query& q = model.query();
    for (int c = 0; c < q.fieldCount(); ++c)
        if (Tdmu::CenaField(q.field(c).name(), fieldList))
            model.setFieldFormat(q.field(c).name(), &Tdmu::getCena);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(columns_.empty() ? fieldIndex_.size() : columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int field = fieldIndex(index.column());
    // Rows past rows_ and unmapped columns give an empty variant for every role.
    if (field < 0 || index.row() >= rows_)
        return {};
    const GridColumn* column =
        columns_.empty() ? nullptr : &columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(index.row(), index.column());
    case Qt::ForegroundRole:
        if (rowForeground_) {
            const QColor colour = rowForeground_(index.row());
            if (colour.isValid())
                return colour;
        }
        return {};
    case Qt::BackgroundRole:
        if (column && column->background) {
            const QColor colour = column->background(index.row());
            if (colour.isValid())
                return colour;
        }
        return {};
    case Qt::TextAlignmentRole:
        // A set column's alignment wins. Without columns, numeric field types align right and all
        // others align left.
        if (column)
            return QVariant::fromValue(column->alignment);
        switch (q_->field(field).type()) {
        case fb::FieldType::SmallInt:
        case fb::FieldType::Integer:
        case fb::FieldType::BigInt:
        case fb::FieldType::Numeric:
        case fb::FieldType::Float:
        case fb::FieldType::Double:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only set columns can be editable: one with store, whose editable callback, when given,
    // accepts the row.
    if (!index.isValid() || columns_.empty() || index.row() >= rows_)
        return f;
    const GridColumn& column = columns_[static_cast<size_t>(index.column())];
    if (column.store && (!column.editable || column.editable(index.row())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Editing is checked through flags, so a row that is refused is never handed to store.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return columns_[static_cast<size_t>(index.column())].store(index.row(), value.toString());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!columns_.empty()) {
        if (section < 0 || section >= static_cast<int>(columns_.size()))
            return {};
        const GridColumn& c = columns_[static_cast<size_t>(section)];
        // An empty caption falls back to the field name as written in the column.
        return c.caption.isEmpty() ? c.field : c.caption;
    }
    const int field = fieldIndex(section);
    // Without columns the header is the query field's own name, or empty past the field count.
    return field >= 0 && field < fields_ ? QVariant(q_->field(field).name()) : QVariant();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // Only the root fetches, and only from an open query that has more rows.
    return !parent.isValid() && isOpen() && q_->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The model's row count grows only when the query reports RowsAdded or refresh runs.
    q_->fetchMore(fetchStep);
}

} // namespace kzm
