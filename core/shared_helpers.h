#pragma once
// Small helpers shared by every subsystem: flag bits, bit strings, the splitters of
// comma-separated setting values, twips and pixels, text byte length, shell open.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "core/vb_math.h"
#include "platform/bounded_array.h"

// A setting value that is not a number.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bit n (0..7) weighs 0x80 >> n. Other bit numbers throw IndexError.
bool GetBit(uint8_t flags, int n);
uint8_t SetBit(uint8_t& flags, int n, bool flag);

// "10100000" -> 160; positions beyond the text and characters other than "1" count as 0.
uint8_t BitStrToByte(const QString& text);
QString ByteToBitStr(uint8_t value);

// 0 for a null value or an empty text, else the value unchanged.
QVariant NullToZero(const QVariant& value);
inline bool IntToBool(int value) { return value != 0; }

// Twips per pixel of the screen (15 at 96 dpi); tests keep the default 15.
double TwipsPerPixelX();
double TwipsPerPixelY();
void SetTwipsPerPixel(double x, double y);
inline double TwipsToPixelX(double twips) { return twips / TwipsPerPixelX(); }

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

// Pixel items turned into twips (vertical twips per pixel); an empty item keeps the element.
template <typename Array>
void SplitPosY(const QString& text, Array& array) {
    detail::ForEachItem(text, [&](int i, const QString& item) {
        if (item.isEmpty()) {
            (void)array[i];  // still an index error past the array
            return;
        }
        array[i] = CInt(static_cast<double>(ParseIntItem(item)) * TwipsPerPixelY());
    });
}

// Bytes of the text in code page 932 (a double-byte character counts 2).
int LenMB(const QString& text);

// True when a loaded window of the program has that name (answered by the window layer).
bool IsFormLoaded(const QString& windowName);
void SetFormLoadedQuery(std::function<bool(const QString&)> query);

// Opens the document with its associated program; a failure is ignored.
void ShellOpen(const QString& documentPath, const QString& workFolder = QString());
