// What the benchmarks of the real program share: a fresh copy of the program folder as the
// current folder, and message boxes that answer themselves.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/app_folder.h"
#include "core/quorim_binding.h"
#include "mainwindow/process_state.h"

#include "platform/message_box.h"

// Every box answers its default button, as nobody is there to read it.
class DefaultAnswers : public msgbox::MessageBoxService {
public:
    int show(const QString&, int style, const QString&) override {
        return msgbox::defaultAnswer(style);
    }
};

// A fresh copy of the program folder as the current folder, with the per-user settings and the
// component registry inside it, so that nothing of the person running the benchmark is touched.
inline bool prepareFolder(const QTemporaryDir& folder) {
    if (!folder.isValid()) return false;
    QDirIterator it(appFolder(), QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder.filePath(it.fileName());
        if (!QFile::copy(from, to)) return false;
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir::setCurrent(folder.path());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("user")));
    qputenv("MORVEL_REGISTRY", folder.filePath("registry.ini").toLocal8Bit());
    qputenv("MORVEL_MIDI", "record");
    return true;
}

// The start every benchmark of the real program makes: the folder copied and made current, the
// boxes answering themselves, the process state fresh and the table library found in the copy.
inline bool startInFolderCopy(const char* bench, const QTemporaryDir& folder,
                              DefaultAnswers& answers) {
    if (!prepareFolder(folder)) {
        std::fprintf(stderr, "%s: cannot copy %s\n", bench, qPrintable(appFolder()));
        return false;
    }
    msgbox::setService(&answers);
    PrepareProcessState(QDir::cleanPath(folder.path()), 15, 15);
    quorim::setLibraryFolder(folder.path());
    return true;
}
