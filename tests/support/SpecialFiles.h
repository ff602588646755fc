#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace hexquill::test {

// A FIFO at `path`, and optionally a reader that keeps what it reads in
// `received`.
class Fifo {
public:
    enum class Reader {
        kNone,
        kDrains,              // reads everything until the writer closes it
        kLeavesAfter10Bytes,  // closes its end once it has 10 bytes
        kNeverReads,          // holds its end open and reads nothing
        kSlowButSteady,       // reads 4 KiB every 0.2 s until the writer closes it
    };
    Fifo(const std::filesystem::path& path, Reader reader);
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    // Unblocks a writer stuck in open() before it goes, so that a fault
    // fails the test instead of hanging it.
    ~Fifo();

    // A slow reader's pace.
    static constexpr std::size_t kSlowReadBytes = 4096;
    static constexpr std::chrono::milliseconds kSlowReadPause{200};

    // What the reader got; valid once the writer has closed the FIFO.
    std::string received();
    // Whether the reader had to be started late to free a stuck writer.
    bool rescued() const { return rescued_; }

private:
    std::filesystem::path path_;
    std::string received_;
    std::thread reader_;
    std::atomic<bool> done_{false};
    std::atomic<bool> rescued_{false};
};

// A listening UNIX socket at `path`, removed with the object.
class SocketFile {
public:
    explicit SocketFile(const std::filesystem::path& path);
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;
    ~SocketFile();

private:
    int fd_ = -1;
};

}  // namespace hexquill::test
