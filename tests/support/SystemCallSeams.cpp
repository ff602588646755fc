#include "tests/support/SystemCallSeams.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <utility>

namespace hexquill::test {

std::atomic<bool> gFailNextSync{false};
std::atomic<bool> gInterruptNextClose{false};
std::function<void()> gBeforeNextCreatingOpen;
std::function<void()> gBeforeNextSync;

}  // namespace hexquill::test

// Defined in the program, these are found before the C library's, which
// they call.
extern "C" int fdatasync(int fd) {
    if (auto before = std::exchange(hexquill::test::gBeforeNextSync, nullptr)) before();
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

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if ((flags & O_CREAT) != 0) {
        if (auto before = std::exchange(hexquill::test::gBeforeNextCreatingOpen, nullptr)) before();
    }
    static const auto next = reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
    return next(path, flags, mode);
}
