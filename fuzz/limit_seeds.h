#pragma once
// Inputs at the size limits of the readers, made when they are wanted rather than kept in the
// repository: TAB files near 20 MB, projects and exchange files near 1 MiB, settings files near
// 64 KiB, each at the limit (the settings also just under it) and a byte past it where the reader
// has one.

#include <QByteArray>
#include <QList>
#include <QString>

namespace fuzz {

struct Seed {
    QString name;
    QByteArray bytes;
};

// The seeds of a target (tab, draw, settings, profile, project, interface); none for another.
// settingsFile is the shipped settings file, which the settings seeds grow from.
QList<Seed> limitSeeds(const QString& target, const QByteArray& settingsFile);

}  // namespace fuzz
