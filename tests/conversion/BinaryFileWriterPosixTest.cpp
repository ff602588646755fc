#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SystemCallSeams.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

TEST_F(WriteBinaryFileTest, ReadOnlyExistingFileCannotBeOpened) {
    const std::string file = dir_.file("read-only.bin");
    WriteBytes(file, Bytes("xyz"));
    ::chmod(file.c_str(), 0444);
    const int result = test::RunInChildProcess([&file] {
        if (!test::DropRootPrivileges()) return 100;
        return WriteBinaryFile(file, CollectHexDigits("41")) == kOpenExistingFailed ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), Bytes("xyz"));
}

// Programs lock a file in ways that do not see each other; whichever
// another program takes, the writer keeps out of the file while it is
// held, and keeps that program out while the writer holds it.
struct LockCase {
    const char* name;
    test::LockKind kind;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class OtherLock : public WriteBinaryFileTest, public testing::WithParamInterface<LockCase> {};

TEST_P(OtherLock, KeepsTheWriterOut) {
    const std::string file = dir_.file("locked.bin");
    WriteBytes(file, Bytes("xyz"));
    {
        const test::ForeignLock lock(file, GetParam().kind);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("41")), kOpenExistingFailed);
    }
    EXPECT_EQ(ReadBytes(file), Bytes("xyz"));
    EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("41")), kWriteSucceeded);
}

TEST_P(OtherLock, CannotBeTakenWhileTheWriterHoldsTheFile) {
    for (const bool exists : {false, true}) {
        const std::string file = dir_.file(exists ? "existing.bin" : "new.bin");
        if (exists) WriteBytes(file, Bytes("xyz"));
        bool taken = true;
        test::gBeforeNextSync = [&] { taken = test::AnotherProcessCanLock(file, GetParam().kind); };
        EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("4142")), kWriteSucceeded);
        EXPECT_FALSE(test::gBeforeNextSync) << "the writer never synced the file";
        test::gBeforeNextSync = nullptr;
        EXPECT_FALSE(taken) << (exists ? "existing file" : "new file");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OtherLock,
                         testing::Values(LockCase{"ProcessRecordLock", test::LockKind::kProcessRecord},
                                         LockCase{"OpenFileRecordLock", test::LockKind::kOpenFileRecord},
                                         LockCase{"Flock", test::LockKind::kFlock}),
                         [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// A file-size limit makes the write fail part-way, as a full disk would.
TEST_F(WriteBinaryFileTest, FailedWriteKeepsBytesBeforeItAndClosesTheFile) {
    constexpr rlim_t kLimit = 100'000;
    const std::string file = dir_.file("limited.bin");
    const std::vector<std::uint8_t> bytes = PatternBytes(3 * kLimit);
    const std::string digits = HexOf(bytes);

    const int result = test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        const int descriptorsBefore = test::OpenDescriptorCount();
        if (WriteBinaryFile(file, CollectHexDigits(digits)) != kWriteFailed) return 1;
        return test::OpenDescriptorCount() == descriptorsBefore ? 0 : 2;
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kLimit));

    EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits(digits)), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), bytes);
}

// A full disk or a quota may show only when the bytes are put on the
// device, and a close cut short by a signal cannot tell whether they
// arrived: either is a failed write, with the bytes before it kept.
struct SyncCase {
    const char* name;
    // Points to a global flag that makes one system call fail. The test sets it before the write
    // and expects the call to clear it.
    std::atomic<bool>* armed;
    std::int32_t result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test.
class SyncAndClose : public WriteBinaryFileTest, public testing::WithParamInterface<SyncCase> {};

TEST_P(SyncAndClose, FailuresAreFailedWrites) {
    for (const bool exists : {false, true}) {
        const std::string file = dir_.file(exists ? "existing.bin" : "new.bin");
        if (exists) WriteBytes(file, Bytes("xyz"));
        *GetParam().armed = true;
        EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("4142")), GetParam().result) << (exists ? "existing file" : "new file");
        EXPECT_FALSE(*GetParam().armed) << "the writer never called it";
        EXPECT_EQ(ReadBytes(file), Bytes(exists ? "ABz" : "AB"));
    }
}

