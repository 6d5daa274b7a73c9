/*
 * Settles where a save may go before anything is written. AskSavePath derives the extension from
 * the filter, presets the dialog with it, completes the name that comes back and only then looks
 * at the disk, so the checks apply to the final path. Cancelling and refusal both come back as an
 * empty string.
 */
#include "documents/save_dialog.h"

#include <QFileInfo>
#include <QStringList>

#include "core/messages.h"
#include "windowmodels/frm_main.h"

namespace {

constexpr int kYes = 6;

// "TABﾌｧｲﾙ" of "TABﾌｧｲﾙ (*.tab)|*.tab".
QString kindName(const QString& filter) {
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    const qsizetype open = description.indexOf(QStringLiteral(" ("));
    return open < 0 ? description : description.left(open);
}

bool hasExtension(const QString& path, const QString& extension) {
    // A path that is nothing but the extension does not count; with an empty extension, every
    // non-empty path does.
    return path.endsWith(extension, Qt::CaseInsensitive) && path.size() > extension.size();
}

}  // namespace

QString FilterExtension(const QString& filter) {
    // Of "Rows (*.tab)|*.tab;*.txt" this keeps "*.tab", and mid(1) below drops the star.
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1).section(QLatin1Char(';'), 0, 0);
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3) return QString();
    return pattern.mid(1).trimmed();
}

QString WithExtension(const QString& path, const QString& extension) {
    if (path.isEmpty() || extension.isEmpty()) return path;
    // Whatever follows the last dot counts as an extension: with ".tab", "song" becomes "song.tab"
    // but "song.v2" stays.
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}

QString AskSavePath(const QString& filter, const QString& presetName, TypedName typed) {
    const QString extension = FilterExtension(filter);
    frmMain& main = mainWindow();
    CommonDialogControl& dialog = main.dlgCommonDialog;
    dialog.Filter = filter;
    // A name left from a dialog of another kind would invite writing over that file.
    dialog.FileName = hasExtension(presetName, extension) ? presetName : QString();
    if (!main.ShowSave() || dialog.FileName.isEmpty()) return QString();
    const QString chosen = dialog.FileName;
    const bool asTyped = typed == TypedName::AsTyped;
    const QString path = asTyped ? chosen : WithExtension(chosen, extension);
    const QFileInfo target(path);
    // A new file is accepted whatever its extension; the kind matters only when something would be
    // replaced.
    if (!target.exists()) return path;
    const bool ownKind = hasExtension(path, extension) || (asTyped && target.suffix().isEmpty());
    if (!target.isFile() || !ownKind) {
        ShowMsg(QStringLiteral("「%1」は%2(*%3)ではないため、上書きしません。\r\n"
                               "別の名前を指定してください。")
                    .arg(path, kindName(filter), extension));
        return QString();
    }
    // The dialog asked about the name as typed, not about this one.
    if (path != chosen &&
        ShowMsg(QStringLiteral("「%1」は既に存在します。\r\n上書きしますか？").arg(path),
                QStringLiteral("36")) != kYes) {
        return QString();
    }
    return path;
}
