#include "core/twips.h"

namespace {
double twipsPerPixelX = 15.0;
double twipsPerPixelY = 15.0;
}  // namespace

double TwipsPerPixelX() { return twipsPerPixelX; }
double TwipsPerPixelY() { return twipsPerPixelY; }
void SetTwipsPerPixel(double x, double y) {
    twipsPerPixelX = x;
    twipsPerPixelY = y;
}