// The names become part of the test names, so they must differ and hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SyncAndClose,
                         testing::Values(SyncCase{"SyncFails", &test::gFailNextSync, kWriteFailed},
                                         SyncCase{"CloseInterrupted", &test::gInterruptNextClose, kWriteFailed}),
                         [](const testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// A new file's name is put on the device before success is said: after a
// crash right after the save the file is there. A folder that cannot be
// synced fails the create, with the file left as it was made.
TEST_F(WriteBinaryFileTest, NewFilesFolderIsSynced) {
    test::gSyncedFolders.clear();
    EXPECT_EQ(WriteBinaryFile(dir_.file("new.bin"), CollectHexDigits("4142")), kWriteSucceeded);
    EXPECT_EQ(test::gSyncedFolders, std::vector<std::string>{std::filesystem::canonical(dir_.path()).string()});

    test::gFailNextFolderSync = true;
    EXPECT_EQ(WriteBinaryFile(dir_.file("unsynced.bin"), CollectHexDigits("4142")), kCreateFailed);
    EXPECT_FALSE(test::gFailNextFolderSync) << "the writer never synced the folder";
    test::gFailNextFolderSync = false;
    EXPECT_EQ(ReadBytes(dir_.file("unsynced.bin")), Bytes(""));
}

// A link to another file, planted by someone else just as the writer
// creates the file it found missing: that file is written in place, its
// tail kept, as any existing file is, never emptied.
TEST_F(WriteBinaryFileTest, FileThatAppearsWhileCreatingIsWrittenInPlace) {
    const std::string other = dir_.file("other.bin");
    const std::string file = dir_.file("new.bin");
    WriteBytes(other, Bytes("xyz123"));
    test::gBeforeNextCreatingOpen = [&] { std::filesystem::create_symlink(other, file); };
    EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("4142")), kWriteSucceeded);
    EXPECT_FALSE(test::gBeforeNextCreatingOpen) << "the writer never created a file";
    test::gBeforeNextCreatingOpen = nullptr;
    EXPECT_EQ(ReadBytes(other), Bytes("ABz123"));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(WriteBinaryFileTest, SpecialFilesAreNotSynced) {
    test::gFailNextSync = true;
    EXPECT_EQ(WriteBinaryFile("/dev/null", CollectHexDigits("4142")), kWriteSucceeded);
    EXPECT_TRUE(test::gFailNextSync) << "a device was synced";
    test::gFailNextSync = false;
}

// Targets that are not regular files: the call answers at once, whether
// anyone reads or not, or within the stall limit when a reader stops.
struct SpecialTarget {
    const char* name;
    // Creates the target and returns its path. A pipe or socket is handed over through the
    // references, so that it lives on in the fixture while the writer runs.
    std::function<std::string(const test::TempDir&, std::unique_ptr<test::Fifo>&, std::unique_ptr<test::SocketFile>&)>
        make;
    std::int32_t result;
    // The default decodes to "AB", which the check of the received bytes relies on; a case that
    // sets other digits and expects success would need another check.
    std::string digits = "4142";
};

void PrintTo(const SpecialTarget& t, std::ostream* os) { *os << t.name; }

class SpecialTargets : public testing::TestWithParam<SpecialTarget> {
protected:
    test::TempDir dir_;
    // Declared after `dir_`, so the pipe and the socket are destroyed before the folder that holds
    // them.
    std::unique_ptr<test::Fifo> fifo_;
    std::unique_ptr<test::SocketFile> socket_;
};

TEST_P(SpecialTargets, AnswerWithoutWaiting) {
    const std::string path = GetParam().make(dir_, fifo_, socket_);
    EXPECT_EQ(WriteBinaryFile(path, CollectHexDigits(GetParam().digits)), GetParam().result);
    if (fifo_) {
        EXPECT_FALSE(fifo_->rescued()) << "the write waited for a reader";
        if (GetParam().result == kWriteSucceeded) {
            EXPECT_EQ(fifo_->received(), "AB");
        }
    }
}

// Where the failure shows depends on the target: a pipe without a reader and a socket already
// refuse to be opened, while /dev/full opens and then refuses the bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialTargets,
    testing::Values(SpecialTarget{"FifoWithoutReader",
                                  [](const test::TempDir& dir, auto& fifo, auto&) {
                                      fifo = std::make_unique<test::Fifo>(dir.path() / "fifo", test::Fifo::Reader::kNone);
                                      return dir.file("fifo");
                                  },
                                  kOpenExistingFailed},
                    SpecialTarget{"FifoWithReader",
                                  [](const test::TempDir& dir, auto& fifo, auto&) {
                                      fifo = std::make_unique<test::Fifo>(dir.path() / "fifo", test::Fifo::Reader::kDrains);
                                      return dir.file("fifo");
                                  },
                                  kWriteSucceeded},
                    // More than the pipe holds, so the writer must wait.
                    SpecialTarget{"FifoWhoseReaderNeverReads",
                                  [](const test::TempDir& dir, auto& fifo, auto&) {
                                      // 2 Mi digits "A" decode to 1 MiB of 0xAA bytes.
                                      fifo = std::make_unique<test::Fifo>(dir.path() / "fifo",
                                                                          test::Fifo::Reader::kNeverReads);
                                      return dir.file("fifo");
                                  },
                                  kWriteFailed, std::string(std::size_t{2} << 20, 'A')},
                    SpecialTarget{"Socket",
                                  [](const test::TempDir& dir, auto&, auto& socket) {
                                      socket = std::make_unique<test::SocketFile>(dir.path() / "socket");
                                      return dir.file("socket");
                                  },
                                  kOpenExistingFailed},
                    SpecialTarget{"DevNull", [](const test::TempDir&, auto&, auto&) { return std::string("/dev/null"); },
                                  kWriteSucceeded},
                    SpecialTarget{"DevFull", [](const test::TempDir&, auto&, auto&) { return std::string("/dev/full"); },
                                  kWriteFailed}),
    [](const testing::TestParamInfo<SpecialTarget>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
