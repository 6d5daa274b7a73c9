// The row pictures as render-row draws them, byte for byte: the whole row, the row after each of
// its measures was drawn again alone (which need not leave it as it was), and the row burnt in,
// for the TAB fixtures in every layout and for a dense row of eight measures. The digests were
// recorded from the drawing as it stood; a change of a single pixel shows here, and a new digest
// must be looked at before it is taken.

#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <string>

#include "core/note_length.h"
#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"
#include "support/picture_digest.h"

namespace {

constexpr int16_t kMeter12_8 = 21;

// Eight measures of 12/8, each of 24 sixteenths walking over the strings with two strings
// sounding; a sixteenth rest, a tie and a slur among them.
void fillDenseRow(OffscreenRow& row) {
    ScoreState& s = state();
    s.MeterType = kMeter12_8;
    row.main().VScroll1.setValue(1);  // eight measures, settings read again
    DanRec& dan = s.TabData[0];
    int16_t rests = 0;
    for (int16_t m = 0; m < 8; ++m) {
        SyosetsuRec& measure = dan.SyosetsuData[m];
        measure.OnpuCount = 24;
        for (int16_t n = 1; n <= 24; ++n) {
            OnpuRec& note = measure.OnpuData[n];
            note = OnpuRec{};
            note.OnpuNo = n;
            note.RenpuMark = 255;
            for (int str = 1; str <= 6; ++str) note.OnpuType[str] = kJurokubu;
            if (m == 1 && n == 1) {
                note.Exist[1] = 255;
                note.OnpuType[1] = kJurokubuKyufu;
                note.OnpuTick[1] = static_cast<uint8_t>(GetOnpuLength(kJurokubuKyufu, 0));
                ++rests;
                continue;
            }
            const int low = 6 - (n + m) % 4;
            for (int str : {low - 2, low}) {
                note.Exist[str] = 255;
                note.Flet[str] = static_cast<uint8_t>((n * 3 + m) % 5);
                note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(kJurokubu, 0));
            }
        }
    }
    dan.SyosetsuData[2].OnpuData[5] = dan.SyosetsuData[2].OnpuData[4];
    dan.SyosetsuData[2].OnpuData[5].OnpuNo = 5;
    dan.SyosetsuData[2].OnpuData[5].OnpuAttr |= kAttrTieMask;
    dan.SyosetsuData[3].OnpuData[7].OnpuAttr |= kAttrSlurMask;
    s.LabPosMax = 8 * 24 * 6;
    s.KyufuMax = rests;
    row.window().ReLoadLabPos();
    row.window().ReLoadLabInx();
}

struct IdentityCase {
    const char* name;
    const char* fixture;     // nullptr: the dense row
    int16_t layout;          // as render-row's --layout
    const char* instrument;  // "" keeps the settings file's guitar
    // The whole row, the row after each of its measures was drawn again alone, and the row
    // burnt in: the digest of their digests.
    const char* stages;
};

class RowPictureIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(RowPictureIdentity, DrawsTheRecordedPixels) {
    const IdentityCase& c = GetParam();
    const QString appDir = qEnvironmentVariable("MORVEL_APP_DIR");
    ASSERT_FALSE(appDir.isEmpty());
    quorim::setLibraryFolder(appDir);
    OffscreenRow row;
    OffscreenRowOptions options{appDir, c.layout, std::nullopt};
    if (*c.instrument != 0) options.instrument = static_cast<int16_t>(std::stoi(c.instrument));
    QString error;
    ASSERT_TRUE(row.open(options, error)) << error.toStdString();
    if (c.fixture != nullptr) {
        ASSERT_TRUE(OpenTabFile(kTrue, QStringLiteral(RENDER_FIXTURES "/") + c.fixture));
    } else {
        fillDenseRow(row);
    }

    // The digests of every stage, and one digest of them all.
    QImage& picture = row.window().picTAB.Picture;
    std::string stages;
    ReDrawTAB(QStringLiteral("all"));
    const QImage whole = picture;
    stages += digest(picture);
    for (int16_t m = 0; m < state().SyosetsuCount; ++m) {
        state().SyosetsuIndex = m;
        ReDrawTAB(QStringLiteral("0"));
        stages += ' ' + digest(picture);
    }
    PutTAB(row.window());
    stages += ' ' + digest(picture);
    const QByteArray all =
        QCryptographicHash::hash(QByteArray::fromStdString(stages), QCryptographicHash::Sha1);
    const QString name = QStringLiteral("RowPictureIdentity_") + QLatin1String(c.name);
    EXPECT_EQ(all.toHex().left(16).toStdString(), c.stages)
        << "stages: " << stages << "\n"
        << keptPicture(whole, name + "_redrawn") << "\n"
        << keptPicture(picture, name + "_burnt_in");
    EXPECT_TRUE(row.messages().texts.isEmpty()) << row.messages().texts.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowPictureIdentity,
    ::testing::Values(
        IdentityCase{"SixStringsStaff", "six_strings.tab", 1, "", "c460f6333e2714ff"},
        IdentityCase{"SixStringsRhythmBelow", "six_strings.tab", 3, "", "0e98b6eb7f447ebc"},
        IdentityCase{"SixStringsRhythmAbove", "six_strings.tab", 4, "", "252924472330d4fc"},
        IdentityCase{"SixStringsNoRhythm", "six_strings.tab", 5, "", "8a464b662f6f0c97"},
        IdentityCase{"FiveStringsStaff", "five_strings.tab", 1, "22", "cc6ee0b96f475ea3"},
        IdentityCase{"FiveStringsRhythmBelow", "five_strings.tab", 3, "22", "01ea891d5e17671d"},
        IdentityCase{"FourStringsStaff", "four_strings.tab", 1, "1", "f93e0ab3e6e57a21"},
        IdentityCase{"FourStringsRhythmAbove", "four_strings.tab", 4, "1", "b534f43b3fc7f3fb"},
        IdentityCase{"DenseStaff", nullptr, 1, "", "3c7bab4fa2c0f01a"},
        IdentityCase{"DenseRhythmBelow", nullptr, 3, "", "f6f857c7943de022"},
        IdentityCase{"DenseRhythmAbove", nullptr, 4, "", "46a89c0788068334"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
