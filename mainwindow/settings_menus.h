#pragma once
// The Settings and View menus of the main window: instrument, tuning, meter, key, row layout,
// staff notes, common settings, measure chords, tool bar and status bar. The handlers change the
// main window's plain data (menu checks, enabling), the score globals and the settings file; the
// real window shows the menu state again after each command.

#include <QtCore/qnamespace.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/accessible_controls.h"  // dialogButton

class QBoxLayout;
class QPushButton;

// What choosing item 0..6 of the instrument menu sets.
struct GakkiItem {
    int16_t gakkiCode;
    int16_t lineCnt;   // strings - 1
    int16_t heonFlag;  // 1 bass clef
};
GakkiItem GakkiItemOf(int item);

// The message that refuses a change away from the string count lineCnt ("@0001", "@0002" or
// "@0038"), as the tuning dialog gives it.
QString StringCountMessage(int16_t lineCnt);
// The message that refuses an instrument of another string count than lineCnt while rows are
// open.
QString InstrumentChangeMessage(int16_t lineCnt);
// While a row window is open the string count cannot change under it (its notes have one
// record per string): an instrument change that would change it is refused with
// InstrumentChangeMessage, and the result is true.
bool RefuseStringCountChange(int16_t newLineCnt);

// A font size typed into a dialog: a whole number 1..72, else nothing.
std::optional<int16_t> FontSizeFromText(const QString& text);
// Tells that a font size field is not usable.
void ShowBadFontSize();

// Pieces of our dialogs: a fixed frame with a title and a close button, no minimise or maximise;
// OK and Cancel at the right (their buttons made by dialogButton).
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint;
QBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel);

// Runs a handler of a window of ours: an exception is shown and ends it; the main window then
// shows its data again.
void runGuarded(const std::function<void()>& handler);

// The menu commands.
void mnuSeteiGakki_Click(int index);
void mnuSeteiTuning_Click();
void mnuSeteiMeter_Click(int meterCode);
void mnuSeteiKey_Click();
void mnuSeteiPosRhythm_Click(int index);
void mnuViewDrawNote_Click();
void mnuViewReDraw_Click();
void mnuSeteiKyotsu_Click();
void mnuSeteiSyosetsu_Click();
void mnuViewToolbar_Click();
void mnuViewStatusBar_Click();
void mnuViewOptions_Click();
