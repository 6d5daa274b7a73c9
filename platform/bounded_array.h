#pragma once
// Fixed arrays with both bounds declared, as the score records use them (0..7, 1..24 …).
// An index outside the bounds throws: it is a program fault, never a silent write.

#include <array>
#include <stdexcept>
#include <string>

class IndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Out of line, so that the bounds check of every access stays small enough to inline.
[[noreturn, gnu::cold]] void ThrowIndexError(int i, int lo, int hi);

template <typename T, int Lo, int Hi>
class BArray {
    static_assert(Hi >= Lo, "empty bounds");

public:
    static constexpr int lower = Lo;
    static constexpr int upper = Hi;
    static constexpr int size = Hi - Lo + 1;
    using value_type = T;

    T& operator[](int i) { return items_[offset(i)]; }
    const T& operator[](int i) const { return items_[offset(i)]; }

    static bool contains(int i) { return i >= Lo && i <= Hi; }
    void fill(const T& value) { items_.fill(value); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const BArray&) const = default;

private:
    static size_t offset(int i) {
        if (i < Lo || i > Hi) [[unlikely]] ThrowIndexError(i, Lo, Hi);
        return static_cast<size_t>(i - Lo);
    }
    std::array<T, Hi - Lo + 1> items_{};
};
