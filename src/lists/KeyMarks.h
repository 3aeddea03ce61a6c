#pragma once

#include <QString>
#include <set>
#include <vector>

namespace fb {
class Query;
}

namespace kzm {

// The marks of a list by row key, so that they stay on their rows when the list is re-opened in
// another order or with rows added; rows are the query's, 0-based.
class KeyMarks {
public:
    KeyMarks(const fb::Query& query, QString keyField);

    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void toggle(int row) { setMarked(row, !isMarked(row)); }
    // Every row of the list, fetched to its end.
    void markAll(fb::Query& query);
    void invert(fb::Query& query);
    void clear() { keys_.clear(); }
    bool empty() const { return keys_.empty(); }
    // The marked keys in ascending order.
    std::vector<int> keys() const { return {keys_.begin(), keys_.end()}; }
    // What an action over the marks works on: the marked keys, or the current row's alone when
    // none is marked; nothing on an empty list.
    std::vector<int> targets() const;

private:
    int keyAt(int row) const;

    const fb::Query& q_;
    QString keyField_;
    std::set<int> keys_;
};

} // namespace kzm
