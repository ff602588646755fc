#pragma once

// xclip holding bytes on an X selection as `target`, as a terminal user's
// copy does, until the object goes: another program, with a transfer of
// its own (large ones in increments whose size it does not announce).

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/TempDir.h"

namespace hexquill::test {

// Runs `program` with its output away, and waits for it; true when it
// exited with 0.
inline bool Succeeds(std::vector<const char*> program) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        program.push_back(nullptr);
        ::execvp(program[0], const_cast<char* const*>(program.data()));
        ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class XclipOwner {
public:
    // `selection` as xclip names it: "clipboard" or "primary".
    explicit XclipOwner(const std::string& bytes, std::string target = "UTF8_STRING",
                        std::string selection = "clipboard")
        : target_(std::move(target)), selection_(std::move(selection)) {
        const std::string file = dir_.file("selection");
        WriteBytes(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            // -quiet keeps it in the foreground, serving until it is ended.
            ::execlp("xclip", "xclip", "-selection", selection_.c_str(), "-target", target_.c_str(), "-quiet", "-in",
                     file.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 500 && !held_; ++i) {
            held_ = Succeeds({"xclip", "-selection", selection_.c_str(), "-out", "-target", "TARGETS"});
            if (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;
    ~XclipOwner() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    bool held() const { return held_; }

private:
    TempDir dir_;
    std::string target_;
    std::string selection_;
    pid_t pid_ = -1;
    bool held_ = false;
};

}  // namespace hexquill::test
