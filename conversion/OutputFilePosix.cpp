#include "conversion/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hexquill {
namespace {

// Linux has no share modes, so writers agree through advisory locks; a
// lock held by another program means the file is not ours to write now.
// Programs take one of two kinds, which do not see each other: a record
// lock (fcntl, lockf) or flock(2). Both are taken. The record lock is one
// of the open file, as flock's is, because NFS serves flock as a record
// lock: one owned by the process would stand against our own flock there.
bool LockExclusively(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool IsRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Opening never waits: a FIFO nobody reads would keep open() waiting for a
// reader for ever, so it fails instead (ENXIO), as any special file does
// that cannot take bytes now. A regular file is then written as usual; the
// rest stay non-blocking, so that a reader that stops reading cannot hold
// the writer for ever (see OutputFile::write).
std::optional<OutputFile::NativeHandle> OpenLocked(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return std::nullopt;
    const int status = ::fcntl(fd, F_GETFL);
    const bool regular = IsRegularFile(fd);
    if (status < 0 || (regular && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) || !LockExclusively(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

// A new file's name is in its folder, which is synced apart from the
// file: until it is, a crash can lose the whole file, whatever was synced
// of its bytes. A folder whose file system has no such sync (EINVAL) has
// nothing to put on a device.
bool SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int synced = 0;
    do {
        synced = ::fsync(fd);
    } while (synced != 0 && errno == EINTR);
    const bool done = synced == 0 || errno == EINVAL;
    ::close(fd);
    return done;
}

// Waits until `fd` takes bytes again; false when it took none for
// OutputFile::kStallSeconds or the write was cancelled meanwhile, which is
// looked at every kCancelCheckMilliseconds.
constexpr int kCancelCheckMilliseconds = 100;
bool WaitUntilWritable(int fd, const WriteProgress& progress) {
    pollfd writable{fd, POLLOUT, 0};
    for (int waited = 0; waited < OutputFile::kStallSeconds * 1000 && !progress.cancelled();) {
        const int ready = ::poll(&writable, 1, kCancelCheckMilliseconds);
        if (ready > 0) return (writable.revents & POLLOUT) != 0;
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0) waited += kCancelCheckMilliseconds;
    }
    return false;
}

}  // namespace

bool OutputFile::isExistingFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::optional<OutputFile> OutputFile::openExisting(const std::string& path) {
    const auto fd = OpenLocked(path, O_WRONLY);
    if (!fd) return std::nullopt;
    return OutputFile(*fd);
}

std::optional<OutputFile> OutputFile::create(const std::string& path) {
    const auto fd = OpenLocked(path, O_RDWR | O_CREAT);
    if (!fd) return std::nullopt;
    OutputFile file(*fd);
    if (!SyncFolderOf(path)) return std::nullopt;
    return file;
}

bool OutputFile::write(std::span<const std::uint8_t> bytes, WriteProgress& progress) {
    while (!bytes.empty() && !progress.cancelled()) {
        const ssize_t written = ::write(*handle_, bytes.data(), std::min(bytes.size(), kLargestRequest));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitUntilWritable(*handle_, progress)) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        progress.addWritten(static_cast<std::uint64_t>(written));
    }
    return bytes.empty();
}

bool OutputFile::syncToDisk() {
    if (!handle_ || !IsRegularFile(*handle_)) return true;
    int synced = 0;
    do {
        synced = ::fdatasync(*handle_);
    } while (synced != 0 && errno == EINTR);
    return synced == 0;
}

bool OutputFile::close() {
    if (!handle_) return true;
    const int fd = *handle_;
    handle_.reset();
    // After close() the descriptor is gone even when it reports EINTR, so
    // it is not closed again (that could close someone else's); whether the
    // bytes arrived is then unknown, which is no success.
    return ::close(fd) == 0;
}

}  // namespace hexquill
