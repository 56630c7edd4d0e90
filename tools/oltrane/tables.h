// Tables of the converter's module data. They keep the index ranges of the original
// (first index 1, or 0 for tables per layer number) but grow with the input instead of
// having fixed capacities: an index past the end adds entries with the table's initial
// value, so nothing is ever written past the end of a table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace oltrane {

// Reports an index below the first index of a table and ends the run (module_data.cpp).
[[noreturn]] void TABLE_INDEX_ERROR(long index);

// One-dimensional table indexed from `first`.
template <class T> class Table {
public:
    explicit Table(int first = 1, T initial = T{}) : first_(first), initial_(initial) {}

    // The entry at index i, created with the initial value when i lies past the end.
    T& operator()(int i) {
        if (i < first_)
            TABLE_INDEX_ERROR(i);
        auto k = static_cast<std::size_t>(i - first_);
        if (k >= values_.size())
            values_.resize(k + 1, initial_);
        return values_[k];
    }
    // Reads without growing: an index outside the table gives the initial value.
    T Get(int i) const {
        if (i < first_ || static_cast<std::size_t>(i - first_) >= values_.size())
            return initial_;
        return values_[static_cast<std::size_t>(i - first_)];
    }

    // `count` entries from the first index, all holding `value`; `value` also becomes
    // the initial value of entries added later.
    void Reset(int count, T value) {
        initial_ = value;
        values_.assign(count > 0 ? static_cast<std::size_t>(count) : 0, value);
    }
    void Release() { values_ = std::vector<T>(); }

    int First() const { return first_; }
    int Last() const { return first_ + static_cast<int>(values_.size()) - 1; }
    // The entries from the first index on, for routines that take a plain array.
    std::vector<T>& Values() { return values_; }

private:
    int first_;
    T initial_;
    std::vector<T> values_;
};

// Two-dimensional table (row, column), rows indexed from `firstRow`, columns from
// `firstColumn`; a column is created only when one of its entries is used, and holds
// only the rows up to the last one used, so that a layer's column follows that layer's
// polygons and not the whole file's.
template <class T> class Grid {
public:
    Grid(int firstRow, int firstColumn, T initial = T{})
        : firstRow_(firstRow), firstColumn_(firstColumn), initial_(initial) {}

    T& operator()(int row, int column) {
        if (row < firstRow_)
            TABLE_INDEX_ERROR(row);
        if (column < firstColumn_)
            TABLE_INDEX_ERROR(column);
        auto c = static_cast<std::size_t>(column - firstColumn_);
        if (c >= columns_.size())
            columns_.resize(c + 1);
        auto& cells = columns_[c];
        auto r = static_cast<std::size_t>(row - firstRow_);
        if (r >= cells.size())
            cells.resize(r + 1, initial_);
        return cells[r];
    }
    T Get(int row, int column) const {
        if (row < firstRow_ || column < firstColumn_)
            return initial_;
        auto c = static_cast<std::size_t>(column - firstColumn_);
        auto r = static_cast<std::size_t>(row - firstRow_);
        if (c >= columns_.size() || r >= columns_[c].size())
            return initial_;
        return columns_[c][r];
    }

    // Empties the table; every entry reads as `value` from now on. `rows`, the row count
    // of the original's fixed table, sizes nothing: columns grow with their entries.
    void Reset(int /*rows*/, T value) {
        initial_ = value;
        columns_ = std::vector<std::vector<T>>();
    }
    void Release() { columns_ = std::vector<std::vector<T>>(); }

private:
    int firstRow_;
    int firstColumn_;
    T initial_;
    std::vector<std::vector<T>> columns_;
};

} // namespace oltrane
