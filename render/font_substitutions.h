#pragma once
// The font names that the score files and the window layouts store, mapped onto the fonts the
// program installs: Liberation for Times New Roman and Arial, IPA for the ＭＳ Ｐ fonts.

// Installs the substitutions once; later calls do nothing. Needs a QGuiApplication.
void InstallFontSubstitutions();
