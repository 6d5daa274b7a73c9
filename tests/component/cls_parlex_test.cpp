#include "component/cls_parlex.h"

#include <gtest/gtest.h>

#include "component/parlex_module.h"
#include "core/score_store.h"
#include "tests/component/component_folder.h"
#include "tests/component/recording_sink.h"

using parlex::ClsParlex;

namespace {

class ClsParlexTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        object = new ClsParlex;
    }
    void TearDown() override {
        object->Release();
        parlex::SetPlaybackWindowFunction(nullptr);
    }
    ClsParlex* object = nullptr;
};

TEST_F(ClsParlexTest, PutsConvertToTheGlobalsWidth) {
    struct Case {
        QVariant value;
        com::HResult hr;
        int16_t stored;
    };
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
        state().SyosetsuCount = 99;
        EXPECT_EQ(object->put_p_SyosetsuSu(c.value), c.hr);
        EXPECT_EQ(state().SyosetsuCount, c.stored);
    }
    EXPECT_EQ(object->put_p_DocumentCount(40000), com::kOk);
    EXPECT_EQ(state().DanCount, 40000);
    EXPECT_EQ(object->put_p_Gakki(22), com::kOk);
    EXPECT_EQ(state().GakkiCode, 22);
    EXPECT_EQ(object->put_p_FormatType(3), com::kOk);
    EXPECT_EQ(state().RhythmPos, 3);
    EXPECT_EQ(object->put_p_LineCnt(5), com::kOk);
    EXPECT_EQ(state().LineCnt, 5);
}

TEST_F(ClsParlexTest, GetsGiveEmptyAfterAPut) {
    using Get = com::HResult (ClsParlex::*)(QVariant*);
    const Get gets[] = {&ClsParlex::get_p_SyosetsuSu, &ClsParlex::get_p_DocumentCount,
                        &ClsParlex::get_p_Gakki,      &ClsParlex::get_p_TabAreaPos,
                        &ClsParlex::get_p_FormatType, &ClsParlex::get_p_LineCnt};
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

    object->Advise(nullptr);
    EXPECT_EQ(object->Put_VxTabAreaRefreshEvent(&result), com::kOk);
    EXPECT_EQ(sink.refresh, 1);
}

// The playback window, replaced by a stand-in that raises the row event as playback does.
ClsParlex* ownerWhilePlaying = nullptr;
void playTwoRows() {
    ownerWhilePlaying = parlex::module().OwnerObject;
    for (int16_t row = 0; row < 2; ++row) parlex::RaiseActiveteDocument(row);
}

TEST_F(ClsParlexTest, ShowVxMidiRunsThePlaybackWindowWithItselfAsOwner) {
    ComponentFolder folder;
    QFile(folder.path(QStringLiteral("Interface.tab"))).open(QIODevice::WriteOnly);
    RecordingSink sink;
    object->Advise(&sink);
    parlex::SetPlaybackWindowFunction(&playTwoRows);
    QVariant result;
    EXPECT_EQ(object->Show_VxMIDI(&result), com::kOk);
    EXPECT_EQ(ownerWhilePlaying, object);
    EXPECT_EQ(sink.documents, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(parlex::module().OwnerObject, nullptr);
    int16_t row = 0;
    EXPECT_EQ(parlex::RaiseActiveteDocument(row), com::kFail);
}

}  // namespace
