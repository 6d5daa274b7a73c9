// The settings loader over any Morvel.ini, as the editor reads it at start and for every new
// row, with the staff layout and the rhythm layout: it may refuse a key with its messages but
// must not fail otherwise. A file it takes, with the instrument, the user tunings and the
// recent projects written back by the editor's writers, reads back as the same settings, and
// writing them again leaves the same bytes.

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/score_store.h"
#include "documents/settings_file.h"
#include "fuzz/fuzz_support.h"

namespace {

// What reading the settings gives the program.
struct Settings {
    int16_t chordFontSize;
    int16_t fletFontSize;
    int16_t gakkiCode;
    int16_t lineCnt;
    int16_t gakkiIndex;
    BArray<BArray<int16_t, 0, 6>, 0, 3> userTuning;
    BArray<QString, 0, 3> rirekiList;
    bool rirekiListRead;
    BArray<DanPosRec, 0, kMaxDan> danPos;
    BArray<DanRec, 0, kMaxDan> tabData;

    bool operator==(const Settings&) const = default;
};

std::unique_ptr<Settings> settingsRead() {
    const ScoreState& s = state();
    return std::make_unique<Settings>(Settings{s.ChordFontSize, s.FletFontSize, s.GakkiCode,
                                               s.LineCnt, s.GakkiIndex, s.UserTuning,
                                               s.RirekiList, s.RirekiListRead, s.DanPos,
                                               s.TabData});
}

// Reads the settings file afresh, as a program started on it would; true when it was taken.
bool load(int16_t layout) {
    fuzz::emptyRows();
    ScoreState& s = state();
    s.ChordFontSize = 0;
    s.FletFontSize = 0;
    s.GakkiCode = 0;
    s.UserTuning = {};
    s.RirekiList = {};
    s.RirekiListRead = false;
    for (int r = s.DanPos.lower; r <= s.DanPos.upper; ++r) s.DanPos[r] = DanPosRec{};
    s.RhythmPos = layout;
    s.SyosetsuCount = 4;
    fuzz::takeMessages();
    LoadSettei(SetteiReader::Editor);
    return fuzz::takeMessages().isEmpty();
}

// None when the settings cannot be written and MORVEL_FUZZ_SKIP looks past it (a file within
// what the writers add of the size limit).
std::optional<QByteArray> writeBack() {
    if (!PutIniGakki() || !PutIniTuning() || !PutIniRireki()) {
        const QString messages = fuzz::takeMessages().join('\n');
        if (fuzz::skipped("the settings are written")) return std::nullopt;
        fuzz::violated("the settings are written", messages);
    }
    QFile file(IniFilePath());
    if (!file.open(QIODevice::ReadOnly)) fuzz::violated("the settings written are read");
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::MainWindow main;
    setFrmMainInstance(&main);
    for (int16_t layout : {1, 3}) {
        fuzz::writeInput(QStringLiteral("Morvel.ini"), data, size);
        state().RhythmPos = layout;
        LoadSettei(SetteiReader::Component);  // the component's reader, for its faults only
        fuzz::takeMessages();
        if (!load(layout)) continue;
        const std::unique_ptr<Settings> first = settingsRead();
        const std::optional<QByteArray> writtenBack = writeBack();
        if (!writtenBack) continue;
        const QByteArray& written = *writtenBack;
        if (!load(layout)) {
            fuzz::violated("settings written back are taken", QString::fromLatin1(written));
        }
        if (!(*settingsRead() == *first)) {
            fuzz::violated("settings written back read back the same",
                           QString::fromLatin1(written));
        }
        const QByteArray again = writeBack().value_or(QByteArray());
        if (again != written) {
            fuzz::violated("a settings file the writers wrote is written back byte for byte",
                           QString::fromLatin1(written) + "\n----\n" + QString::fromLatin1(again));
        }
    }
    setFrmMainInstance(nullptr);
    return 0;
}
