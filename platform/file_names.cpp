#include "platform/file_names.h"

#include <dirent.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "platform/codepage.h"

namespace filenames {

namespace {

bool carried(const QString& text) { return !text.contains(QChar::ReplacementCharacter); }

// The name as code page 932 text when the folder holds an entry of such bytes that reads as
// name: what a person would see on Windows.
std::optional<QString> asCp932(const QFileInfo& info) {
    const QString folder = info.absolutePath();
    if (!carried(folder)) return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()),
                                                  &::closedir);
    if (!dir) return std::nullopt;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        if (QFile::decodeName(bytes) != info.fileName()) continue;
        if (std::optional<QString> text = codepage::fromCp932(bytes)) return text;
    }
    return std::nullopt;
}

}  // namespace

QString refusal(const QString& path) {
    if (carried(path)) return QString();
    // The callers' messages name the path; this says why it is refused.
    QString text = QStringLiteral(
        "ファイル名にUTF-8でない文字があり、この名前では開くことも書き込むこともできません。");
    if (const std::optional<QString> name = asCp932(QFileInfo(path))) {
        text += QStringLiteral("\r\nコードページ 932 の名前「%1」のようです。").arg(*name);
    }
    return text + QStringLiteral("\r\nファイルかフォルダーの名前を付け直してください。");
}

}  // namespace filenames
