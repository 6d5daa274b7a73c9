#include "core/desktop.h"

#include "platform/shell_open.h"

namespace {
std::function<bool(const QString&)> formLoadedQuery;
}  // namespace

bool IsFormLoaded(const QString& windowName) {
    return formLoadedQuery ? formLoadedQuery(windowName) : false;
}

void SetFormLoadedQuery(std::function<bool(const QString&)> query) {
    formLoadedQuery = std::move(query);
}

void ShellOpen(const QString& documentPath, const QString&) {
    platform::openDocument(documentPath);
}
