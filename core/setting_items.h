#pragma once
// The splitters of comma-separated setting values into arrays, and the number conversion of one
// item.

#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "core/twips.h"
#include "core/vb_math.h"
#include "platform/bounded_array.h"

// A setting value that is not a number.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number a setting item holds: throws ConversionError when it is not a number.
double ParseNumberItem(const QString& item);

// Number conversion of one setting item: throws ConversionError when it is not a number and
// OverflowError when it does not fit an Integer.
int16_t ParseIntItem(const QString& item);

namespace detail {
// Calls store(index, item) for each comma-separated item of text; nothing for blank text.
void ForEachItem(const QString& text, const std::function<void(int, const QString&)>& store);
}  // namespace detail

// Fill an array from index 0 with the items of a comma-separated text. More items than the
// array holds throw IndexError before anything past it is written.
template <typename Array>
void SplitInt(const QString& text, Array& array) {
    detail::ForEachItem(text, [&](int i, const QString& item) { array[i] = ParseIntItem(item); });
}

template <typename Array>
void SplitStr(const QString& text, Array& array) {
    detail::ForEachItem(text, [&](int i, const QString& item) { array[i] = item; });
}

// Pixel items turned into twips (vertical twips per pixel), multiplied before they are rounded;
// an empty item keeps the element.
template <typename Array>
void SplitPosY(const QString& text, Array& array) {
    detail::ForEachItem(text, [&](int i, const QString& item) {
        if (item.isEmpty()) {
            (void)array[i];  // still an index error past the array
            return;
        }
        array[i] = CInt(ParseNumberItem(item) * TwipsPerPixelY());
    });
}
