#include "conversion/WriteProgress.h"

#include <utility>

namespace hexquill {

void WriteProgress::finish() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    if (wake_) std::exchange(wake_, nullptr)();
}

bool WriteProgress::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

void WriteProgress::whenFinished(std::function<void()> wake) {
    const std::lock_guard lock(mutex_);
    if (finished_) {
        wake();
        return;
    }
    wake_ = std::move(wake);
}

}  // namespace hexquill
