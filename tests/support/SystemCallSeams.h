#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace hexquill::test {

// A program linked with SystemCallSeams.cpp takes its fdatasync, fsync,
// close and open from there; they call the C library's, except when told
// otherwise:
//
// while set, the next fdatasync fails with EIO, the next fsync of a folder
// too, or the next close of what is no folder closes the descriptor and
// then reports EINTR, as a signal can make it; each is cleared by the call
// it fails;
extern std::atomic<bool> gFailNextSync;
extern std::atomic<bool> gFailNextFolderSync;
extern std::atomic<bool> gInterruptNextClose;
// while set, they run just before the next open that may create a file, or
// the next fdatasync, and are cleared: what another program might do
// between two steps, or while the file is open.
extern std::function<void()> gBeforeNextCreatingOpen;
extern std::function<void()> gBeforeNextSync;
// Every folder that fsync was asked to put on its device, by its path.
extern std::vector<std::string> gSyncedFolders;

}  // namespace hexquill::test
