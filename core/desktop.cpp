#include "core/desktop.h"

#include "core/program_state.h"
#include "platform/shell_open.h"

bool IsFormLoaded(const QString& windowName) {
    const auto& query = services().isFormLoaded;
    return query ? query(windowName) : false;
}

void SetFormLoadedQuery(std::function<bool(const QString&)> query) {
    services().isFormLoaded = std::move(query);
}

void ShellOpen(const QString& documentPath, const QString&) {
    platform::openDocument(documentPath);
}
