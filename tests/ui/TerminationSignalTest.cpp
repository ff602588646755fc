// SIGTERM, SIGHUP and SIGINT end the program as the window's close box
// does, once the event loop has them: a write under way ends first, and no
// dialog left open keeps the program alive.

#include <QProcess>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/ui/MainWindowFixture.h"
#include "ui/Application.h"

namespace hexquill {
namespace {

using namespace std::chrono_literals;

// Whether the process `pid` has a handler of its own for `signal`.
bool Catches(qint64 pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        unsigned long long caught = 0;
        std::istringstream(line.substr(7)) >> std::hex >> caught;
        return (caught >> (signal - 1) & 1) != 0;
    }
    return false;
}

struct ProgramCase {
    const char* name;
    int signal;
    QStringList arguments;
    bool ignoredAtStart = false;  // as nohup starts a program
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class TerminationSignalToProgram : public testing::TestWithParam<ProgramCase> {};

// The program itself, as a desktop or a terminal starts it. A file that
// cannot be read is said in a message box before the event loop runs.
TEST_P(TerminationSignalToProgram, EndsItAsItsCloseBoxDoes) {
    const ProgramCase& c = GetParam();
    QProcess program;
    program.setChildProcessModifier([&c] {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
        if (c.ignoredAtStart) std::signal(c.signal, SIG_IGN);
    });
    program.start(QStringLiteral(HEXQUILL_PROGRAM), c.arguments);
    ASSERT_TRUE(program.waitForStarted());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!Catches(program.processId(), SIGTERM) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    if (c.ignoredAtStart) {
        EXPECT_FALSE(program.waitForFinished(1000)) << "a signal ignored at start ended the program";
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    }
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminationSignalToProgram,
    testing::Values(ProgramCase{"Terminate", SIGTERM, {}}, ProgramCase{"HangUp", SIGHUP, {}},
                    ProgramCase{"Interrupt", SIGINT, {}},
                    ProgramCase{"TerminateWithAMessageOpen", SIGTERM, {QStringLiteral("/nonexistent/dump.txt")}},
                    ProgramCase{"HangUpIgnoredAtStart", SIGHUP, {}, true}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// A FIFO whose reader takes the first bytes, then sends `signal` to this
// process while the writer waits for room, and later reads the rest.
class ReaderThatSignals {
public:
    ReaderThatSignals(const std::string& path, int signal) {
        ::mkfifo(path.c_str(), 0644);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        reader_ = std::thread([this, fd, signal] {
            char buffer[65536];
            bool signalled = false;
            for (;;) {
                pollfd readable{fd, POLLIN, 0};
                if (::poll(&readable, 1, 10'000) <= 0 || (readable.revents & (POLLIN | POLLHUP)) == 0) break;
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got == 0) break;
                if (got < 0) continue;
                received_.append(buffer, static_cast<std::size_t>(got));
                if (!signalled) {
                    // The pipe fills again at once: the writer is inside
                    // its write when the signal comes, and stays there.
                    std::this_thread::sleep_for(100ms);
                    ::kill(::getpid(), signal);
                    std::this_thread::sleep_for(300ms);
                    signalled = true;
                }
            }
            ::close(fd);
        });
    }
    ReaderThatSignals(const ReaderThatSignals&) = delete;
    ReaderThatSignals& operator=(const ReaderThatSignals&) = delete;
    ~ReaderThatSignals() { received(); }

    // What the reader got, once the writer has closed the FIFO.
    const std::string& received() {
        if (reader_.joinable()) reader_.join();
        return received_;
    }

private:
    std::string received_;
    std::thread reader_;
};

struct WindowCase {
    const char* name;
    int signal;
    bool write;  // whether the save dialog is answered, or the signal comes while it is open
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Sees whether a widget was asked to close, as its close box asks.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QWidget& widget) { widget.installEventFilter(this); }
    bool closed() const { return closed_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) closed_ = true;
        return false;
    }

private:
    bool closed_ = false;
};

class TerminationSignalToWindow : public MainWindowTest, public testing::WithParamInterface<WindowCase> {};

// In a child process, with the event loop running as in the program: exit
// 0 when the loop ended with the window closed and, after a write, the
// reader had every byte; 1 when the loop did not end, 2 when the window
// was not closed, 3 when bytes were missing.
TEST_P(TerminationSignalToWindow, EndsTheProgramAsTheCloseBoxDoes) {
    const WindowCase& c = GetParam();
    const QString path = PathOf("fifo.bin");
    // Sixteen times what the FIFO holds.
    std::string bytes;
    QString text;
    for (int i = 0; i < (1 << 20); ++i) {
        bytes.push_back(static_cast<char>(i * 7 + i / 256));
        text += QString::number(static_cast<std::uint8_t>(bytes.back()) | 0x100, 16).mid(1) + u' ';
    }
    const int result = RunWindowsInChildProcess([&] {
        std::signal(c.signal, SIG_DFL);
        static_cast<Application*>(QCoreApplication::instance())->closeOnTerminationSignals();
        const CloseWatcher watcher(window_);
        Type(text);
        std::optional<ReaderThatSignals> reader;
        if (c.write) reader.emplace(path.toStdString(), c.signal);
        const test::ModalAction raise = [&c](QWidget*) { ::kill(::getpid(), c.signal); };
        QTimer::singleShot(0, &window_, [&] { ClickOutput({c.write ? SaveAs(path) : raise}); });
        QTimer::singleShot(20s, [] { QCoreApplication::exit(1); });
        if (QApplication::exec() != 0) return 1;
        if (!watcher.closed() || window_.isVisible()) return 2;
        if (reader && reader->received() != bytes) return 3;
        return 0;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended; 1: the program went on; 2: the window stayed; 3: bytes were missing";
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminationSignalToWindow,
                         testing::Values(WindowCase{"DuringAWrite", SIGTERM, true},
                                         WindowCase{"WithTheSaveDialogOpen", SIGHUP, false}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
