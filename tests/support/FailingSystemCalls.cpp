#include "tests/support/FailingSystemCalls.h"

#include <cerrno>
#include <dlfcn.h>

namespace hexquill::test {

std::atomic<bool> gFailNextSync{false};
std::atomic<bool> gInterruptNextClose{false};

}  // namespace hexquill::test

// Defined in the program, these are found before the C library's, which
// they call when not told to fail.
extern "C" int fdatasync(int fd) {
    if (hexquill::test::gFailNextSync.exchange(false)) {
        errno = EIO;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    return next(fd);
}

extern "C" int close(int fd) {
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
    const int closed = next(fd);
    if (closed == 0 && hexquill::test::gInterruptNextClose.exchange(false)) {
        errno = EINTR;
        return -1;
    }
    return closed;
}
