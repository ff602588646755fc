#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace hexquill {

// How far a write has got, shared between the thread that writes and the
// one that waits for it, which may cancel it.
class WriteProgress {
public:
    explicit WriteProgress(std::uint64_t byteCount = 0) : byteCount_(byteCount) {}
    WriteProgress(const WriteProgress&) = delete;
    WriteProgress& operator=(const WriteProgress&) = delete;

    std::uint64_t byteCount() const { return byteCount_; }
    std::uint64_t bytesWritten() const { return written_.load(std::memory_order_relaxed); }
    void addWritten(std::uint64_t bytes) { written_.fetch_add(bytes, std::memory_order_relaxed); }

    // The write then fails at its next step, as a failed write does.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // Said by the writing thread when it is done; then `wake`, given by the
    // waiting one, is called on the writing thread, or at once when the
    // write is done already. Once finished() is true, `wake` has returned.
    void finish();
    bool finished() const;
    void whenFinished(std::function<void()> wake);

private:
    const std::uint64_t byteCount_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    bool finished_ = false;
    std::function<void()> wake_;
};

}  // namespace hexquill
