#pragma once
// A file path shown in less room than it needs: cut in the middle of its folders, so that the
// file name stays whole where it fits.

#include <QString>

class QFontMetrics;

// The path as it fits in `width` pixels of `metrics`: whole when it fits; else the head of its
// folders, an ellipsis and the last separator with the file name; a file name wider than the
// room is itself cut in its middle.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);
