// Saving to a FIFO whose reader takes 4 KiB every 0.2 s, or nothing at all:
// the window answers throughout, shows how far the write has got once it
// has taken half a second, and lets it be cancelled; a close asked for
// meanwhile waits until the write has ended.

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "tests/support/SpecialFiles.h"
#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

const QString kFileDialog = QStringLiteral("QFileDialog");
const QString kProgressDialog = QStringLiteral("hexquill::WriteProgressDialog");
const QString kMessageBox = QStringLiteral("QMessageBox");

// Twelve times what the reader takes at once: 2.4 s to write.
constexpr int kBytes = 12 * static_cast<int>(test::Fifo::kSlowReadBytes);

// Counts the editor's repaints and the longest time the window let pass
// without answering a timer that also asks for a repaint every 50 ms.
class Responsiveness : public QObject {
public:
    explicit Responsiveness(QWidget* viewport) : viewport_(viewport) {
        viewport_->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestGap_ = std::max(longestGap_, sinceTick_.restart());
            viewport_->update();
        });
        sinceTick_.start();
        timer_.start(50);
    }

    qint64 longestGapMilliseconds() const { return std::max(longestGap_, sinceTick_.elapsed()); }
    int repaints() const { return repaints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++repaints_;
        return false;
    }

private:
    QWidget* viewport_;
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longestGap_ = 0;
    int repaints_ = 0;
};

class SlowWrite : public MainWindowTest {
protected:
    // A FIFO with `reader`, and an editor full of digits for it.
    QString MakeTarget(test::Fifo::Reader reader) {
        Type(QString(2 * kBytes, u'5'));
        fifo_ = std::make_unique<test::Fifo>(dir_.path() / "fifo.bin", reader);
        return PathOf("fifo.bin");
    }

    // Watches the progress dialog: its bar's values as they change, and
    // `then` once something has been written.
    test::ModalAction WatchProgress(std::function<void(QDialog*)> then = nullptr) {
        return [this, then](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Hexquill"));
            auto* bar = dialog->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr);
            auto* watch = new QTimer(dialog);
            QObject::connect(watch, &QTimer::timeout, dialog, [this, dialog, bar, then, watch] {
                if (values_.empty() || values_.back() != bar->value()) values_.push_back(bar->value());
                if (then && bar->value() > 0) {
                    watch->stop();
                    then(dialog);
                }
            });
            watch->start(20);
        };
    }

    std::unique_ptr<test::Fifo> fifo_;
    std::vector<int> values_;
};

TEST_F(SlowWrite, SteadyReaderGetsEveryByteWhileTheWindowAnswers) {
    const QString path = MakeTarget(test::Fifo::Reader::kSlowButSteady);
    const Responsiveness responsiveness(Editor()->viewport());
    EXPECT_EQ(ClickOutput({SaveAs(path), WatchProgress()}), (std::vector<QString>{kFileDialog, kProgressDialog}));
    EXPECT_EQ(fifo_->received(), std::string(kBytes, '\x55'));
    EXPECT_LT(responsiveness.longestGapMilliseconds(), 1000);
    EXPECT_GT(responsiveness.repaints(), 10);
    EXPECT_GT(values_.size(), 3u) << "the progress never moved";
    EXPECT_TRUE(std::is_sorted(values_.begin(), values_.end()));
}

TEST_F(SlowWrite, CancelEndsItAsAFailedWriteKeepingWhatWasWritten) {
    const QString path = MakeTarget(test::Fifo::Reader::kSlowButSteady);
    const auto cancel = [](QDialog* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
    EXPECT_EQ(ClickOutput({SaveAs(path), WatchProgress(cancel), ExpectMessage(QStringLiteral("Error! (-4)"))}),
              (std::vector<QString>{kFileDialog, kProgressDialog, kMessageBox}));
    const std::string received = fifo_->received();
    EXPECT_GT(received.size(), 0u);
    EXPECT_LT(received.size(), static_cast<std::size_t>(kBytes));
    EXPECT_EQ(received, std::string(received.size(), '\x55'));
}

TEST_F(SlowWrite, ReaderThatTakesNothingIsAFailedWriteWhileTheWindowAnswers) {
    const QString path = MakeTarget(test::Fifo::Reader::kNeverReads);
    Type(QString(std::size_t{1} << 20, u'5'));
    const Responsiveness responsiveness(Editor()->viewport());
    EXPECT_EQ(ClickOutput({SaveAs(path), WatchProgress(), ExpectMessage(QStringLiteral("Error! (-4)"))}),
              (std::vector<QString>{kFileDialog, kProgressDialog, kMessageBox}));
    EXPECT_LT(responsiveness.longestGapMilliseconds(), 1000);
    fifo_.reset();
}

// As a signal asks the window to close: the close waits for the write,
// which ends as it would have, and then happens.
TEST_F(SlowWrite, CloseAskedForMidWriteWaitsUntilTheWriteHasEnded) {
    const QString path = MakeTarget(test::Fifo::Reader::kSlowButSteady);
    bool openAfterTheClose = false;
    const auto close = [this, &openAfterTheClose](QDialog*) {
        window_.close();
        openAfterTheClose = window_.isVisible();
    };
    EXPECT_EQ(ClickOutput({SaveAs(path), WatchProgress(close)}), (std::vector<QString>{kFileDialog, kProgressDialog}));
    EXPECT_TRUE(openAfterTheClose);
    EXPECT_FALSE(window_.isVisible());
    EXPECT_EQ(fifo_->received(), std::string(kBytes, '\x55'));
}

}  // namespace
}  // namespace hexquill
