#pragma once
// Ties and slurs drawn into the row picture: a note with the tie or slur bit is joined by an arc
// to the note before it (the last note of the previous measure for a measure's first note). A
// string with a hammer-on, pull-off or slide gets an arc between its two fret numbers with the
// caption "H", "P" or "S" and an arc between its two staff heads. Positions are twips in the row
// picture until PutArc converts them to pixels.

#include <cstdint>

class frmDocument;
struct OnpuRec;

// Left, top, right, bottom of an arc's ellipse, twips.
struct SlarBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Work values of an ellipse: left, top, height, width, twips. 32 bits: the ellipse of two notes
// far apart is twice their distance wide, past what 16 bits hold.
struct SlarWork {
    int32_t left = 0;
    int32_t top = 0;
    int32_t height = 0;
    int32_t width = 0;
};

// Arc kinds: a head arc, or an arc between fret numbers with its caption.
enum SlarKind : int16_t { kSlarHead = 0, kSlarHammerOn = 1, kSlarPullOff = 2, kSlarSlide = 3 };

// Arc directions: bowing up (an arch) or down.
constexpr int16_t kSlarUp = -1;
constexpr int16_t kSlarDown = 0;

// All arcs and captions joining note (slot `onpu` of measure `syosetsu` of row `dan`) to the note
// before it. Nothing is drawn for the first note of a row, nor when the note before is a rest or
// has nothing to join to (an empty measure).
void PutSlar(int16_t dan, int16_t syosetsu, int16_t onpu, const OnpuRec& note);

// Works out the ellipse of one arc from x1, y1 to x2, y2 and draws it. box receives the ellipse
// before a head arc is moved off its heads.
void GetSlarPos(const OnpuRec& note, const OnpuRec& prevNote, SlarBox& box, int32_t& x1,
                int32_t& y1, int32_t& x2, int32_t& y2, int16_t height, int16_t& direction,
                int16_t kind);

// The quarter ellipse for ends at clearly different heights; bows away from note's stems.
void GetSlarPos2(const OnpuRec& note, const OnpuRec& prevNote, SlarWork& work, SlarBox& box,
                 int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t& direction);

// One elliptic arc on the current row's picture (pixels): below the centre from xs, ys to xe, ye
// with direction kSlarDown, above it with kSlarUp.
void PutArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
            int32_t xe, int32_t ye, int16_t direction);

// The arcs are drawn at once; nothing is pending.
void PutImgSlar(frmDocument& window);
