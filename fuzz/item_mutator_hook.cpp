// libFuzzer's hook for targets whose files are lines of comma-separated items.

#include <cstddef>
#include <cstdint>

#include "fuzz/item_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return fuzz::mutateItems(data, size, maxSize, seed, LLVMFuzzerMutate);
}
