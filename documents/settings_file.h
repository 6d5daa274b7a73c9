#pragma once
// The settings file Morvel.ini of the working folder: instrument code, user tunings, recent
// projects, font sizes and, per row layout, where the TAB lines and the staff lie on the row
// picture (pixels). LoadSettei reads it into the state of this deliverable; the Put writers
// write their keys in one go and report a failure, which keeps the file as it was.

#include <QList>
#include <QString>
#include <cstdint>

#include "core/score_store.h"
#include "platform/profile.h"

// Morvel.ini in the current folder.
QString IniFilePath();

// Reads key of section into target. A missing or empty value reads as the one character of
// code 0. For an Integer target, false (target unchanged) when the text is not a number or
// lies outside -32768..32767.
bool GetIniValue(const QString& path, const QString& section, const QString& key, int16_t& target);
bool GetIniValue(const QString& path, const QString& section, const QString& key, QString& target);

// String count (LineCnt) and instrument menu item (GakkiIndex) of an instrument code.
struct GakkiLayout {
    int16_t lineCnt;
    int16_t gakkiIndex;
};
GakkiLayout GakkiLayoutOf(int16_t gakkiCode);

// Lays count (1..8) measures out evenly over the row's TAB area, as reading the settings does
// for every row.
void LayOutMeasures(DanPosRec& row, int16_t count);

// Who reads: the editor resets FletFormMove and RhythmReDraw at every load, the playback
// component keeps them.
enum class SetteiReader { Editor, Component };

// Reads the whole file: font sizes (while ChordFontSize is 0), instrument, user tunings, recent
// projects, then, once RhythmPos is set, the layout of every row and the default bar lines of
// the measures. Stops at the first bad key with messages 19 and 20; what was read stays.
void LoadSettei(SetteiReader reader = SetteiReader::Editor);

// Reads only the three user tunings (section TUNING) into UserTuning. False, reporting nothing,
// at the first missing or bad list; the lists before it are read.
bool LoadUserTunings();

// Writes keys of one section of the settings file in one go, each value in its fixed-width
// field; a failure keeps the file as it was and is reported with its reason: false.
bool PutIniKeys(const QString& section, const QList<profile::KeyValue>& values);

// Each gives false when the file could not be written (reported, file unchanged).
bool PutIniGakki();
bool PutIniTuning();
// Writes the recent projects; nothing while the list was never read from the file, so that a
// list that could not be read is not replaced by an empty one.
bool PutIniRireki();

// Puts a project path first in the recent-project list; the oldest entry drops out, and a path
// already listed stays listed too. A path that the list cannot hold (a comma, a line break, a
// character without a code page 932 form) or that is not absolute is not added: false.
bool PushRireki(const QString& path);
