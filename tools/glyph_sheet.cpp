// Writes every glyph picture of the row window onto one PNG sheet for a person to look at.
// Usage: morvel_glyph_sheet OUT.png [SCALE [GLYPH...]]

#include <QGuiApplication>
#include <QTextStream>

#include "resources/glyphs.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: morvel_glyph_sheet OUT.png [SCALE [GLYPH...]]\n";
        return 2;
    }
    const int scale = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 4;
    if (!glyphs::glyphSheet(scale, args.mid(3)).save(args.at(1), "PNG")) {
        QTextStream(stderr) << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
