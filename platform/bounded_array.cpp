/*
 * Throws IndexError, its text naming the index and both inclusive bounds.
 */
#include "platform/bounded_array.h"

#include <string>

void ThrowIndexError(int i, int lo, int hi) {
    throw IndexError("index " + std::to_string(i) + " outside " + std::to_string(lo) + ".." +
                     std::to_string(hi));
}
