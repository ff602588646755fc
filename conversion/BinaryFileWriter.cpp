#include "conversion/BinaryFileWriter.h"

#include <optional>

#include "conversion/OutputFile.h"

namespace hexquill {
namespace {

// Success is said only once the bytes are on the device: a full disk or a
// quota may show only at the sync or the close, and a crash right after an
// unsynced success could lose the whole file.
std::int32_t WriteInto(OutputFile& file, const HexDigits& digits, WriteProgress& progress) {
    const bool written = file.write(digits.bytes().first(digits.digitCount() / 2), progress) && file.syncToDisk();
    const bool closed = file.close();
    return written && closed ? kWriteSucceeded : kWriteFailed;
}

}  // namespace

std::int32_t WriteBinaryFile(const std::string& fileName, const HexDigits& digits, WriteProgress& progress) {
    // Opened as an existing file first, so that the choice is made on the
    // file itself; creating never empties a file, so one that appears
    // between the two steps is written in place as any existing file is.
    if (std::optional<OutputFile> file = OutputFile::openExisting(fileName)) return WriteInto(*file, digits, progress);
    if (OutputFile::isExistingFile(fileName)) return kOpenExistingFailed;
    if (std::optional<OutputFile> file = OutputFile::create(fileName)) return WriteInto(*file, digits, progress);
    return kCreateFailed;
}

}  // namespace hexquill
