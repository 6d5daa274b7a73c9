#pragma once
// File names are bytes; the program holds them as text. A name that is not UTF-8 (code page 932
// bytes unpacked from a Windows archive, say) reaches the program with U+FFFD in place of each
// byte it could not read, and that text no longer names the file: opening it misses the file,
// and writing it would make a second file whose name only looks like the first. Such a path is
// refused before anything is read or written; the caller's message names it.

#include <QString>

namespace filenames {

// Why the path cannot be used to open or write a file (with how the name reads in code page 932
// where its folder holds such bytes); empty when it can.
QString refusal(const QString& path);

}  // namespace filenames
