#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace hexquill {

// Hexadecimal digits in text order, kept as the bytes they stand for: the
// digit at 2k is the high half of byte k, the one at 2k + 1 its low half.
// An odd count's last digit is the high half of one byte more.
class HexDigits {
public:
    HexDigits() = default;
    // Room for `digitCount` digits, not yet set.
    explicit HexDigits(std::size_t digitCount);

    std::size_t digitCount() const { return digitCount_; }
    std::span<const std::uint8_t> bytes() const { return {bytes_.get(), (digitCount_ + 1) / 2}; }
    std::span<std::uint8_t> bytes() { return {bytes_.get(), (digitCount_ + 1) / 2}; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t digitCount_ = 0;
};

// Keeps the hexadecimal digits of `text`, in order; a to f count as A to F,
// everything else is dropped, line breaks included. Bytes of UTF-8
// multi-byte characters are all 0x80 or more, and UTF-16 units of other
// characters are beyond Latin-1, so no other character counts.
HexDigits CollectHexDigits(std::string_view text);

// The same over UTF-16, the editor's own form, which saves a copy of the
// whole text into UTF-8.
HexDigits CollectHexDigits(std::u16string_view text);

// The digits of `pieces` taken in order as one text, as the editor keeps
// its text. A digit is a single unit, so none can be split between pieces.
HexDigits CollectHexDigits(std::span<const std::u16string_view> pieces);

}  // namespace hexquill
