#pragma once

#include <filesystem>
#include <string>

namespace hexquill::test {

// Notices files under `dir` that a test leaves open. POSIX matches every
// descriptor of the process against the files under `dir`. Windows offers
// no such list to rely on (Wine always reports none), so there every file
// under `dir` must open with no sharing at all, which a handle left open
// anywhere refuses.
class OpenFileCheck {
public:
    explicit OpenFileCheck(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // The files under `dir` that are open now; empty when none.
    std::string leftOpen() const;

private:
    std::filesystem::path dir_;
};

}  // namespace hexquill::test
