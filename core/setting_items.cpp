/*
 * Cuts a comma-separated text into items passed on untrimmed; the number parsers trim an item
 * themselves, and the Integer one rounds halves to even.
 */
#include "core/setting_items.h"

double ParseNumberItem(const QString& item) {
    bool ok = false;
    const double value = item.trimmed().toDouble(&ok);
    if (!ok) throw ConversionError("not a number: '" + item.toStdString() + "'");
    return value;
}

int16_t ParseIntItem(const QString& item) { return CInt(ParseNumberItem(item)); }

namespace detail {
void ForEachItem(const QString& text, const std::function<void(int, const QString&)>& store) {
    if (text.trimmed().isEmpty()) return;
    int index = 0;
    qsizetype pos = 0;
    // A comma at the very end adds no item: "5,,7," stores "5", "" and "7" at 0 to 2.
    while (pos < text.size()) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), pos);
        if (comma < 0) {
            store(index, text.mid(pos));
            return;
        }
        store(index, text.mid(pos, comma - pos));
        ++index;
        pos = comma + 1;
    }
}
}  // namespace detail
