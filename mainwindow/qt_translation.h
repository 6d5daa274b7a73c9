#pragma once
// Qt's own texts (file dialogs, message box buttons, the standard context menus) in Japanese,
// from Qt's translation qtbase_ja.

// Installs the translation once; false when Qt's translations are not installed, and the
// program then goes on with Qt's English texts.
bool InstallQtJapanese();
