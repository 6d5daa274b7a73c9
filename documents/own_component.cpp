/*
 * Builds the component library's path from the program folder in the shared state, points the
 * registration at that file and makes the object straight from it. state().ProgramFolder must be
 * set first; while it is empty, creation ends with kDllNotFound.
 */
#include "documents/own_component.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/score_store.h"
#include "platform/registry.h"

namespace {

// True when the registration names the library itself, by whatever path.
bool RegisteredHere(const QString& library) {
    const std::optional<QString> path =
        registry::readValue(com::InprocServerKey(parlex::kClsidParlex));
    if (!path) return false;
    const QFileInfo registered(*path);
    // canonicalFilePath() gives an empty string for a file that does not exist, so a stale
    // registration is compared by its cleaned path; otherwise it would equal a library that is
    // missing too.
    const QString theirs =
        registered.exists() ? registered.canonicalFilePath() : QDir::cleanPath(*path);
    return QFileInfo(library).canonicalFilePath() == theirs;
}

}  // namespace

QString OwnComponentLibrary() {
    const QString folder = state().ProgramFolder;
    if (folder.isEmpty()) return QString();
    return QDir(folder).absoluteFilePath(QStringLiteral("libParlex.so"));
}

bool KeepOwnRegistration(const QString& library) {
    if (RegisteredHere(library)) return true;
    return com::Succeeded(com::RegisterServerLibrary(library));
}

com::HResult CreateOwnComponent(parlex::_clsParlex** out) {
    *out = nullptr;
    const QString library = OwnComponentLibrary();
    // A folder of that name counts as missing too; *out is already null on this return.
    if (library.isEmpty() || !QFileInfo(library).isFile()) return com::kDllNotFound;
    // The object is made from the own library even when the registration cannot be written.
    KeepOwnRegistration(library);
    return com::CreateInstanceFrom(library, parlex::kClsidParlex, parlex::kIidClsParlex,
                                   reinterpret_cast<void**>(out));
}

QString MissingComponentMessage() {
    const QString library = OwnComponentLibrary();
    // While no program folder is known, the bare file name stands in for the full path.
    return QStringLiteral(
               "演奏・TAB譜領域設定の部品 (Parlex) がプログラムのフォルダーにありません。"
               "\r\n%1\r\n他のフォルダーの部品は使いません。")
        .arg(library.isEmpty() ? QStringLiteral("libParlex.so") : library);
}
