#pragma once

#include <cstddef>

namespace hexquill {

// Asks the system to back the untouched memory [data, data + size) with
// huge pages where it can: on virtual machines the first touch of each small
// page is costly, and a large paste fills tens of thousands of them.
void AdviseHugePages(char* data, std::size_t size);

}  // namespace hexquill
