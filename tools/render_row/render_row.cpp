// Draws one TAB file as its row window shows it for the score (row picture with the labels,
// rests, chord names, texts, marks and bar lines burnt in) and writes the picture as PNG.
// Usage: render-row --folder DIR --tab FILE.tab --out FILE.png [--layout N] [--instrument CODE]
// DIR holds Morvel.ini and the row background bitmaps (the program folder). Needs no display.

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <exception>
#include <optional>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/row_redraw.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInputError = 1;

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

int fail(int code, const QString& text) {
    err() << "render-row: " << text << Qt::endl;
    return code;
}

std::optional<int16_t> number(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int16_t>(value);
}

// The table library: in the settings folder (the program folder), beside the tool, or in the
// program folder of the build.
QString libraryFolder(const QString& folder) {
    const QString name = QStringLiteral("libQuorim.so");
    for (const QString& candidate :
         {folder, QCoreApplication::applicationDirPath(), QStringLiteral(MORVEL_BUILD_APP_DIR)}) {
        if (QFileInfo::exists(QDir(candidate).absoluteFilePath(name))) {
            return QDir(candidate).absolutePath();
        }
    }
    return QCoreApplication::applicationDirPath();
}

int run(const QCommandLineParser& args) {
    for (const char* required : {"folder", "tab", "out"}) {
        if (!args.isSet(QString::fromLatin1(required))) {
            return fail(kUsageError, QStringLiteral("--%1 is required").arg(required));
        }
    }
    OffscreenRowOptions options;
    options.folder = QFileInfo(args.value(QStringLiteral("folder"))).absoluteFilePath();
    const auto layout = number(args.value(QStringLiteral("layout")));
    if (!layout) return fail(kUsageError, QStringLiteral("--layout takes a number"));
    options.layout = *layout;
    if (args.isSet(QStringLiteral("instrument"))) {
        options.instrument = number(args.value(QStringLiteral("instrument")));
        if (!options.instrument)
            return fail(kUsageError, QStringLiteral("--instrument takes a number"));
    }
    // Relative paths are taken from where the tool was started; the row works in DIR.
    const QString tabPath = QFileInfo(args.value(QStringLiteral("tab"))).absoluteFilePath();
    const QString outPath = QFileInfo(args.value(QStringLiteral("out"))).absoluteFilePath();
    if (!QFileInfo(tabPath).isFile())
        return fail(kInputError, tabPath + QStringLiteral(" not found"));
    quorim::setLibraryFolder(libraryFolder(options.folder));

    OffscreenRow row;
    QString error;
    if (!row.open(options, error)) return fail(kInputError, error);

    qsizetype before = row.messages().texts.size();
    if (!OpenTabFile(kTrue, tabPath)) {
        return fail(kInputError, row.messages().texts.mid(before).join(QLatin1Char('\n')));
    }
    before = row.messages().texts.size();
    ReDrawTAB(RedrawScope::WholeRow);
    PutTAB(row.window());
    if (row.messages().texts.size() > before) {
        return fail(kInputError, QStringLiteral("drawing failed: ") +
                                     row.messages().texts.mid(before).join(QLatin1Char('\n')));
    }
    if (!row.window().picTAB.Picture.save(outPath, "PNG")) {
        return fail(kInputError, QStringLiteral("cannot write ") + outPath);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a TAB file into a row picture (PNG)."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("folder"), QStringLiteral("Folder with Morvel.ini and the row bitmaps."),
         QStringLiteral("DIR")},
        {QStringLiteral("tab"), QStringLiteral("The TAB file to draw."), QStringLiteral("FILE")},
        {QStringLiteral("out"), QStringLiteral("The PNG file to write."), QStringLiteral("FILE")},
        {QStringLiteral("layout"),
         QStringLiteral("Row layout: 1 staff and TAB, 3 rhythm below the TAB, 4 rhythm above it, "
                        "5 TAB only."),
         QStringLiteral("N"), QStringLiteral("1")},
        {QStringLiteral("instrument"),
         QStringLiteral("Instrument code in place of the settings file's."),
         QStringLiteral("CODE")},
    });
    if (!parser.parse(QCoreApplication::arguments())) return fail(kUsageError, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    try {
        return run(parser);
    } catch (const std::exception& e) {
        // A failure of the drawing names the file it was drawing.
        return fail(kInputError, parser.value(QStringLiteral("tab")) + QStringLiteral(": ") +
                                     QString::fromUtf8(e.what()));
    }
}
