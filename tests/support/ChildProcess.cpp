#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace hexquill::test {

// A child forked while another thread held a lock can wait on it for
// ever; past this it is ended, and the test fails instead of hanging.
constexpr auto kChildDeadline = std::chrono::seconds(120);

int RunInChildProcess(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An exception that leaves the body ends the child as it ends a
        // program, instead of running the rest of the tests in it.
        try {
            ::_exit(body());
        } catch (...) {
            std::abort();
        }
    }
    if (pid < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kChildDeadline;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DropRootPrivileges() {
    if (::geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The hard limit stays, so that the limit can be lifted again.
bool LimitAddressSpace(std::size_t headroom) {
    const std::size_t inUse = AddressSpaceInUse();
    rlimit address{};
    if (inUse == 0 || ::getrlimit(RLIMIT_AS, &address) != 0) return false;
    address.rlim_cur = static_cast<rlim_t>(inUse + headroom);
    return ::setrlimit(RLIMIT_AS, &address) == 0;
}

bool LiftAddressSpaceLimit() {
    rlimit address{};
    if (::getrlimit(RLIMIT_AS, &address) != 0) return false;
    address.rlim_cur = address.rlim_max;
    return ::setrlimit(RLIMIT_AS, &address) == 0;
}

AddressSpaceHog::AddressSpaceHog(std::size_t leave) {
    // Room for every block first: the list must not need memory later.
    blocks_.reserve(std::size_t{1} << 16);
    for (std::size_t size = std::size_t{1} << 20; size >= (std::size_t{64} << 10); size /= 4) {
        while (blocks_.size() < blocks_.capacity()) {
            void* block = ::operator new(size, std::nothrow);
            if (!block) break;
            blocks_.emplace_back(block, size);
        }
    }
    for (std::size_t left = 0; left < leave && !blocks_.empty(); blocks_.pop_back()) {
        left += blocks_.back().second;
        ::operator delete(blocks_.back().first);
    }
}

AddressSpaceHog::~AddressSpaceHog() {
    for (const auto& block : blocks_) ::operator delete(block.first);
}

int OpenDescriptorCount() {
    DIR* directory = ::opendir("/proc/self/fd");
    if (directory == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(directory);
    return count - 1;  // the directory's own descriptor
}

namespace {

bool LockExclusively(int fd, LockKind kind) {
    if (kind == LockKind::kFlock) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, kind == LockKind::kOpenFileRecord ? F_OFD_SETLK : F_SETLK, &lock) == 0;
}

}  // namespace

bool AnotherProcessCanLock(const std::string& path, LockKind kind) {
    return RunInChildProcess([&] {
        const int fd = ::open(path.c_str(), O_RDWR);
        return fd >= 0 && LockExclusively(fd, kind) ? 1 : 0;
    }) == 1;
}

ForeignLock::ForeignLock(const std::string& path, LockKind kind) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        const int fd = ::open(path.c_str(), O_RDWR);
        const char locked = fd >= 0 && LockExclusively(fd, kind) ? 1 : 0;
        if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char locked = 0;
    held_ = pid_ > 0 && ::read(ready[0], &locked, 1) == 1 && locked == 1;
    ::close(ready[0]);
}

ForeignLock::~ForeignLock() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace hexquill::test
