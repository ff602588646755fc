#pragma once

#include <cstdint>
#include <string>

#include "conversion/HexDigits.h"
#include "conversion/WriteProgress.h"

namespace hexquill {

// Results of WriteBinaryFile.
inline constexpr std::int32_t kWriteSucceeded = 0;
inline constexpr std::int32_t kCreateFailed = -1;
inline constexpr std::int32_t kOpenExistingFailed = -2;
inline constexpr std::int32_t kWriteFailed = -4;

// Writes one byte per pair of `digits` into the file named by the UTF-8 path
// `fileName`. An existing file is written over in place from its first byte
// and never shortened; a missing one is created. A trailing unpaired digit
// is ignored. On a failed write the bytes before it stay in the file.
// The bytes written are added to `progress` as they go; once it is
// cancelled, the write fails as a failed write does (-4).
std::int32_t WriteBinaryFile(const std::string& fileName, const HexDigits& digits, WriteProgress& progress);

inline std::int32_t WriteBinaryFile(const std::string& fileName, const HexDigits& digits) {
    WriteProgress progress;
    return WriteBinaryFile(fileName, digits, progress);
}

}  // namespace hexquill
