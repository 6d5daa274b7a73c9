/*
 * Registers, once per process, the replacement families Qt falls back on when a font named by a
 * score or layout is not installed.
 */
#include "render/font_substitutions.h"

#include <QFont>
#include <QString>
#include <QStringList>

void InstallFontSubstitutions() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    // Both the Latin and the Japanese family name are listed, so a match on either is enough.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                               {QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝")});
}
