#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hexquill::test {

// A fresh directory removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    // The UTF-8 path of `name` inside the directory.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A UTF-8 path as the file system names it. Windows would otherwise read a
// narrow string in the ANSI code page.
std::filesystem::path FromUtf8(const std::string& path);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
std::vector<std::uint8_t> ReadBytes(const std::string& utf8File);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteBytes(const std::string& utf8File, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> Bytes(const std::string& text);

}  // namespace hexquill::test
