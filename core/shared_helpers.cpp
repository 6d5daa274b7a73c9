/*
 * Turns stored setting values into usable ones: flag bytes, bit strings, comma-separated items,
 * nulls. The twips scale lives in the shared program state, so SetTwipsPerPixel changes what later
 * conversions, SplitPosY included, multiply by. Whether a window is loaded is asked through a
 * callback kept in the services, which has to be registered before IsFormLoaded can answer true.
 */
#include "core/shared_helpers.h"

#include "core/program_state.h"
#include "platform/codepage.h"
#include "platform/shell_open.h"

namespace {
void checkBit(int n) {
    if (n < 0 || n > 7) throw IndexError("bit number " + std::to_string(n) + " outside 0..7");
}
}  // namespace

bool GetBit(uint8_t flags, int n) {
    checkBit(n);
    return (flags & (0x80 >> n)) != 0;
}

// Changes the caller's byte in place and returns the new value as well. Bit 0 is the leftmost:
// setting n = 2 in 0x80 gives 0x80 | 0x20 = 0xA0.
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

double TwipsPerPixelX() { return programState().twipsPerPixelX; }
double TwipsPerPixelY() { return programState().twipsPerPixelY; }
void SetTwipsPerPixel(double x, double y) {
    programState().twipsPerPixelX = x;
    programState().twipsPerPixelY = y;
}

int16_t ParseIntItem(const QString& item) {
    bool ok = false;
    const double value = item.trimmed().toDouble(&ok);
    if (!ok) throw ConversionError("not a number: '" + item.toStdString() + "'");
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    return CInt(value);
}

namespace detail {
void ForEachItem(const QString& text, const std::function<void(int, const QString&)>& store) {
    if (text.trimmed().isEmpty()) return;
    int index = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), pos);
        if (comma < 0) {
            store(index, text.mid(pos));
            return;
        }
        store(index, text.mid(pos, comma - pos));
        ++index;
        // When nothing follows the last comma the loop ends here, so "1,2," stores two items,
        // while "1,,2" stores an empty one at index 1.
        pos = comma + 1;
    }
}
}  // namespace detail

int LenMB(const QString& text) { return codepage::byteLength(text); }

bool IsFormLoaded(const QString& windowName) {
    const auto& query = services().isFormLoaded;
    // Until a query is registered, a window counts as not loaded.
    return query ? query(windowName) : false;
}

void SetFormLoadedQuery(std::function<bool(const QString&)> query) {
    services().isFormLoaded = std::move(query);
}

void ShellOpen(const QString& documentPath, const QString&) {
    platform::openDocument(documentPath);
}
