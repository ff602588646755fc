// Arbitrary bytes, split into lines, through the digit collection and the
// file writer; each result is checked against the plain rule.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "conversion/BinaryFileWriter.h"
#include "conversion/EditorLines.h"
#include "conversion/HexDigits.h"
#include "tests/support/ReferenceDigits.h"
#include "tests/support/TempDir.h"

namespace {

std::string ReferenceBytes(const std::string& digits) {
    const auto value = [](char digit) { return digit <= '9' ? digit - '0' : digit - 'A' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1])));
    }
    return bytes;
}

const std::filesystem::path& OutputFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hexquill-fuzz-" + std::to_string(::getpid()) + ".bin");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = hexquill::SplitEditorLines(text);
    std::string joined;
    for (const std::string_view line : lines) joined += line;

    const std::string digits = hexquill::CollectHexDigits(lines);
    if (digits != hexquill::test::ReferenceDigits(joined)) std::abort();

    const std::string even = digits.substr(0, digits.size() - digits.size() % 2);
    std::filesystem::remove(OutputFile());
    if (hexquill::WriteBinaryFile(OutputFile().string(), even) != hexquill::kWriteSucceeded) std::abort();
    const std::string expected = ReferenceBytes(even);
    if (hexquill::test::ReadBytes(OutputFile()) != std::vector<std::uint8_t>(expected.begin(), expected.end())) {
        std::abort();
    }
    return 0;
}
