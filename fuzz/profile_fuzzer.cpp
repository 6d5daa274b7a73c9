// The private-profile layer over any file: reads give values within their limit, a snapshot of
// the file reads what the reads of one key give, and a value written is read back while every
// other key keeps its value.

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/codepage.h"
#include "platform/profile.h"

namespace {

const std::pair<const char*, const char*> kKeys[] = {
    {"TAB", "Gakki"},
    {"tab", "GAKKI"},
    {"TUNING", "User1"},
    {"RIREKI", "File1"},
    {"POSITION1", "DanLeft"},
    {"a", "b"},
    {"", ""},
    {"ｾｸｼｮﾝ", "ｷｰ"},
};

std::vector<std::optional<QString>> readAll(const QString& path) {
    std::vector<std::optional<QString>> values;
    for (const auto& [section, key] : kKeys) {
        values.push_back(
            profile::readString(path, QString::fromUtf8(section), QString::fromUtf8(key)));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const QString path = fuzz::writeInput(QStringLiteral("fuzz.ini"), data, size);
    const std::vector<std::optional<QString>> before = readAll(path);
    for (const std::optional<QString>& value : before) {
        if (value && codepage::byteLength(*value) > profile::kMaxValueBytes)
            fuzz::violated("a value read is cut at its limit", *value);
    }
    const profile::Snapshot snapshot(path);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const auto& [section, key] = kKeys[i];
        if (snapshot.readString(QString::fromUtf8(section), QString::fromUtf8(key)) != before[i])
            fuzz::violated("a snapshot reads what a read of one key gives", section);
    }
    const QString value = QStringLiteral("値 42");
    if (!profile::writeString(path, QStringLiteral("FUZZ"), QStringLiteral("Key"), value)) {
        return 0;
    }
    if (profile::readString(path, QStringLiteral("FUZZ"), QStringLiteral("Key")) != value)
        fuzz::violated("a value written is read back");
    if (readAll(path) != before) fuzz::violated("a write keeps every other key");
    return 0;
}
