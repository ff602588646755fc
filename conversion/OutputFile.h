#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "conversion/WriteProgress.h"

namespace hexquill {

// The operating system's side of writing the output file. Paths are UTF-8.
// The file is held exclusively against other writers while it is open and
// closed when the object goes, so every way out of a caller releases it.
class OutputFile {
public:
#ifdef _WIN32
    using NativeHandle = void*;
#else
    using NativeHandle = int;
#endif

    // True only for an existing path that is not a directory.
    static bool isExistingFile(const std::string& path);

    // Opens an existing file for writing in place: its content and length
    // are kept and writing starts at its first byte. Others may read it.
    static std::optional<OutputFile> openExisting(const std::string& path);

    // Creates the file, empty. A file that another program made meanwhile
    // is opened instead, its content kept: writing starts at its first
    // byte. No other writer may have it while it is open; on Windows no
    // reader either.
    static std::optional<OutputFile> create(const std::string& path);

    OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, std::nullopt)) {}
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { close(); }

    // Writes all of `bytes` at the current position, adding what it has
    // written to `progress` as it goes, at most kLargestRequest bytes at a
    // time; fails once `progress` is cancelled. On failure the bytes before
    // the first one that could not be written stay in the file. On POSIX
    // systems, what is not a regular file (a FIFO, a device) fails when it
    // takes nothing for kStallSeconds.
    bool write(std::span<const std::uint8_t> bytes, WriteProgress& progress);
    static constexpr int kStallSeconds = 3;
    static constexpr std::size_t kLargestRequest = std::size_t{1} << 20;

    // Asks the system to put a regular file's written bytes on its device,
    // and tells whether it did; other files have nothing to put there.
    bool syncToDisk();

    // False when the system reports that earlier writes did not reach the
    // file, or cannot tell because the close was interrupted.
    bool close();

private:
    explicit OutputFile(NativeHandle handle) : handle_(handle) {}

    std::optional<NativeHandle> handle_;
};

}  // namespace hexquill
