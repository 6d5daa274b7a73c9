#pragma once
// The open row windows counted: how many there are, the row of the one loaded last and the rows
// playback plays.

#include <cstdint>
#include <vector>

// True when at least n row windows are open.
bool CheckDanForm(int n);
// Row number of the row window loaded last, 0 when none.
int16_t GetLastDanNo();
// Store rows of the open row windows, in load order: what playback plays. A row closed without
// saving keeps its notes in the store until its index is used again.
std::vector<int16_t> OpenRowIndexes();
