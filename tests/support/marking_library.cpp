// A library whose loading leaves a mark: the file MORVEL_TEST_MARK names is made when any
// process loads it. Planted under another library's name, it shows whether that name was loaded.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

__attribute__((constructor)) static void leaveMark() {
    if (const char* mark = std::getenv("MORVEL_TEST_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
}
