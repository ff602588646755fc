#include "tests/support/OpenFileCheck.h"

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace hexquill::test {

// /dev/fd lists the process's own descriptors on Linux, the BSDs and macOS.
std::string OpenFileCheck::leftOpen() const {
    std::set<std::pair<dev_t, ino_t>> open;
    if (DIR* descriptors = ::opendir("/dev/fd")) {
        const int own = ::dirfd(descriptors);
        while (const dirent* entry = ::readdir(descriptors)) {
            const int fd = std::atoi(entry->d_name);
            struct stat status {};
            if (entry->d_name[0] != '.' && fd != own && ::fstat(fd, &status) == 0) {
                open.emplace(status.st_dev, status.st_ino);
            }
        }
        ::closedir(descriptors);
    }
    std::string names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, error)) {
        // A link is judged by itself: its target, if in the folder, is listed
        // too, and one to a device such as /dev/null is open in every process.
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
            open.contains({status.st_dev, status.st_ino})) {
            names += entry.path().string() + " is still open\n";
        }
    }
    return names;
}

}  // namespace hexquill::test
