#pragma once
// Rounding and narrowing as the stored integers need them: to the nearest whole number,
// halves to the even neighbour, with overflow reported instead of wrapped.

#include <cmath>
#include <cstdint>
#include <stdexcept>

class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Nearest whole number, halves to even (the default floating-point rounding mode).
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// To a 16-bit Integer; throws OverflowError outside -32768..32767 or for NaN.
inline int16_t CInt(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) throw OverflowError("overflow: Integer");
    return static_cast<int16_t>(r);
}

// To a 32-bit Long; throws OverflowError outside its range or for NaN.
inline int32_t CLng(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw OverflowError("overflow: Long");
    return static_cast<int32_t>(r);
}

// To a Byte; throws OverflowError outside 0..255.
inline uint8_t CByte(double value) {
    const double r = RoundHalfEven(value);
    if (!(r >= 0.0 && r <= 255.0)) throw OverflowError("overflow: Byte");
    return static_cast<uint8_t>(r);
}
