#pragma once
// The pointers of the mouse tools, drawn by code, and the application-wide pointer they are
// shown as.

#include <QCursor>
#include <QString>
#include <cstdint>

// The staff-note pointer of an accidental mode (HanonMode: 1 none, 2 sharp, 3 flat): a note head
// below the hot spot, with the staff's sharp or flat in front of it.
QCursor NoteEntryPointer(int16_t hanonMode);
// A pointer of a glyph or a few letters centred on its hot spot (the eraser).
QCursor GlyphPointer(const QString& text);
// The application-wide pointer; nullptr gives the default back. While the program is busy the
// hourglass stays on top of it.
void SetApplicationPointer(const QCursor* cursor);
