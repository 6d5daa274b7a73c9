// An event handler's fault as a person is told of it: the reason a file reader or the table
// library gives in words of its own, a sentence of the program's for any other fault, never
// the internal text.

#include "rowwindow/guarded_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/record_file.h"
#include "platform/control_array.h"
#include "support/scripted_message_box.h"

namespace {

const QString kFault = QStringLiteral("この操作を実行できませんでした。");

struct FaultCase {
    const char* name;
    std::function<void()> fault;
    QString told;  // empty: the program's own sentence
};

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
                      throw quorim::QuorimError(
                          QStringLiteral("libQuorim.so を読み込めません。").toStdString());
                  },
                  QStringLiteral("libQuorim.so を読み込めません。")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
