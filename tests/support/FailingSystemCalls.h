#pragma once

#include <atomic>

namespace hexquill::test {

// While set, the process's next fdatasync fails with EIO, or its next close
// closes the descriptor and then reports EINTR, as a signal can make it;
// each is cleared by the call it fails. A program linked with
// FailingSystemCalls.cpp takes these in place of the C library's.
extern std::atomic<bool> gFailNextSync;
extern std::atomic<bool> gInterruptNextClose;

}  // namespace hexquill::test
