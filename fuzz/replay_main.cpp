// Runs a fuzz target once over every file of the folders (or files) given, in name order, as
// libFuzzer would replay them; no fuzzing. --limit-seeds=TARGET runs the target's seeds at the
// size limits too, made in memory (fuzz/limit_seeds.h). A violated property aborts the run.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/limit_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const QString& name, const QByteArray& bytes) {
    std::fprintf(stderr, "%s\n", qPrintable(name));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()));
}

int replay(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    run(path, file.readAll());
    return 0;
}

int replayLimitSeeds(const QString& target) {
    QFile shipped(QStringLiteral(MORVEL_FUZZ_SETTINGS_FILE));
    if (!shipped.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(shipped.fileName()));
        return -1;
    }
    const QList<fuzz::Seed> seeds = fuzz::limitSeeds(target, shipped.readAll());
    for (const fuzz::Seed& seed : seeds) run(target + QLatin1Char('/') + seed.name, seed.bytes);
    return static_cast<int>(seeds.size());
}

}  // namespace

int main(int argc, char* argv[]) {
    int failures = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        static const QString limit = QStringLiteral("--limit-seeds=");
        if (arg.startsWith(limit)) {
            const int seeds = replayLimitSeeds(arg.mid(limit.size()));
            if (seeds <= 0) ++failures;
            inputs += seeds;
        } else if (QFileInfo(arg).isDir()) {
            const QDir folder(arg);
            for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
                failures += replay(folder.absoluteFilePath(name));
                ++inputs;
            }
        } else {
            failures += replay(arg);
            ++inputs;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", inputs);
    return failures == 0 && inputs > 0 ? 0 : 1;
}
