#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/score_store.h"
#include "platform/message_box.h"

namespace fuzz {
namespace {

class Messages : public msgbox::MessageBoxService {
public:
    int show(const QString& text, int style, const QString&) override {
        texts << text;
        return msgbox::defaultAnswer(style);
    }
    QStringList texts;
};

Messages& messages() {
    static Messages service;
    return service;
}

}  // namespace

void setUp() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        resetState();
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) violated("no working folder");
        msgbox::setService(&messages());
    }
    QDir::setCurrent(folder->path());
}

void emptyRows() {
    ScoreState& s = state();
    for (int r = s.TabData.lower; r <= s.TabData.upper; ++r) {
        s.TabData[r] = DanRec{};
        s.DanPos[r] = DanPosRec{};
        s.DanKey[r] = QString();
    }
    s.LabPosMax = 0;
    s.KyufuMax = 0;
    s.CurDanForm = nullptr;
    s.DanIndex = 0;
}

QStringList takeMessages() {
    QStringList texts;
    texts.swap(messages().texts);
    return texts;
}

QString writeInput(const QString& name, const uint8_t* data, size_t size) {
    const QString path = QDir::current().absoluteFilePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) violated("cannot write input");
    const auto length = static_cast<qint64>(size);
    if (file.write(reinterpret_cast<const char*>(data), length) != length) {
        violated("cannot write input");
    }
    return path;
}

void violated(const char* what, const QString& detail) {
    std::fprintf(stderr, "property violated: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

}  // namespace fuzz
