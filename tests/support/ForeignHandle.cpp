#include "tests/support/ForeignHandle.h"

#include <stdexcept>

#include "tests/support/TempDir.h"

namespace hexquill::test {

ForeignHandle::ForeignHandle(const std::string& utf8File, DWORD access, DWORD share) {
    handle_ = ::CreateFileW(FromUtf8(utf8File).c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!isOpen()) openError_ = ::GetLastError();
}

ForeignHandle::~ForeignHandle() {
    if (isOpen()) ::CloseHandle(handle_);
}

std::vector<std::uint8_t> ForeignHandle::readAll() {
    if (!::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN)) throw std::runtime_error("cannot seek");
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    DWORD read = 0;
    do {
        if (!::ReadFile(handle_, chunk, sizeof chunk, &read, nullptr)) throw std::runtime_error("cannot read");
        bytes.insert(bytes.end(), chunk, chunk + read);
    } while (read != 0);
    return bytes;
}

}  // namespace hexquill::test
