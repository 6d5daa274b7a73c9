/*
 * Stores a marker's place and mirrors it as text in Tag: measure 3, note 12, kind 1 becomes
 * 03/12/1.
 */
#include "windowmodels/column_marker.h"

#include <QLatin1StringView>
#include <algorithm>
#include <cstdio>
#include <iterator>

void ColumnMarker::setPlace(ColumnPlace where) {
    place = where;
    const int m = where.measure;
    const int n = where.note;
    const int kind = where.kind;
    // Three 16-bit values with two slashes take at most 20 characters, so the text and its
    // terminator fit and length is never cut.
    char text[24];
    int length = 0;
    if (m >= 0 && m <= 99 && n >= 0 && n <= 99 && kind >= 0 && kind <= 9) {
        const char digits[] = {char('0' + m / 10), char('0' + m % 10), '/',
                               char('0' + n / 10), char('0' + n % 10), '/',
                               char('0' + kind)};
        std::copy(std::begin(digits), std::end(digits), text);
        length = static_cast<int>(std::size(digits));
    } else {
        length = std::snprintf(text, sizeof text, "%02d/%02d/%d", m, n, kind);
    }
    const QLatin1StringView formatted(text, length);
    if (Tag != formatted) Tag = formatted;
}
