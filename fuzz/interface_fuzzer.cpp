// The component's reader of the exchange file over any Interface.tab, for four, five and six
// strings: a file it refuses is reported and leaves the store as it was.

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/score_store.h"
#include "documents/interface_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::writeInput(QStringLiteral("Interface.tab"), data, size);
    for (int16_t lineCnt : {3, 4, 5}) {
        resetState();
        ScoreState& s = state();
        s.LineCnt = lineCnt;
        s.WorkFolder = QDir::currentPath();
        const auto before = std::make_unique<ScoreState>(s);
        fuzz::takeMessages();
        ReadInterfaceFile([](int) {});
        if (!fuzz::takeMessages().isEmpty() && !(s.TabData == before->TabData))
            fuzz::violated("a refused exchange file changes nothing");
    }
    return 0;
}
