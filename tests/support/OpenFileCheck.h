#pragma once

#include <filesystem>
#include <string>

namespace hexquill::test {

// Notices files a test leaves open. POSIX counts the process's descriptors.
// Windows offers no count to rely on (Wine always reports none), so there
// every file under `dir` must open with no sharing at all, which a handle
// left open anywhere refuses.
class OpenFileCheck {
public:
    explicit OpenFileCheck(const std::filesystem::path& dir);

    // What is open now that was not at construction; empty when nothing.
    std::string LeftOpen() const;

private:
#ifdef _WIN32
    std::filesystem::path dir_;
#else
    int descriptorsBefore_;
#endif
};

}  // namespace hexquill::test
