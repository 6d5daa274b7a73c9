// The settings loader over any Morvel.ini, as the editor reads it at start and for every new
// row: it may refuse a key with its messages but must not fail otherwise.

#include <cstddef>
#include <cstdint>

#include "core/score_store.h"
#include "documents/settings_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::writeInput(QStringLiteral("Morvel.ini"), data, size);
    fuzz::emptyRows();
    fuzz::MainWindow main;
    setFrmMainInstance(&main);
    ScoreState& s = state();
    for (int16_t layout : {1, 3}) {
        s.RhythmPos = layout;
        s.SyosetsuCount = 4;
        LoadSettei(SetteiReader::Editor);
        LoadSettei(SetteiReader::Component);
    }
    fuzz::takeMessages();
    setFrmMainInstance(nullptr);
    return 0;
}
