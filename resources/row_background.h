#pragma once
// The row background bitmaps: a white row picture with the six TAB lines and, for the layout with
// a five-line staff, the staff lines, all where the POSITION section of the settings file says
// they lie. The bitmaps are made at build time from the shipped settings file, so the lines and
// the settings cannot disagree.

#include <QImage>
#include <QString>
#include <optional>

namespace backgrounds {

// Positions of a POSITION section, in pixels of the row picture.
struct LinePositions {
    int left = 0;           // DanLeft: where the measures start
    int width = 0;          // DanWidth: the lines end at left + width
    int tabTop = 0;         // DanTop: the top TAB line
    int tabInterval = 0;    // DanInterval
    int staffTop = 0;       // DanTop2: the top staff line (staff layouts)
    int staffInterval = 0;  // DanInterval2
};

// Size of the row picture, pixels.
constexpr int kPictureWidth = 641;
constexpr int kPictureHeight = 297;
constexpr int kTabLines = 6;
constexpr int kStaffLines = 5;

// The picture: TAB lines (and staff lines when withStaff) one pixel thick, black on white,
// running from a little before the row head to the right end of the last measure.
QImage MakeRowBackground(const LinePositions& positions, bool withStaff);

// The file names of the three bitmaps with the layout code of the section each is drawn from,
// whether it carries the staff, and the layout code (0: none) of a section that shares it and so
// must put the lines in the same places.
struct BackgroundFile {
    const char* name;
    int layoutCode;
    bool withStaff;
    int sharedBy;
};
constexpr BackgroundFile kBackgroundFiles[] = {
    {"TABn1.bmp", 1, true, 2},
    {"TABn2.bmp", 3, false, 0},
    {"TABn3.bmp", 4, false, 5},
};

// True when both put every line of the picture in the same place.
bool SameLines(const LinePositions& a, const LinePositions& b, bool withStaff);

}  // namespace backgrounds
