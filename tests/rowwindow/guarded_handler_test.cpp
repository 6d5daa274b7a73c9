// The guard around every handler of a row window: a change of the row reaches its recovery file,
// a handler that throws leaves the row as it found it, and its fault is told as a person reads it:
// the reason a file reader or the table library gives, a sentence of the program's for any other.

#include "rowwindow/guarded_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/record_file.h"
#include "platform/control_array.h"
#include "support/fake_row_window.h"
#include "support/scripted_message_box.h"

namespace {

// Base for tests that change row 0 under the guard. The members are built in the order they are
// declared, so windows has to stay above row, which the constructor binds to the row that windows
// opens.
class GuardedHandler : public ::testing::Test {
protected:
    GuardedHandler() : row(windows.openRow(0)) {}

    // Left 100, Top 200, size 9 and the visible flag are the values that the marker cases below
    // use as their changed captions. Changing one here means changing its case too.
    LabelControl& loadText(int i, const QString& caption) {
        LabelControl& text = row.labText.load(i);
        text.Caption = caption;
        text.Left = 100;
        text.Top = 200;
        text.font.Size = 9;
        text.Visible = true;
        return text;
    }
    int recoveryWrites() const { return windows.main.count(QStringLiteral("SaveRecoveryTabFile")); }

    FakeWindows windows;
    FakeRowWindow& row;
    ScriptedMessageBox messages;
};

// A caption or a mark's kind that holds a place marker of the text formatting ("%3" …) is a text
// like any other: changing it to the value that marker would stand for is still a change.
struct MarkerCase {
    const char* name;
    QString before;
    QString after;
    // True when before and after are the Tag of a mark, false when they are the Caption of a text.
    bool mark;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class PlaceMarkers : public GuardedHandler, public ::testing::WithParamInterface<MarkerCase> {};

// If captions were filled one after another into a numbered format, "%3" would itself be replaced
// by the Left of 100, and the text "%3" would then look equal to the text "100". The change would
// go unnoticed and no recovery file would be written.
TEST_P(PlaceMarkers, AChangedCaptionOrMarkReachesTheRecoveryFile) {
    const MarkerCase& c = GetParam();
    loadText(1, c.mark ? QStringLiteral("text") : c.before);
    PictureControl& mark = row.picRepMark.load(1);
    mark.Tag = c.mark ? c.before : QStringLiteral("3");
    mark.Left = 100;
    mark.Top = 200;
    mark.Visible = true;

    RunGuardedHandler([&] {
        if (c.mark) {
            row.picRepMark[1].Tag = c.after;
        } else {
            row.labText[1].Caption = c.after;
        }
    });
    EXPECT_EQ(recoveryWrites(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, PlaceMarkers,
    ::testing::Values(MarkerCase{"caption_percent1", "%1", "%1 ", false},
                      MarkerCase{"caption_percent3_as_left", "%3", "100", false},
                      MarkerCase{"caption_percent4_as_top", "%4", "200", false},
                      MarkerCase{"caption_percent5_as_size", "%5", "9", false},
                      MarkerCase{"caption_percent6_as_shown", "%6", "1", false},
                      MarkerCase{"mark_percent5_as_shown", "%5", "1", true}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

// Covers the four ways a handler can leave controls different: a text changed and moved, a text
// unloaded, a text newly loaded, and a mark unloaded. The guard has to reload what is gone, take
// away what is new and restore the values in the score state.
TEST_F(GuardedHandler, AnExceptionPutsBackTheRowItsKeyTextsAndMarks) {
    ScoreState& s = state();
    s.TabData[0].SyosetsuCnt = 2;
    s.DanPos[0].AreaTab.Left = 1530;
    s.DanKey[0] = QStringLiteral("C");
    loadText(1, QStringLiteral("%1 Intro"));
    loadText(2, QStringLiteral("Coda"));
    row.picRepMark.load(1).Tag = QStringLiteral("3");

    RunGuardedHandler([&] {
        s.TabData[0].SyosetsuCnt = 5;
        s.DanPos[0].AreaTab.Left = 99;
        s.DanKey[0] = QStringLiteral("G");
        row.labText[1].Caption = QStringLiteral("changed");
        row.labText[1].Left = 4000;
        row.labText.unload(2);
        loadText(3, QStringLiteral("new"));
        row.picRepMark.unload(1);
        throw std::runtime_error("mid-edit");
    });

    EXPECT_EQ(s.TabData[0].SyosetsuCnt, 2);
    EXPECT_EQ(s.DanPos[0].AreaTab.Left, 1530);
    EXPECT_EQ(s.DanKey[0], QStringLiteral("C"));
    ASSERT_TRUE(row.labText.exists(1));
    EXPECT_EQ(row.labText[1].Caption, QStringLiteral("%1 Intro"));
    EXPECT_EQ(row.labText[1].Left, 100);
    ASSERT_TRUE(row.labText.exists(2));
    EXPECT_EQ(row.labText[2].Caption, QStringLiteral("Coda"));
    EXPECT_FALSE(row.labText.exists(3));
    ASSERT_TRUE(row.picRepMark.exists(1));
    EXPECT_EQ(row.picRepMark[1].Tag, QStringLiteral("3"));
    // A runtime_error is neither of the two kinds whose own text is shown, so "mid-edit" must not
    // reach the user. The row ends as it began, which is why no recovery file is written either.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("この操作を実行できませんでした。"));
    EXPECT_EQ(recoveryWrites(), 0);
}

}  // namespace

namespace {

const QString kFault = QStringLiteral("この操作を実行できませんでした。");

struct FaultCase {
    const char* name;
    // A function and not a stored exception, so that each case throws its own exact type from
    // inside the guard.
    std::function<void()> fault;
    QString told;  // empty: the program's own sentence
};

// Opens no row window, so the guard also has to cope with a fault when there is no row to put
// back. The score state is global and is reset on both sides of each case.
class GuardedFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override { resetState(); }
    ScriptedMessageBox box;
};

TEST_P(GuardedFault, TellsTheReasonOrASentenceOfItsOwn) {
    const FaultCase& c = GetParam();
    RunGuardedHandler(c.fault);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.told.isEmpty() ? kFault : c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GuardedFault,
    ::testing::Values(
        FaultCase{"NoCurrentRow", [] { throw std::logic_error("no current row window"); }, {}},
        FaultCase{"ControlArray", [] { throw ControlArrayError("control array: element 9"); }, {}},
        FaultCase{"Index", [] { throw std::out_of_range("instrument item"); }, {}},
        FaultCase{"TabFile",
                  [] { throw RecordFileError(QStringLiteral("行が足りません。").toStdString()); },
                  QStringLiteral("行が足りません。")},
        FaultCase{"TableLibrary",
                  [] {
                      // toStdString gives UTF-8, so the message arrives whole only if the guard
                      // reads what() as UTF-8 again.
                      throw quorim::QuorimError(
                          QStringLiteral("libQuorim.so を読み込めません。").toStdString());
                  },
                  QStringLiteral("libQuorim.so を読み込めません。")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
