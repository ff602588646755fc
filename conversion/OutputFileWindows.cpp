#include "conversion/OutputFile.h"

#include <algorithm>
#include <limits>
#include <windows.h>

namespace hexquill {
namespace {

// Paths arrive as UTF-8; the wide API takes them whatever the ANSI code page.
// Nothing for a path that is not valid UTF-8, so it can name no file.
std::optional<std::wstring> ToWide(const std::string& path) {
    if (path.empty()) return std::wstring();
    if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    const int size = static_cast<int>(path.size());
    const int wideSize = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (wideSize <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), wideSize);
    return wide;
}

std::optional<OutputFile::NativeHandle> Open(const std::string& path, DWORD access, DWORD share,
                                             DWORD disposition) {
    const auto wide = ToWide(path);
    if (!wide) return std::nullopt;
    const HANDLE handle = ::CreateFileW(wide->c_str(), access, share, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return handle;
}

}  // namespace

bool OutputFile::isExistingFile(const std::string& path) {
    const auto wide = ToWide(path);
    if (!wide) return false;
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<OutputFile> OutputFile::openExisting(const std::string& path) {
    const auto handle = Open(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    if (!handle) return std::nullopt;
    return OutputFile(*handle);
}

std::optional<OutputFile> OutputFile::create(const std::string& path) {
    const auto handle = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS);
    if (!handle) return std::nullopt;
    return OutputFile(*handle);
}

bool OutputFile::write(std::span<const std::uint8_t> bytes, WriteProgress& progress) {
    while (!bytes.empty() && !progress.cancelled()) {
        const auto request = static_cast<DWORD>(std::min(bytes.size(), kLargestRequest));
        DWORD written = 0;
        if (!::WriteFile(*handle_, bytes.data(), request, &written, nullptr) || written == 0) return false;
        bytes = bytes.subspan(written);
        progress.addWritten(written);
    }
    return bytes.empty();
}

bool OutputFile::syncToDisk() {
    if (!handle_ || ::GetFileType(*handle_) != FILE_TYPE_DISK) return true;
    return ::FlushFileBuffers(*handle_) != 0;
}

bool OutputFile::close() {
    if (!handle_) return true;
    const HANDLE handle = *handle_;
    handle_.reset();
    return ::CloseHandle(handle) != 0;
}

}  // namespace hexquill
