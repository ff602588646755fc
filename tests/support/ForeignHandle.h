#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

namespace hexquill::test {

// A handle on an existing file opened through the wide API as another
// program would, with its own access and share mode; closed when it goes.
class ForeignHandle {
public:
    ForeignHandle(const std::string& utf8File, DWORD access, DWORD share);
    ForeignHandle(const ForeignHandle&) = delete;
    ForeignHandle& operator=(const ForeignHandle&) = delete;
    ~ForeignHandle();

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    // The system's reason when the file could not be opened.
    DWORD openError() const { return openError_; }

    // The file from its first byte to its end.
    std::vector<std::uint8_t> readAll();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD openError_ = ERROR_SUCCESS;
};

}  // namespace hexquill::test
