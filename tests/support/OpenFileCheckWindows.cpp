#include "tests/support/OpenFileCheck.h"

#include <windows.h>

namespace hexquill::test {

std::string OpenFileCheck::leftOpen() const {
    std::string held;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
        if (!entry.is_regular_file()) continue;
        const HANDLE handle = ::CreateFileW(entry.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
            const std::u8string name = entry.path().u8string();
            held += std::string(name.begin(), name.end()) + " is still open\n";
        }
    }
    return held;
}

}  // namespace hexquill::test
