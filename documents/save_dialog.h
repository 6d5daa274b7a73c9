#pragma once
// The save dialogs of the file commands: each kind of file (rows, projects, score pictures)
// starts from a name of its own kind and is never written over a file of another kind. Rows and
// projects get their extension when typed without one; a picture keeps the name as typed.

#include <QString>

// The extension of a classic filter's first pattern, with its dot ("TABﾌｧｲﾙ (*.tab)|*.tab"
// gives ".tab"); empty when the pattern names none.
QString FilterExtension(const QString& filter);

// The name with the extension added when its file name has no extension of its own.
QString WithExtension(const QString& path, const QString& extension);

enum class TypedName { GetsExtension, AsTyped };

// Shows the main window's save dialog with the filter, preset with presetName (kept only when it
// is of the filter's kind). The chosen path, with the extension added when typed without one
// unless the name stays as typed; empty when the user cancelled, when the path is that of an
// existing file of another kind or not a regular file (refused with a message naming it), or
// when the added extension makes it the name of an existing file that the user did not agree
// to replace. A name kept as typed without an extension is of the filter's kind.
QString AskSavePath(const QString& filter, const QString& presetName,
                    TypedName typed = TypedName::GetsExtension);
