#include "fuzz/limit_seeds.h"

#include <algorithm>
#include <cstdlib>

#include "documents/tab_file.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/fullest_tab_row.h"

namespace fuzz {
namespace {

// What each reader takes at most.
constexpr qsizetype kTabLimit = 20768624;
constexpr qsizetype kProjectLimit = 1024 * 1024;
constexpr qsizetype kSettingsLimit = 64 * 1024;
// The exchange file has no limit; the fuzzing goes this far.
constexpr qsizetype kExchangeReach = 1024 * 1024;

const QByteArray kCaption(128, 'M');

// A TAB file of the fullest row as the writer writes it, never drawn (its notes' staff
// positions empty), with its first caption grown until the reader counts it at the limit, or
// a byte past it: the row as written once a drawing has filled the positions.
QByteArray tabAtLimit(int texts, int marks, int strings, qsizetype past) {
    NewRow row(static_cast<int16_t>(strings - 1));
    takeMessages();
    if (!ReadTabFileBytes(FullestTabRow(texts, marks, strings), QStringLiteral("fullest.tab")))
        violated("the fullest row is read", takeMessages().join('\n'));
    QByteArray bytes = TabFileBytes();
    const qsizetype room = kTabLimit - TabFileMostBytes(bytes) + past;
    bytes.insert(bytes.indexOf(kCaption), QByteArray(room, 'W'));
    return bytes;
}

QList<Seed> tabSeeds(bool draw) {
    QList<Seed> seeds;
    for (const int strings : {4, 6}) {
        const QString n = QString::number(strings);
        seeds.append(
            {QStringLiteral("notes_at_limit_%1_strings.tab").arg(n), tabAtLimit(1, 1, strings, 0)});
        seeds.append({QStringLiteral("notes_past_limit_%1_strings.tab").arg(n),
                      tabAtLimit(1, 1, strings, 1)});
    }
    // Every text and mark a row counts: the reading's work, not the drawing's.
    if (!draw)
        seeds.append({QStringLiteral("counts_at_limit.tab"), tabAtLimit(32767, 32767, 4, 0)});
    return seeds;
}

// Lines of "NN:path" up to the limit, the last path longer to meet it, or a byte past it.
QByteArray project(qsizetype size) {
    QByteArray bytes;
    const QByteArray path = "rows\\" + QByteArray(240, 'r') + ".tab";
    for (int i = 0; bytes.size() + 300 < size; ++i) {
        bytes += QByteArray::number(100 + i % 100).mid(1) + ':' + path + "\r\n";
    }
    bytes += "99:" + QByteArray(size - bytes.size() - 3 - 6, 'p') + ".tab\r\n";
    return bytes;
}

// Every note of ten rows of eight full measures, six strings, each item written with leading
// zeros to the width that brings the file to size (the last item takes the rest).
QByteArray exchange(qsizetype size) {
    constexpr int kItems = 10 + 8 * 6;
    constexpr int kRecords = 10 * 8 * 24;
    const int width = static_cast<int>(size / (qsizetype{kRecords} * kItems)) - 1;
    const auto item = [width](int value) {
        const QByteArray digits = QByteArray::number(std::abs(value));
        return (value < 0 ? "-" : "") + QByteArray(std::max<int>(0, width - digits.size()), '0') +
               digits;
    };
    QByteArray bytes;
    for (int r = 0; r < 10; ++r) {
        for (int m = 0; m < 8; ++m) {
            for (int n = 1; n <= 24; ++n) {
                QList<int> rec{m, r, 24, n, 0, 0, 0, 0, 0, 0};
                for (int k = 0; k < 6; ++k) rec << 255 << k << 31 << -32768 << 255 << 255 << 0 << 2;
                QByteArrayList items;
                for (int value : rec) items << item(value);
                bytes += items.join(',') + "\r\n";
            }
        }
    }
    const qsizetype rest = size - bytes.size();
    if (rest > 0) bytes.insert(bytes.size() - 3, QByteArray(rest, '0'));
    return bytes;
}

// The shipped settings with a section of long keys to size.
QByteArray settings(const QByteArray& shipped, qsizetype size) {
    QByteArray bytes = shipped + "\r\n[LIMIT]\r\n";
    for (int i = 0; bytes.size() + 250 < size; ++i) {
        bytes += "Key" + QByteArray::number(i) + '=' + QByteArray(200, 'v') + "\r\n";
    }
    bytes += "Last=" + QByteArray(size - bytes.size() - 7, 'v') + "\r\n";
    return bytes;
}

}  // namespace

QList<Seed> limitSeeds(const QString& target, const QByteArray& settingsFile) {
    setUp();
    if (target == QLatin1String("tab") || target == QLatin1String("draw"))
        return tabSeeds(target == QLatin1String("draw"));
    if (target == QLatin1String("project")) {
        return {{QStringLiteral("at_limit.tbp"), project(kProjectLimit)},
                {QStringLiteral("past_limit.tbp"), project(kProjectLimit + 1)}};
    }
    if (target == QLatin1String("interface")) {
        return {{QStringLiteral("Interface.tab"), exchange(kExchangeReach)}};
    }
    if (target == QLatin1String("settings") || target == QLatin1String("profile")) {
        // Near the limit the writers have room to write the settings back; at it they have
        // not, and the settings loader refuses the file.
        return {{QStringLiteral("near_limit.ini"), settings(settingsFile, kSettingsLimit - 4096)},
                {QStringLiteral("at_limit.ini"), settings(settingsFile, kSettingsLimit)},
                {QStringLiteral("past_limit.ini"), settings(settingsFile, kSettingsLimit + 1)}};
    }
    return {};
}

}  // namespace fuzz
