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
    ScoreState& s = state();
    s.WorkFolder = QDir::currentPath();
    for (int16_t lineCnt : {3, 4, 5}) {
        fuzz::emptyRows();
        s.LineCnt = lineCnt;
        const auto before = std::make_unique<BArray<DanRec, 0, kMaxDan>>(s.TabData);
        fuzz::takeMessages();
        ReadInterfaceFile([](int) {});
        if (!fuzz::takeMessages().isEmpty() && !(s.TabData == *before))
            fuzz::violated("a refused exchange file changes nothing");
    }
    return 0;
}
