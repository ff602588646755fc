// Saving to what is not a regular file, through the window: the window
// answers at once with the message the writer's result calls for, and the
// program lives. A reader that stops is in SlowWriteTest.cpp.

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/SpecialFiles.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/Application.h"
#include "conversion/BinaryFileWriter.h"

namespace hexquill {
namespace {

class SaveToSpecialTarget;

struct SpecialTarget {
    const char* name;
    std::function<QString(SaveToSpecialTarget&)> make;
    QString message;  // none when the write succeeds
};

void PrintTo(const SpecialTarget& t, std::ostream* os) { *os << t.name; }

class SaveToSpecialTarget : public MainWindowTest, public testing::WithParamInterface<SpecialTarget> {
public:
    QString Path(const char* name) const { return PathOf(name); }
    void SetText(const QString& text) { Type(text); }
    // The dialog would add its suffix to a device's own name.
    QString LinkTo(const char* device) const {
        const QString link = Path("device.bin");
        std::filesystem::create_symlink(device, link.toStdString());
        return link;
    }

    std::unique_ptr<test::Fifo> fifo_;
    std::unique_ptr<test::SocketFile> socket_;
};

// A FIFO with `reader`, after the text is made `digits` digits long when
// that is given.
std::function<QString(SaveToSpecialTarget&)> Fifo(test::Fifo::Reader reader, int digits = 0) {
    return [reader, digits](SaveToSpecialTarget& self) {
        if (digits > 0) self.SetText(QString(digits, u'A'));
        self.fifo_ = std::make_unique<test::Fifo>(self.Path("fifo.bin").toStdString(), reader);
        return self.Path("fifo.bin");
    };
}

TEST_P(SaveToSpecialTarget, AnswersAtOnce) {
    Type(QStringLiteral("41 42"));
    const QString path = GetParam().make(*this);
    std::vector<test::ModalAction> actions{SaveAs(path)};
    std::vector<QString> dialogs{QStringLiteral("QFileDialog")};
    if (!GetParam().message.isEmpty()) {
        actions.push_back(ExpectMessage(GetParam().message));
        dialogs.push_back(QStringLiteral("QMessageBox"));
    }
    EXPECT_EQ(ClickOutput(std::move(actions)), dialogs);
    if (fifo_) {
        EXPECT_FALSE(fifo_->rescued()) << "the window waited for a reader";
        if (GetParam().message.isEmpty()) {
            EXPECT_EQ(fifo_->received(), "AB");
        }
        // A reader that never reads holds its end until it goes.
        fifo_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveToSpecialTarget,
    testing::Values(SpecialTarget{"FifoWithoutReader", Fifo(test::Fifo::Reader::kNone), QStringLiteral("Error! (-2)")},
                    SpecialTarget{"FifoWithReader", Fifo(test::Fifo::Reader::kDrains), QString()},
                    // More than the pipe holds: the reader's leaving is met
                    // by the writer.
                    SpecialTarget{"FifoWhoseReaderLeaves", Fifo(test::Fifo::Reader::kLeavesAfter10Bytes, 2 << 20),
                                  QStringLiteral("Error! (-4)")},
                    SpecialTarget{"Socket",
                                  [](SaveToSpecialTarget& self) {
                                      self.socket_ = std::make_unique<test::SocketFile>(self.Path("socket.bin").toStdString());
                                      return self.Path("socket.bin");
                                  },
                                  QStringLiteral("Error! (-2)")},
                    SpecialTarget{"DevNull", [](SaveToSpecialTarget& self) { return self.LinkTo("/dev/null"); },
                                  QString()},
                    SpecialTarget{"DevFull", [](SaveToSpecialTarget& self) { return self.LinkTo("/dev/full"); },
                                  QStringLiteral("Error! (-4)")}),
    [](const testing::TestParamInfo<SpecialTarget>& info) { return std::string(info.param.name); });

// Under a file-size limit, with the signal that enforces it left as the
// system sets it, the program's start-up makes a write past the limit a
// failed write (-4) instead of the end of the process.
TEST(FileSizeLimit, PastItAWriteFailsAndTheProgramLives) {
    const test::TempDir dir;
    const std::string file = dir.file("limited.bin");
    const int result = test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{1 << 20, 1 << 20};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        PrepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        return WriteBinaryFile(file, CollectHexDigits(std::string(4 << 20, 'A'))) == kWriteFailed ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended by a signal";
    EXPECT_EQ(std::filesystem::file_size(file), std::uintmax_t{1} << 20);
}

}  // namespace
}  // namespace hexquill
