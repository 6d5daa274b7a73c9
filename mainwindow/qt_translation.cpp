#include "mainwindow/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Qt's catalogue with the texts that Qt 6 moved to a context of their own: the file types that
// the file dialog shows ("Folder", "Drive", "%1 File") are asked for under
// QAbstractFileIconProvider and kept in the catalogue under QFileDialog, as Qt 5 asked for them.
class QtCatalogue : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QString found = QTranslator::translate(context, source, disambiguation, n);
        if (!found.isEmpty() || qstrcmp(context, "QAbstractFileIconProvider") != 0) return found;
        const QString moved = QTranslator::translate("QFileDialog", source, disambiguation, n);
        return moved.isEmpty() ? QTranslator::translate("QFileDialog", source, nullptr, n) : moved;
    }
};

}  // namespace

bool InstallQtJapanese() {
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* translator = new QtCatalogue(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
