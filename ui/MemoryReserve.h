#pragma once

#include <cstddef>
#include <functional>

namespace hexquill {

// Address space set aside while there is plenty, and given back while a
// message is shown: a message that memory ran short must still be built
// (its box, native window, icon and button) when a failed edit has left
// almost nothing.
class MemoryReserve {
public:
    explicit MemoryReserve(std::size_t bytes);
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;
    ~MemoryReserve();

    // Runs `use` with the reserve given back, then sets it aside again
    // when memory allows.
    void whileReleased(const std::function<void()>& use);

private:
    void take();
    void release();

    std::size_t bytes_;
    void* reserve_ = nullptr;  // never touched, so it takes no memory, only address space
};

}  // namespace hexquill
