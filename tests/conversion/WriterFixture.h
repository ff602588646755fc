#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/OpenFileCheck.h"
#include "tests/support/TempDir.h"

namespace hexquill {

// Every test also proves that no path out of the writer leaves a file open.
class WriteBinaryFileTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(openFiles_.leftOpen(), ""); }

    test::TempDir dir_;

private:
    test::OpenFileCheck openFiles_{dir_.path()};
};

inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

// Spans several write chunks and ends inside one.
inline std::vector<std::uint8_t> PatternBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

}  // namespace hexquill
