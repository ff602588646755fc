#include "conversion/BinaryFileWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "conversion/OutputFile.h"

namespace hexquill {
namespace {

// A to F count from 10 and any other character as its code minus '0': the
// caller guarantees digits, and this keeps the result defined regardless.
constexpr std::array<std::uint8_t, 256> kNibbleOf = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = c >= 'A' && c <= 'F';
        table[c] = static_cast<std::uint8_t>(letter ? c - 'A' + 10 : c - '0');
    }
    return table;
}();

// Large enough that system calls cost nothing next to the decoding, small
// enough to sit on the stack and stay in cache.
constexpr std::size_t kChunkBytes = 64 * 1024;

std::uint8_t DecodePair(char high, char low) {
    return static_cast<std::uint8_t>(kNibbleOf[static_cast<std::uint8_t>(high)] * 16 +
                                     kNibbleOf[static_cast<std::uint8_t>(low)]);
}

bool WriteDecoded(OutputFile& file, std::string_view digits) {
    std::array<std::uint8_t, kChunkBytes> chunk;
    const std::size_t byteCount = digits.size() / 2;
    for (std::size_t first = 0; first < byteCount; first += chunk.size()) {
        const std::size_t length = std::min(chunk.size(), byteCount - first);
        const char* pair = digits.data() + 2 * first;
        for (std::size_t i = 0; i < length; ++i, pair += 2) chunk[i] = DecodePair(pair[0], pair[1]);
        if (!file.write(std::span(chunk.data(), length))) return false;
    }
    return true;
}

// Success is said only once the bytes are on the device: a full disk or a
// quota may show only at the sync or the close, and a crash right after an
// unsynced success could lose the whole file.
std::int32_t WriteInto(OutputFile& file, std::string_view digits) {
    const bool written = WriteDecoded(file, digits) && file.syncToDisk();
    const bool closed = file.close();
    return written && closed ? kWriteSucceeded : kWriteFailed;
}

}  // namespace

std::int32_t WriteBinaryFile(const std::string& fileName, std::string_view digits) {
    // Opened as an existing file first, so that the choice is made on the
    // file itself; creating never empties a file, so one that appears
    // between the two steps is written in place as any existing file is.
    if (std::optional<OutputFile> file = OutputFile::openExisting(fileName)) return WriteInto(*file, digits);
    if (OutputFile::isExistingFile(fileName)) return kOpenExistingFailed;
    if (std::optional<OutputFile> file = OutputFile::create(fileName)) return WriteInto(*file, digits);
    return kCreateFailed;
}

}  // namespace hexquill
