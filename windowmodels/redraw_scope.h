#pragma once
// What a row redraw erases and draws again: the whole row, or only the current measure
// (SyosetsuIndex). The live layer of the whole row is placed again either way.

enum class RedrawScope { WholeRow, CurrentMeasure };
