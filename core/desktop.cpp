/*
 * Answers whether a named window is loaded through a query kept in the program state, and resolves
 * a document's path before opening it.
 */
#include "core/desktop.h"

#include <QDir>
#include <QFileInfo>

#include "core/program_state.h"
#include "platform/shell_open.h"

bool IsFormLoaded(const QString& windowName) {
    const auto& query = programState().formLoadedQuery;
    return query ? query(windowName) : false;
}

void SetFormLoadedQuery(std::function<bool(const QString&)> query) {
    programState().formLoadedQuery = std::move(query);
}

ShellOpenResult ShellOpen(const QString& documentPath, const QString& workFolder,
                          QString* absolutePath) {
    const QDir folder(workFolder.isEmpty() ? QDir::currentPath() : workFolder);
    const QString path = QDir::cleanPath(folder.absoluteFilePath(documentPath));
    // Filled in before the file check, so the caller can name the path even after NoDocument.
    if (absolutePath) *absolutePath = path;
    if (!QFileInfo(path).isFile()) return ShellOpenResult::NoDocument;
    return platform::openDocument(path) ? ShellOpenResult::Opened : ShellOpenResult::NoOpener;
}
