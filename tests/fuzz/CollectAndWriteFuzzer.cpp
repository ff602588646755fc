// Arbitrary bytes through the digit collection, read both as UTF-8 text and
// as UTF-16 units, the units also cut into pieces, and through the file
// writer; each result is checked against the plain rule.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "conversion/BinaryFileWriter.h"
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

// A unit beyond Latin-1 is never a digit, whatever its low byte.
std::string ReferenceDigits(std::u16string_view units) {
    std::string latin1;
    for (const char16_t unit : units) latin1 += unit < 0x100 ? static_cast<char>(unit) : '\x80';
    return hexquill::test::ReferenceDigits(latin1);
}

// The units cut as the bytes say: each byte in turn gives a piece of
// byte / 2 + 1 units, with an empty one before it when the byte is odd.
std::vector<std::u16string_view> CutAsTheBytesSay(std::u16string_view units, std::string_view bytes) {
    std::vector<std::u16string_view> pieces;
    for (std::size_t i = 0; !units.empty(); i = (i + 1) % bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte % 2 != 0) pieces.push_back(units.substr(0, 0));
        pieces.push_back(units.substr(0, std::size_t{byte} / 2 + 1));
        units.remove_prefix(pieces.back().size());
    }
    return pieces;
}

const std::filesystem::path& OutputPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("hexquill-fuzz-" + std::to_string(::getpid()) + ".bin");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const hexquill::HexDigits digits = hexquill::CollectHexDigits(text);
    const std::string digitText = hexquill::test::DigitsOf(digits);
    if (digitText != hexquill::test::ReferenceDigits(text)) std::abort();

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const std::string unitDigits = hexquill::test::DigitsOf(hexquill::CollectHexDigits(units));
    if (unitDigits != ReferenceDigits(units)) std::abort();
    if (hexquill::test::DigitsOf(hexquill::CollectHexDigits(CutAsTheBytesSay(units, text))) != unitDigits) std::abort();

    // An odd count's last digit is left out, as the writer leaves it.
    std::filesystem::remove(OutputPath());
    if (hexquill::WriteBinaryFile(OutputPath().string(), digits) != hexquill::kWriteSucceeded) std::abort();
    const std::string expected = ReferenceBytes(digitText);
    if (hexquill::test::ReadBytes(OutputPath()) != std::vector<std::uint8_t>(expected.begin(), expected.end())) {
        std::abort();
    }
    return 0;
}
