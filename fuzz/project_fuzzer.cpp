// The project file reader over any *.tbp: lines it does not take are reported, never fatal,
// and every row it gives names an existing TAB file.

#include <QFileInfo>
#include <cstddef>
#include <cstdint>

#include "core/score_store.h"
#include "documents/project_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static const uint8_t kRow[] = "";
    fuzz::writeInput(QStringLiteral("row.tab"), kRow, 0);
    const QString path = fuzz::writeInput(QStringLiteral("fuzz.tbp"), data, size);
    if (const auto lines = ReadProjectLines(path)) {
        for (const QString& line : *lines) {
            if (const auto parsed = ParseProjectLine(line)) {
                ProjectRowPath(parsed->path, QFileInfo(path).absolutePath());
            }
        }
    }
    if (const auto rows = LoadProjectLines(path)) {
        for (const ProjectLine& row : *rows) {
            if (!QFileInfo(row.file).isFile())
                fuzz::violated("a project row names a file", row.file);
        }
    }
    fuzz::takeMessages();
    return 0;
}
