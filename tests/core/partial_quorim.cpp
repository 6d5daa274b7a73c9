// A table library that lacks all but one of its functions, to show how the binding reports a
// missing function.

#include <stdint.h>

extern "C" __attribute__((visibility("default"))) int32_t GetKeyIndex(const char*) { return 42; }
