// An append-only list of what a headless backend was asked to do. A reader that wants only what
// is new keeps a cursor: Since(cursor) gives the records added after it, End() the next cursor.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

template <class T>
class RecordList {
public:
    void Add(T record) { records_.push_back(std::move(record)); }

    // Oldest first.
    const std::vector<T>& All() const { return records_; }
    size_t End() const { return records_.size(); }
    // The records from cursor on (none for a cursor at or past the end).
    std::span<const T> Since(size_t cursor) const {
        const size_t from = std::min(cursor, records_.size());
        return std::span<const T>(records_).subspan(from);
    }

private:
    std::vector<T> records_;
};

}  // namespace engine
