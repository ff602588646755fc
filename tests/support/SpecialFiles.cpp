#include "tests/support/SpecialFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hexquill::test {

namespace {

void Drain(const std::filesystem::path& path, std::string& received) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
}

}  // namespace

Fifo::Fifo(const std::filesystem::path& path, Reader reader) : path_(path) {
    ::mkfifo(path.c_str(), 0644);
    if (reader == Reader::kNone) {
        // Five seconds on, a writer still waiting in open() is let go.
        reader_ = std::thread([this] {
            for (int i = 0; i < 50 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done_) return;
            rescued_ = true;
            Drain(path_, received_);
        });
        return;
    }
    // Open before any writer comes, then read as `reader` says until the
    // writer has written and gone, or the object goes.
    const std::size_t wanted = reader == Reader::kDrains || reader == Reader::kSlowButSteady ? SIZE_MAX
                               : reader == Reader::kLeavesAfter10Bytes                         ? 10
                                                                                               : 0;
    const bool slow = reader == Reader::kSlowButSteady;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A pipe that holds no more than the slow reader takes at once.
    if (slow) ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kSlowReadBytes));
    reader_ = std::thread([this, fd, wanted, slow] {
        char buffer[65536];
        bool heard = false;
        while (!done_ && received_.size() < wanted) {
            const std::size_t most = slow ? kSlowReadBytes : sizeof buffer;
            const ssize_t got = ::read(fd, buffer, std::min(most, wanted - received_.size()));
            if (got > 0) {
                received_.append(buffer, static_cast<std::size_t>(got));
                heard = true;
                if (slow) std::this_thread::sleep_for(kSlowReadPause);
            } else if (got == 0 && heard) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // One that never reads holds the FIFO open until the object goes.
        while (wanted == 0 && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::close(fd);
    });
}

Fifo::~Fifo() {
    done_ = true;
    if (reader_.joinable()) {
        // A reader still waiting for a writer is let go by one that comes
        // and goes.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        reader_.join();
    }
}

std::string Fifo::received() {
    if (reader_.joinable()) reader_.join();
    return received_;
}

SocketFile::SocketFile(const std::filesystem::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(fd_, 1);
}

SocketFile::~SocketFile() {
    ::close(fd_);
}

}  // namespace hexquill::test
