#include "component/cls_parlex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <utility>

#include "component/parlex_module.h"
#include "core/score_store.h"
#include "documents/interface_file.h"
#include "tests/component/component_folder.h"
#include "support/scripted_message_box.h"
#include "tests/component/recording_sink.h"

using parlex::ClsParlex;

namespace {

class ClsParlexTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        object = new ClsParlex;
    }
    // The object is reference counted and holds the one reference from new, so Release takes the
    // place of delete. The playback function is shared by the whole program and would otherwise
    // run in a later test.
    void TearDown() override {
        object->Release();
        parlex::SetPlaybackWindowFunction(nullptr);
    }
    ClsParlex* object = nullptr;
};

TEST(PropertyConversion, NumbersAndNumericTextToTheWidth) {
    struct Case {
        QVariant value;
        com::HResult hr;
        int16_t converted;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. True becomes -1, an empty
    // variant 0, and blanks around a number in text are ignored.
    const Case cases[] = {
        {QVariant(6), com::kOk, 6},
        {QVariant(2.5), com::kOk, 2},
        {QVariant(3.5), com::kOk, 4},
        {QVariant(QStringLiteral(" 12 ")), com::kOk, 12},
        {QVariant(true), com::kOk, -1},
        {QVariant(), com::kOk, 0},
        {QVariant(QStringLiteral("six")), com::kTypeMismatch, 99},
        {QVariant(40000), com::kOverflow, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // No case converts to 99, so finding it after a failure proves that the output was left
        // alone.
        int16_t converted = 99;
        EXPECT_EQ(parlex::VariantToInt16(c.value, converted), c.hr);
        EXPECT_EQ(converted, c.converted);
    }
    // 40000 is above the int16_t limit of 32767 but fits 32 bits, so only the narrow conversion
    // overflows.
    int32_t wide = 0;
    EXPECT_EQ(parlex::VariantToInt32(40000, wide), com::kOk);
    EXPECT_EQ(wide, 40000);
}

// Each put takes the values the store and tables can hold and refuses the rest, keeping what
// was stored: a string count of seven would index past the tuning and the exchange records.
TEST_F(ClsParlexTest, PutsStoreValuesInTheirRangeAndRefuseOthers) {
    using Put = com::HResult (ClsParlex::*)(const QVariant&);
    struct Case {
        const char* name;
        Put put;
        int lowest;
        int highest;
        // Reads the field of the store itself, because the gets of these properties return an
        // empty variant.
        std::function<int()> stored;
    };
    ScoreState& s = state();
    const Case cases[] = {
        {"p_SyosetsuSu", &ClsParlex::put_p_SyosetsuSu, 1, 8, [&] { return s.SyosetsuCount; }},
        {"p_DocumentCount", &ClsParlex::put_p_DocumentCount, 0, 11, [&] { return s.DanCount; }},
        {"p_Gakki", &ClsParlex::put_p_Gakki, 0, 99, [&] { return s.GakkiCode; }},
        {"p_LineCnt", &ClsParlex::put_p_LineCnt, 3, 5, [&] { return s.LineCnt; }},
        {"p_FormatType", &ClsParlex::put_p_FormatType, 1, 5, [&] { return s.RhythmPos; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((object->*c.put)(c.lowest), com::kOk);
        EXPECT_EQ(c.stored(), c.lowest);
        // The highest value goes in as text and the lowest as a number, so both forms pass through
        // the put. For p_SyosetsuSu the refused neighbours are then 9 and 0, and the store must
        // still hold 8 after them.
        EXPECT_EQ((object->*c.put)(QStringLiteral("%1").arg(c.highest)), com::kOk);
        EXPECT_EQ(c.stored(), c.highest);
        EXPECT_EQ((object->*c.put)(c.highest + 1), com::kOverflow);
        EXPECT_EQ((object->*c.put)(c.lowest - 1), com::kOverflow);
        EXPECT_EQ((object->*c.put)(QStringLiteral("x")), com::kTypeMismatch);
        EXPECT_EQ(c.stored(), c.highest);
    }
    EXPECT_EQ(object->put_p_LineCnt(6), com::kOverflow);  // seven strings
    // Both values would fit the 32-bit number that get_p_X returns, so these refusals come from a
    // narrower range.
    EXPECT_EQ(object->put_p_X(-1), com::kOverflow);
    EXPECT_EQ(object->put_p_X(40000), com::kOverflow);
}

TEST_F(ClsParlexTest, GetsGiveEmptyAfterAPut) {
    using Get = com::HResult (ClsParlex::*)(QVariant*);
    const Get gets[] = {&ClsParlex::get_p_SyosetsuSu, &ClsParlex::get_p_DocumentCount,
                        &ClsParlex::get_p_Gakki,      &ClsParlex::get_p_TabAreaPos,
                        &ClsParlex::get_p_FormatType, &ClsParlex::get_p_LineCnt};
    // Values are stored first, so an empty answer cannot come from an untouched store. Presetting
    // each result to 42 shows that the get really clears it.
    object->put_p_SyosetsuSu(4);
    object->put_p_DocumentCount(2);
    object->put_p_Gakki(1);
    object->put_p_FormatType(1);
    object->put_p_LineCnt(3);
    for (Get get : gets) {
        QVariant result(42);
        EXPECT_EQ((object->*get)(&result), com::kOk);
        EXPECT_FALSE(result.isValid());
    }
}

// Unlike the properties kept in the store, p_X starts at 0 in a second object while the first
// still holds 1234.
TEST_F(ClsParlexTest, PXBelongsToItsObject) {
    int32_t x = -1;
    object->get_p_X(&x);
    EXPECT_EQ(x, 0);
    object->put_p_X(1234);
    object->get_p_X(&x);
    EXPECT_EQ(x, 1234);
    ClsParlex* other = new ClsParlex;
    other->get_p_X(&x);
    EXPECT_EQ(x, 0);
    other->Release();
}

TEST_F(ClsParlexTest, RelaysRaiseTheirEventsOnTheSink) {
    RecordingSink sink;
    object->Advise(&sink);
    // The sink notes the 3 that was sent, then the handler writes 7 through the reference, and the
    // caller finds 7 in its own variable.
    sink.onDocument = [](int16_t& index) { index = 7; };
    int16_t index = 3;
    QVariant result(1);
    EXPECT_EQ(object->Put_ActiveteDocumentEvent(&index, &result), com::kOk);
    EXPECT_EQ(sink.documents, std::vector<int16_t>{3});
    EXPECT_EQ(index, 7);  // by reference
    EXPECT_FALSE(result.isValid());
    object->Put_VxTabAreaOKEvent(&result);
    object->Put_VxTabAreaRefreshEvent(&result);
    EXPECT_EQ(sink.ok, 1);
    EXPECT_EQ(sink.refresh, 1);

    // A failing handler fails the relay.
    sink.result = com::kFail;
    EXPECT_EQ(object->Put_VxTabAreaOKEvent(&result), com::kFail);

    // Without a sink a relay still succeeds and simply raises nothing, so the refresh count stays
    // at 1.
    object->Advise(nullptr);
    EXPECT_EQ(object->Put_VxTabAreaRefreshEvent(&result), com::kOk);
    EXPECT_EQ(sink.refresh, 1);
}

// The playback window, replaced by a stand-in that raises the row event as playback does.
ClsParlex* ownerWhilePlaying = nullptr;
void playTwoRows() {
    // The owner has to be read here, during the playback, because Show_VxMIDI puts the previous
    // one back before it returns.
    ownerWhilePlaying = parlex::module().OwnerObject;
    for (int16_t row = 0; row < 2; ++row) parlex::RaiseActiveteDocument(row);
}

TEST_F(ClsParlexTest, ShowVxMidiRunsThePlaybackWindowWithItselfAsOwner) {
    ComponentFolder folder;
    // The temporary QFile closes at once and leaves a file of no bytes, which is enough for the
    // show to succeed.
    QFile(folder.path(QStringLiteral("Interface.tab"))).open(QIODevice::WriteOnly);
    RecordingSink sink;
    object->Advise(&sink);
    parlex::SetPlaybackWindowFunction(&playTwoRows);
    QVariant result;
    EXPECT_EQ(object->Show_VxMIDI(&result), com::kOk);
    EXPECT_EQ(ownerWhilePlaying, object);
    EXPECT_EQ(sink.documents, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(parlex::module().OwnerObject, nullptr);
    // With no owner left there is no object to raise the event on, so the call fails.
    int16_t row = 0;
    EXPECT_EQ(parlex::RaiseActiveteDocument(row), com::kFail);
}

// What the stand-in window saw of the store, and whether a nested show was refused.
struct SeenAtShow {
    // The starting values differ from the expected ones, so a window function that never ran makes
    // the test fail.
    int16_t row1Notes = -1;
    int16_t row3Notes = -1;
    com::HResult nested = com::kOk;
};
SeenAtShow seen;
ClsParlex* showing = nullptr;
void inspectAndRunPastTheEnd() {
    seen.row1Notes = state().TabData[1].SyosetsuData[0].OnpuCount;
    seen.row3Notes = state().TabData[3].SyosetsuData[0].OnpuCount;
    QVariant result;
    // The outer show is still running here. If the nested one were let through, it would call this
    // function again, and so on without end.
    seen.nested = showing->Show_VxMIDI(&result);
    state().DanIndex = 11;  // where the row loop leaves it after the last row
}

TEST_F(ClsParlexTest, ShowVxMidiPlaysOnlyTheNewFileOnceAndPutsDanIndexBack) {
    ComponentFolder folder;
    ScoreState& s = state();
    s.LineCnt = 5;
    s.DanCount = 2;
    s.TabData[1].SyosetsuCnt = 1;
    SyosetsuRec& measure = s.TabData[1].SyosetsuData[0];
    measure.OnpuCount = 1;
    measure.OnpuData[1].OnpuNo = 1;
    measure.OnpuData[1].Exist[1] = 255;
    measure.OnpuData[1].OnpuType[1] = kShibu;
    // The file is written before row 3 gets its notes, so it knows nothing of them. Seeing 0 notes
    // there during the show proves that the leftovers were cleared, and not played along with row
    // 1.
    ASSERT_TRUE(WriteInterfaceFile({0, 1}));
    s.TabData[3].SyosetsuData[0].OnpuCount = 2;  // left from an earlier score
    s.DanIndex = 2;

    showing = object;
    parlex::SetPlaybackWindowFunction(&inspectAndRunPastTheEnd);
    QVariant result;
    EXPECT_EQ(object->Show_VxMIDI(&result), com::kOk);
    EXPECT_EQ(seen.row1Notes, 1);
    EXPECT_EQ(seen.row3Notes, 0);
    EXPECT_EQ(seen.nested, com::kFail);
    EXPECT_EQ(s.DanIndex, 2);
}

// The TAB-area dialog keeps the object that opened it through a playback.
TEST_F(ClsParlexTest, ThePlaybackGivesTheOwnerBackAfterwards) {
    ComponentFolder folder;
    QFile(folder.path(QStringLiteral("Interface.tab"))).open(QIODevice::WriteOnly);
    ClsParlex* dialogOwner = new ClsParlex;
    parlex::SetOwnerObject(dialogOwner);
    parlex::SetPlaybackWindowFunction(&playTwoRows);
    QVariant result;
    object->Show_VxMIDI(&result);
    EXPECT_EQ(ownerWhilePlaying, object);
    EXPECT_EQ(parlex::module().OwnerObject, dialogOwner);
    // The module data outlives this test, and others expect no owner after a show, so the pointer
    // is cleared before its object goes.
    parlex::SetOwnerObject(nullptr);
    dialogOwner->Release();
}

// A box whose showing lets a window event run first, as the box's own event loop would: here
// the editor's main window closing and letting go of its object.
class ActingMessageBox : public ScriptedMessageBox {
public:
    std::function<void()> onShow;
    int show(const QString& text, int style, const QString& title) override {
        // The action is emptied before it runs, so a second box cannot repeat it and release a
        // reference that is no longer held.
        if (onShow) std::exchange(onShow, nullptr)();
        return ScriptedMessageBox::show(text, style, title);
    }
};

bool playbackWindowShown = false;
void notePlaybackWindow() { playbackWindowShown = true; }

// Does without the fixture, whose TearDown would release the object a second time.
TEST(ClsParlexLifetime, ShowVxMidiKeepsItsObjectWhenTheEditorLetsGoInside) {
    resetState();
    ComponentFolder folder;
    QFile file(folder.path(QStringLiteral("Interface.tab")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a record\r\n");
    file.close();
    const int live = parlex::module().liveObjects;
    auto* object = new ClsParlex;  // the editor's one reference
    ActingMessageBox box;
    // The unreadable line in the file brings up the box, and showing it drops the last outside
    // reference in the middle of Show_VxMIDI. The call must hold a reference of its own to reach
    // the playback window, and give it up on return so that the live count is back where it began.
    box.onShow = [object] { object->Release(); };
    playbackWindowShown = false;
    parlex::SetPlaybackWindowFunction(&notePlaybackWindow);
    QVariant result;
    EXPECT_EQ(object->Show_VxMIDI(&result), com::kOk);
    parlex::SetPlaybackWindowFunction(nullptr);
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(playbackWindowShown);
    EXPECT_EQ(parlex::module().OwnerObject, nullptr);
    // Gone once its call is back.
    EXPECT_EQ(parlex::module().liveObjects, live);
}

}  // namespace
