#pragma once
// Conversions in the manner of the original program's language: flag bits, bit strings, a null
// read as zero, the leading digits of a text, a text's byte length.

#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/bounded_array.h"

// Bit n (0..7) weighs 0x80 >> n. Other bit numbers throw IndexError.
bool GetBit(uint8_t flags, int n);
uint8_t SetBit(uint8_t& flags, int n, bool flag);

// "10100000" -> 160; positions beyond the text and characters other than "1" count as 0.
uint8_t BitStrToByte(const QString& text);
QString ByteToBitStr(uint8_t value);

// 0 for a null value or an empty text, else the value unchanged.
QVariant NullToZero(const QVariant& value);
inline bool IntToBool(int value) { return value != 0; }

// Value of the leading digits of a text, at most 32767; a text that starts with no digit reads 0.
int16_t LeadingDigitsValue(const QString& text);

// Bytes of the text in code page 932 (a double-byte character counts 2).
int LenMB(const QString& text);
