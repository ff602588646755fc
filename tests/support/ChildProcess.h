#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hexquill::test {

// Runs `body` in a forked child and returns its result (0 to 255), or -1
// when the child did not exit normally (an exception that leaves `body`
// aborts it) or within two minutes. Failures that
// only another process can cause (locks, limits, lost rights) are made there.
int RunInChildProcess(const std::function<int()>& body);

// In a child process: gives up root, so that file permissions apply.
// Returns false when that fails.
bool DropRootPrivileges();

// In a child process: lets the process map at most `headroom` bytes more
// than it has mapped now, so that a larger allocation fails. Returns false
// when the limit cannot be set.
bool LimitAddressSpace(std::size_t headroom);
// Takes the limit away again.
bool LiftAddressSpaceLimit();

// The bytes of address space this process has mapped.
std::size_t AddressSpaceInUse();

// In a child process with its address space limited: takes all that is
// left of it but about `leave` bytes, and gives it back when it goes.
class AddressSpaceHog {
public:
    explicit AddressSpaceHog(std::size_t leave);
    AddressSpaceHog(const AddressSpaceHog&) = delete;
    AddressSpaceHog& operator=(const AddressSpaceHog&) = delete;
    ~AddressSpaceHog();

private:
    std::vector<std::pair<void*, std::size_t>> blocks_;
};

// AddressSanitizer reserves terabytes of address space up front: no limit
// on it leaves such a process room to run.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// Number of file descriptors this process has open.
int OpenDescriptorCount();

// The ways programs lock a file against others: record locks of the
// process (fcntl's F_SETLK, which lockf takes) or of the open file
// (F_OFD_SETLK), and flock(2).
enum class LockKind { kProcessRecord, kOpenFileRecord, kFlock };

// Whether another process could now lock all of `path` exclusively as
// `kind` does, without waiting.
bool AnotherProcessCanLock(const std::string& path, LockKind kind);

// Another process holding an exclusive lock on a file while the object lives.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& path, LockKind kind = LockKind::kProcessRecord);
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    ~ForeignLock();

    bool held() const { return held_; }

private:
    int pid_ = -1;
    bool held_ = false;
};

}  // namespace hexquill::test
