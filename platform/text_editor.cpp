// GLib first: it names struct members "signals", which Qt defines as a macro.
#include <gio/gio.h>

#include "platform/text_editor.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

// Editors that take "--" as the end of their options: what follows is a file, never an option
// or a command ("+cmd").
bool endsOptionsAtDoubleDash(const QString& name) {
    static const QStringList names = {
        "vi",   "vim",    "vim.basic", "vim.tiny", "vim.nox", "vim.gtk3", "gvim",
        "view", "nvim",   "nano",      "rnano",    "micro",   "gedit",    "gnome-text-editor",
        "kate", "kwrite", "mousepad",  "pluma",    "xed",     "code",     "codium"};
    return names.contains(name);
}

// Editors that draw in a terminal: started from a window without one, they show nothing.
bool drawsInTerminal(const QString& name) {
    static const QStringList names = {"vi",    "vim",   "vim.basic", "vim.tiny", "vim.nox",
                                      "view",  "nvim",  "nano",      "rnano",    "pico",
                                      "micro", "joe",   "jed",       "ne",       "mcedit",
                                      "hx",    "helix", "ed",        "ex"};
    return names.contains(name);
}

// An editor variable holds a program and maybe options of its own ("code --wait"). A terminal
// editor is started in the desktop's terminal; false when there is none.
bool startEditorCommand(const QString& command, const QString& path) {
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) return false;
    QString program = arguments.takeFirst();
    const QString name = QFileInfo(program).fileName();
    if (endsOptionsAtDoubleDash(name)) arguments << QStringLiteral("--");
    arguments << path;
    if (drawsInTerminal(name)) {
        const QString terminal =
            QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty()) return false;
        arguments.prepend(program);
        arguments.prepend(QStringLiteral("-e"));
        program = terminal;
    }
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
    // Absolute, a path never reads as an option or an editor command.
    const QString file = QFileInfo(path).absoluteFilePath();
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const QString command = qEnvironmentVariable(variable).trimmed();
        if (!command.isEmpty() && startEditorCommand(command, file)) return true;
    }
    return startTextHandler(file);
}

}  // namespace platform
