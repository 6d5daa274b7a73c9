/*
 * Wraps a local path as a file URL for QDesktopServices to open.
 */
#include "platform/shell_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool openDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace platform
