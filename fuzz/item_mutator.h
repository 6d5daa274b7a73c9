#pragma once
// A mutation that knows the files are lines of comma-separated items: it sets whole numbers,
// one or a run of them along a line, to a boundary number or to another item's number. The
// byte mutations reach such a change only by luck: a file's measure edges rise along their
// line, so an edge set to the limit of 16 bits keeps the file readable only with every edge
// after it set there too.

#include <cstddef>
#include <cstdint>

namespace fuzz {

using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

// Half of the calls, and every call on an input without a number, hand the input to `bytes`
// (libFuzzer's own mutations); the new size, never over maxSize.
size_t mutateItems(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator bytes);

}  // namespace fuzz
