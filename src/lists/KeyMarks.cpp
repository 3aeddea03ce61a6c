/*
 * Keeps a list's marks as a set of key-column values read from the query's fetched rows, so a mark
 * stays with its record rather than a row position. Each call maps a row to its key through keyAt,
 * and a row with no usable key can be neither marked nor found marked.
 */
#include "lists/KeyMarks.h"

#include "fb/Query.h"

namespace kzm {

KeyMarks::KeyMarks(const fb::Query& query, QString keyField)
    : q_(query), keyField_(std::move(keyField)) {}

// Gives -1 for a closed query, a row not fetched yet or a missing key column; any negative key
// counts as no row.
int KeyMarks::keyAt(int row) const {
    if (!q_.isOpen() || row < 0 || row >= q_.fetchedRows())
        return -1;
    const fb::Field* f = q_.findField(keyField_);
    return f ? q_.value(row, f->index()).toInt() : -1;
}

bool KeyMarks::isMarked(int row) const {
    const int key = keyAt(row);
    return key >= 0 && keys_.count(key) > 0;
}

void KeyMarks::setMarked(int row, bool marked) {
    const int key = keyAt(row);
    if (key < 0)
        return;
    if (marked)
        keys_.insert(key);
    else
        keys_.erase(key);
}

void KeyMarks::markAll(fb::Query& query) {
    if (!query.isOpen())
        return;
    // Fetching to the end first lets the loop reach every row, not only those buffered so far.
    query.fetchAll();
    for (int row = 0; row < query.fetchedRows(); ++row)
        setMarked(row, true);
}

void KeyMarks::invert(fb::Query& query) {
    if (!query.isOpen())
        return;
    query.fetchAll();
    for (int row = 0; row < query.fetchedRows(); ++row)
        toggle(row);
}

std::vector<int> KeyMarks::targets() const {
    if (!keys_.empty())
        return keys();
    const int key = q_.isOpen() && !q_.isEmpty() ? keyAt(q_.currentRow()) : -1;
    if (key < 0)
        return {};
    return {key};
}

} // namespace kzm
