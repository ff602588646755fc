#include "conversion/HugePages.h"

#ifdef __linux__
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace hexquill {

#ifdef __linux__
void AdviseHugePages(char* data, std::size_t size) {
    // Only whole pages inside the range, so no neighbouring memory changes.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(data) + pageSize - 1) & ~(pageSize - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(pageSize - 1);
    // Only a hint: where it is refused, the memory works as before.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#else
void AdviseHugePages(char*, std::size_t) {}
#endif

}  // namespace hexquill
