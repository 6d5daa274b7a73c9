#pragma once
// What every fuzz target shares: a working folder of its own as the current folder, message
// boxes that answer by themselves, and window doubles whose controls are plain data, so that
// the readers run as in the editor without a screen.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "core/score_store.h"
#include "render/offscreen_row.h"

namespace fuzz {

using RowWindow = OffscreenRowWindow;

// Reading the settings again is a no-op: the readers under test bring no settings file.
class MainWindow : public OffscreenMainWindow {
public:
    void LoadSettei() override {}
};

// A new row window on row 0 with a settings layout of four measures, as the editor opens one,
// for the readers that run without the row drawing.
struct NewRow {
    MainWindow main;
    RowWindow window;

    explicit NewRow(int16_t lineCnt);
    ~NewRow();
    NewRow(const NewRow&) = delete;
    NewRow& operator=(const NewRow&) = delete;
};

// Makes the process's working folder (once) and the current folder; the messages shown since
// the last call of takeMessages.
void setUp();
QStringList takeMessages();

// The rows, their layouts and keys back to empty, without remaking the whole state (which is
// large: remaking it for every input costs most of the run); rows first to last only when given
// (emptying a row costs much of a run under the sanitizers too).
void emptyRows(int first = 0, int last = kMaxDan);

// The input as a file of that name in the working folder; its full path.
QString writeInput(const QString& name, const uint8_t* data, size_t size);
// Bytes as a new file at path, in place of the one there.
void writeFile(const QString& path, const QByteArray& bytes);

// A QGuiApplication under the offscreen platform, made once: the drawing needs fonts.
void ensureGuiApplication();

// The lines of a file's bytes, as the record readers count them (a line ends at CR, LF or
// CRLF; the piece after the last line end counts as a line).
int lineCount(const QByteArray& bytes);

// The first lines of a file's bytes, each with its line end.
QByteArray firstLines(const QByteArray& bytes, int lines);

// The line numbers a message names ("12 行目", "12行目").
QList<int> namedLines(const QString& message);

// Whether a refusal names the file (by the name given) and, as the first line it names, a line
// of the file.
bool namesFileAndLine(const QString& message, const QString& name, int lines);

// True when the environment variable MORVEL_FUZZ_SKIP names the property (";" between names):
// a property with a known finding that a long run looks past.
bool skipped(const char* what);

// Stops the run with the reason when a property does not hold: the fuzzer keeps the input.
[[noreturn]] void violated(const char* what, const QString& detail = QString());

}  // namespace fuzz
