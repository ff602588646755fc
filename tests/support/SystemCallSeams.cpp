#include "tests/support/SystemCallSeams.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace hexquill::test {

std::atomic<bool> gFailNextSync{false};
std::atomic<bool> gFailNextFolderSync{false};
std::atomic<bool> gInterruptNextClose{false};
std::function<void()> gBeforeNextCreatingOpen;
std::function<void()> gBeforeNextSync;
std::vector<std::string> gSyncedFolders;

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

extern "C" int fsync(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        std::error_code error;
        hexquill::test::gSyncedFolders.push_back(
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string());
        if (hexquill::test::gFailNextFolderSync.exchange(false)) {
            errno = EIO;
            return -1;
        }
    }
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

extern "C" int close(int fd) {
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "close"));
    struct stat status {};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    const int closed = next(fd);
    if (closed == 0 && !folder && hexquill::test::gInterruptNextClose.exchange(false)) {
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
