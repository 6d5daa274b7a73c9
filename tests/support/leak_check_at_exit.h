#pragma once
// In a sanitized build, the leak check of a process that includes this header runs at its end
// once its own static objects are gone, before Qt's libraries tear down: the handler is
// registered after Qt's libraries are loaded (in the program driver, ahead of the program's
// static objects), and exit handlers run in reverse order.
//
// Qt 6.4 stops its global thread pool, which its raster painting uses, in ~QCoreApplication
// without waiting for the threads to end. Each drops its thread data (a QThreadData, 152 bytes)
// in the destructor of a thread-specific key, and Qt deletes that key among its static
// destructors: a thread not that far yet keeps its thread data for good, and a check after Qt's
// teardown reports it as a leak in libQt6Core, now and then on a busy machine. Here such a
// thread either still runs, its thread data reachable, or has dropped it.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <cstdlib>

inline const bool leakCheckBeforeQtEnds = std::atexit([] { __lsan_do_leak_check(); }) == 0;
#endif
