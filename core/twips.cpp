/*
 * Keeps the twips scale in the shared program state, so later conversions use a newly set one.
 */
#include "core/twips.h"

#include "core/program_state.h"

double TwipsPerPixelX() { return programState().twipsPerPixelX; }
double TwipsPerPixelY() { return programState().twipsPerPixelY; }
void SetTwipsPerPixel(double x, double y) {
    programState().twipsPerPixelX = x;
    programState().twipsPerPixelY = y;
}
