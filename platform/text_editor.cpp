// GLib first: it names struct members "signals", which Qt defines as a macro.
#include <gio/gio.h>

#include "platform/text_editor.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace platform {

namespace {

// An editor variable holds a program and maybe options of its own ("code --wait").
bool startEditorCommand(const QString& command, const QString& path) {
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    arguments << path;
    return QProcess::startDetached(program, arguments);
}

bool startTextHandler(const QString& path) {
    GAppInfo* app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app) return false;
    GFile* file = g_file_new_for_path(QFile::encodeName(path).constData());
    GList* files = g_list_append(nullptr, file);
    GError* error = nullptr;
    const bool started = g_app_info_launch(app, files, nullptr, &error);
    if (error) g_error_free(error);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return started;
}

}  // namespace

bool openInTextEditor(const QString& path) {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString command = qEnvironmentVariable(variable).trimmed();
        if (!command.isEmpty() && startEditorCommand(command, path)) return true;
    }
    return startTextHandler(path);
}

}  // namespace platform
