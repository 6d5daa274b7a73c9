#pragma once
// The exchange file Interface.tab of the working folder: the note records of every row, no
// header, for the playback component, which keeps a store of its own. The editor writes it
// just before it creates the component; the component reads it into its store.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Interface.tab in the current folder.
QString InterfaceFilePath();

// Writes the notes of the store rows listed, each with its own measure count and, in item 1,
// its place in the list: the component plays rows 0, 1, ... and names each by that place. The
// current row is not touched. A failure keeps the old file, is reported with a message naming
// the file and gives false.
bool WriteInterfaceFile(const std::vector<int16_t>& rows);

// Waits for the given number of milliseconds.
using WaitFunction = std::function<void(int milliseconds)>;

// The component's reader: checks up to five times whether the file is there, waiting one
// second after each of the first four misses, then reads every record (of the length that
// LineCnt gives) and stores the notes into the rows (0 to 10) they name, without triplet data,
// one record after another. A missing file, or the first bad record, is reported with a message
// naming the file and the line; the records stored before it stay. Without a wait function the
// thread sleeps, running no window events.
void ReadInterfaceFile(const WaitFunction& wait = {});
