/*
 * Stateless conversions in which bit 0 is the leftmost, so character i of a bit string is the bit
 * GetBit reads with n = i.
 */
#include "core/vb_conversions.h"

#include <algorithm>

#include "platform/codepage.h"

namespace {
void checkBit(int n) {
    if (n < 0 || n > 7) throw IndexError("bit number " + std::to_string(n) + " outside 0..7");
}
}  // namespace

bool GetBit(uint8_t flags, int n) {
    checkBit(n);
    return (flags & (0x80 >> n)) != 0;
}

uint8_t SetBit(uint8_t& flags, int n, bool flag) {
    checkBit(n);
    const auto weight = static_cast<uint8_t>(0x80 >> n);
    flags = flag ? static_cast<uint8_t>(flags | weight) : static_cast<uint8_t>(flags & ~weight);
    return flags;
}

uint8_t BitStrToByte(const QString& text) {
    uint8_t value = 0;
    for (int i = 0; i < 8 && i < text.size(); ++i) {
        if (text[i] == QLatin1Char('1')) value |= static_cast<uint8_t>(0x80 >> i);
    }
    return value;
}

QString ByteToBitStr(uint8_t value) {
    QString text;
    for (int i = 0; i < 8; ++i) text += (value & (0x80 >> i)) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QVariant NullToZero(const QVariant& value) {
    if (value.isNull()) return 0;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) return 0;
    return value;
}

int16_t LeadingDigitsValue(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        // isDigit also accepts the digits of other scripts; the bound at '9' ends the number
        // there, since subtracting '0' would not give their value.
        if (!c.isDigit() || c.unicode() > '9') break;
        value = value * 10 + (c.unicode() - '0');
        // Leaving here keeps value at 327679 or less, far from int overflow on a long run of
        // digits: "99999" stops at 99999 and returns 32767.
        if (value > 32767) break;
    }
    return static_cast<int16_t>(std::min(value, 32767));
}

int LenMB(const QString& text) { return codepage::byteLength(text); }
