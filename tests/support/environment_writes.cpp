/*
 * Each of the three functions counts a call made off the first thread, then forwards it to the
 * next definition in the dynamic linker's search order and returns that one's result.
 */
#include "support/environment_writes.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> offTheFirstThread{0};

void count() {
    // On Linux the first thread's kernel id equals the process id, so a different id means another
    // thread.
    if (::syscall(SYS_gettid) != ::getpid()) ++offTheFirstThread;
}

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int environmentWritesOffTheFirstThread() { return offTheFirstThread.load(); }

int setenv(const char* name, const char* value, int overwrite) noexcept {
    count();
    static const auto real = next<int (*)(const char*, const char*, int)>("setenv");
    return real(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
    count();
    static const auto real = next<int (*)(const char*)>("unsetenv");
    return real(name);
}

int putenv(char* line) noexcept {
    count();
    static const auto real = next<int (*)(char*)>("putenv");
    return real(line);
}
}
