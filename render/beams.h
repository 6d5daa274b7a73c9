#pragma once
// Beams and stem lines drawn straight into the current row's picture: the first (eighth) beam of a
// beam group with the stems of its notes, the second (sixteenth) and third (thirty-second) beams,
// the hooks that join a sixteenth to a dotted eighth or a thirty-second to a dotted sixteenth, and
// the stem line of a note outside any group. Notes are named by measure (0..8) and slot (1..24)
// of the current row; positions are twips. A beam reaching past the picture is cut at its edge.

#include <cstdint>
#include <optional>
#include <vector>

struct OnpuRec;

// A beam: the quadrilateral (StartLeft, StartTop), (StartLeft, StartTop + Thickness),
// (EndLeft, EndTop + Thickness), (EndLeft, EndTop).
struct YokoBarRec {
    int16_t StartTop = 0;
    int16_t StartLeft = 0;
    int16_t Thickness = 0;
    int16_t EndTop = 0;
    int16_t EndLeft = 0;
};

// Stem x and stem-tip y of the notes of a group, in order.
using YokoBarPoints = std::vector<int16_t>;

// Direction codes of CalcYokoBarShift.
constexpr int16_t kYokoBarUp = 0;
constexpr int16_t kYokoBarDown = -1;

// Hook kinds: a stub of a second or third beam that a note shares with no neighbour, borne by the
// first or the second note of the pair it lies between.
constexpr int16_t kHook16Futen = 0;  // second beam of the first note, toward the second
constexpr int16_t kHookFuten16 = 1;  // second beam of the second note, toward the first
constexpr int16_t kHook32Futen = 2;  // third beam of the first note, toward the second
constexpr int16_t kHookFuten32 = 3;  // third beam of the second note, toward the first

// The first beam of the group first..last with the stems of its notes; the slope of its line (twips
// of y per twip of x), none when the group has fewer than two stemmed notes or no width, so that it
// has no beam. The group's further beams and hooks run parallel to it.
std::optional<double> PutYokoBar1st(int16_t m, int16_t first, int16_t last);
// A second or third beam parallel to the group's first beam of that slope.
void PutYokoBar2nd(int16_t m, int16_t first, int16_t last, double slope);
void PutYokoBar3rd(int16_t m, int16_t first, int16_t last, double slope);
// A hook of that kind parallel to the first beam, on the side of the note that bears it; a rest
// beside it is passed over for the next stemmed note.
void PutYokoBarHook(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope);

// The stem line of one note, from its stem tip to the centre of its head. Rests, whole notes and
// notes without a marked string have none.
void PutTateLine(const OnpuRec& note);
// Fills one beam, cut at the picture's edges; a record without width (one never set) is not drawn.
void FillYokoBar(const YokoBarRec& bar);

// Geometry of the first beam; moves the stem tips of the group onto it and draws their stems. The
// beam reaches every stem tip, a thirty-second's a beam step further out. The slope of its line,
// none when the group has no beam (its stems are drawn all the same).
std::optional<double> CalcYokoBar1stUp(int16_t m, int16_t first, int16_t last, YokoBarRec& bar);
std::optional<double> CalcYokoBar1stDown(int16_t m, int16_t first, int16_t last, YokoBarRec& bar);
// Geometry of a second beam or a hook parallel to a first beam of that slope.
void CalcYokoBar2ndUp(int16_t m, int16_t first, int16_t last, double slope, YokoBarRec& bar);
void CalcYokoBar2ndDown(int16_t m, int16_t first, int16_t last, double slope, YokoBarRec& bar);
void CalcYokoBarHookUp(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope,
                       YokoBarRec& bar);
void CalcYokoBarHookDown(int16_t m, int16_t first, int16_t second, int16_t hookKind, double slope,
                         YokoBarRec& bar);

// Running mean of the segment slopes between neighbouring stem tips (twips of y per twip of x).
// Segments of no width are left out; 0 when none is left.
double CalcYokoBarSlope(const YokoBarPoints& YokoBarX, const YokoBarPoints& YokoBarY);
// How far the beam line from the first stem tip is moved so that it passes through the stem tip
// that reaches furthest in the stem direction.
int16_t CalcYokoBarShift(double slope, const YokoBarPoints& YokoBarX, const YokoBarPoints& YokoBarY,
                         int16_t direction);
// Overwrites YokoBarY with the beam's y at each note, from startY at the first.
void CalcYokoBarY(double slope, int16_t startY, const YokoBarPoints& YokoBarX,
                  YokoBarPoints& YokoBarY);
