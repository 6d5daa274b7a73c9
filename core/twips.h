#pragma once
// Twips and screen pixels: twips per pixel of the screen (15 at 96 dpi); tests keep the default
// 15.

double TwipsPerPixelX();
double TwipsPerPixelY();
void SetTwipsPerPixel(double x, double y);
inline double TwipsToPixelX(double twips) { return twips / TwipsPerPixelX(); }
inline double TwipsToPixelY(double twips) { return twips / TwipsPerPixelY(); }
