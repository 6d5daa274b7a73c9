// The row pictures as render-row draws them, byte for byte: the whole row, the row after each of
// its measures was drawn again alone (which need not leave it as it was), and the row burnt in,
// for the TAB fixtures in every layout and for a dense row of eight measures. The digests were
// recorded from the drawing as it stood; a change of a single pixel shows here, and a new digest
// must be looked at before it is taken.

#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <string>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"
#include "support/dense_row.h"
#include "support/picture_digest.h"

namespace {

// The dense row in the row window of the offscreen editor.
void fillDenseRow(OffscreenRow& row) {
    row.main().VScroll1.setValue(kDenseRowScrollValue);  // settings read again
    FillDenseRow();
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
void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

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
    ReDrawTAB(RedrawScope::WholeRow);
    const QImage whole = picture;
    stages += digest(picture);
    for (int16_t m = 0; m < state().SyosetsuCount; ++m) {
        state().SyosetsuIndex = m;
        ReDrawTAB(RedrawScope::CurrentMeasure);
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

// A row without a screen starts from the state of a fresh start and leaves one behind, whatever
// was there: the rows the tools and the fuzzer open one after another draw alike.
TEST(OffscreenRowState, StartsAndLeavesTheStateOfAFreshStart) {
    auto dirty = [] {
        state().DanKey[3] = QStringLiteral("F#");
        state().TabData[3].SyosetsuCnt = 7;
        state().LabPosMax = 99;
    };
    auto fresh = [] {
        return state().DanKey[3].isEmpty() && state().TabData[3].SyosetsuCnt == 0 &&
               state().LabPosMax == 0;
    };
    dirty();
    {
        OffscreenRow row;
        EXPECT_TRUE(fresh());
        dirty();
    }
    EXPECT_TRUE(fresh());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowPictureIdentity,
    ::testing::Values(
        IdentityCase{"SixStringsStaff", "six_strings.tab", 1, "", "c460f6333e2714ff"},
        IdentityCase{"SixStringsRhythmBelow", "six_strings.tab", 3, "", "8499d407f4bb9421"},
        IdentityCase{"SixStringsRhythmAbove", "six_strings.tab", 4, "", "fabc0a5a0bdd6f4a"},
        IdentityCase{"SixStringsNoRhythm", "six_strings.tab", 5, "", "8a464b662f6f0c97"},
        IdentityCase{"FiveStringsStaff", "five_strings.tab", 1, "22", "ae2a40b71a16cb85"},
        IdentityCase{"FiveStringsRhythmBelow", "five_strings.tab", 3, "22", "a7ba58561b8a6e86"},
        IdentityCase{"FourStringsStaff", "four_strings.tab", 1, "1", "412df97845e39444"},
        IdentityCase{"FourStringsRhythmAbove", "four_strings.tab", 4, "1", "87e5872803436d68"},
        IdentityCase{"DenseStaff", nullptr, 1, "", "d8eb2755f4a1ae88"},
        IdentityCase{"DenseRhythmBelow", nullptr, 3, "", "75e3fd94ee66323c"},
        IdentityCase{"DenseRhythmAbove", nullptr, 4, "", "c6bfc3328cdf29a7"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
