// Writes the seeds at the size limits of a target into a folder, for libFuzzer, which takes
// folders only: limit_seeds TARGET FOLDER.

#include <QDir>
#include <QFile>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "fuzz/limit_seeds.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: limit_seeds TARGET FOLDER\n");
        return 2;
    }
    QFile shipped(QStringLiteral(MORVEL_FUZZ_SETTINGS_FILE));
    // Absolute: making the seeds changes the current folder.
    const QDir folder(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    if (!shipped.open(QIODevice::ReadOnly) || !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "limit_seeds: cannot read the settings or make %s\n", argv[2]);
        return 1;
    }
    const QByteArray settings = shipped.readAll();
    for (const fuzz::Seed& seed : fuzz::limitSeeds(QString::fromLocal8Bit(argv[1]), settings))
        fuzz::writeFile(folder.absoluteFilePath(seed.name), seed.bytes);
    return 0;
}
