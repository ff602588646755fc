#include "ui/MemoryReserve.h"

#include <new>

namespace hexquill {

MemoryReserve::MemoryReserve(std::size_t bytes) : bytes_(bytes) { take(); }

MemoryReserve::~MemoryReserve() { release(); }

void MemoryReserve::whileReleased(const std::function<void()>& use) {
    release();
    use();
    take();
}

// Called as functions, not through new-expressions, which a compiler may
// leave out when nothing reads the memory.
void MemoryReserve::take() {
    if (!reserve_) reserve_ = ::operator new(bytes_, std::nothrow);
}

void MemoryReserve::release() {
    ::operator delete(reserve_);
    reserve_ = nullptr;
}

}  // namespace hexquill
