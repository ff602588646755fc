// Where ibus is told the caret stands while an input method composes, told
// by Qt's own ibus plug-in on X11 with the window at the scale the run
// gives (QT_SCALE_FACTOR): ibus places its candidate list under that box,
// in the screen's pixels. A stand-in for ibus's portal keeps what the
// plug-in told it (tests/editor/ibus-portal).

#include <QApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <qpa/qplatformwindow.h>

#include "editor/PlainTextEditor.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

// What ibus was last told.
std::optional<QRect> ToldToIbus() {
    QDBusInterface told(QStringLiteral("org.freedesktop.portal.IBus"), QStringLiteral("/cursor"),
                        QStringLiteral("org.hexquill.CursorLocation"));
    const QDBusReply<QRect> last = told.call(QStringLiteral("Last"));
    return last.isValid() ? std::optional(last.value()) : std::nullopt;
}

// What ibus is told once it is what `expected` takes, or after five
// seconds: the plug-in tells it without waiting for an answer.
std::optional<QRect> ToldToIbusOnce(const std::function<bool(const QRect&)>& expected) {
    std::optional<QRect> told;
    const auto done = [&] {
        told = ToldToIbus();
        return told && expected(*told);
    };
    if (!QTest::qWaitFor(done, 5000)) told = ToldToIbus();
    return told;
}

// Within a pixel: at 1.5 times Qt rounds the window's place on the screen
// to its own pixels first.
bool Near(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
           std::abs(a.height() - b.height()) <= 1;
}

// A window shaped as the main window: a tool bar over the editor.
template <typename Editor>
class Window {
public:
    explicit Window(const QString& text) {
        auto* bar = new QToolBar;
        bar->addAction(QStringLiteral("Bin出力"));
        window_.addToolBar(bar);
        window_.setCentralWidget(editor_);
        editor_->setFont(test::EditorFont());
        editor_->setPlainText(text);
        // Away from the screen's corner, so that where the window stands
        // counts too.
        window_.setGeometry(101, 57, 492, 373);
        window_.show();
        window_.activateWindow();
        editor_->setFocus();
    }

    bool active() { return QTest::qWaitForWindowActive(&window_); }
    Editor& editor() { return *editor_; }

    // The caret's box in the screen's pixels: where the window stands on
    // the screen in them, and the caret's box in the window at the scale.
    QRect caretInPixels(const QRect& caret) const {
        const QWindow* window = window_.windowHandle();
        const qreal scale = window->devicePixelRatio();
        const QPointF inWindow = editor_->viewport()->mapTo(&window_, caret.topLeft());
        return QRect(window->handle()->geometry().topLeft() + (inWindow * scale).toPoint(),
                     (QSizeF(caret.size()) * scale).toSize());
    }

private:
    QMainWindow window_;
    Editor* editor_ = new Editor;
};

void Compose(QWidget& editor, const QString& text, int caret) {
    QInputMethodEvent compose(text, {{QInputMethodEvent::Cursor, caret, 1, QVariant()}});
    QApplication::sendEvent(&editor, &compose);
}

struct PlaceCase {
    const char* name;
    QString text;
    QString composition;
    int caret;  // in the composition
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CandidateList : public testing::TestWithParam<PlaceCase> {};

TEST_P(CandidateList, StandsUnderTheCaretInTheScreensPixels) {
    const PlaceCase& c = GetParam();
    Window<PlainTextEditor> window(c.text);
    ASSERT_TRUE(window.active());
    PlainTextEditor& editor = window.editor();
    editor.setSelection(c.text.size(), c.text.size());
    Compose(editor, c.composition, c.caret);
    const QRect caret = editor.cursorRect();
    ASSERT_FALSE(caret.isEmpty());
    const QRect expected = window.caretInPixels(caret);
    const std::optional<QRect> told = ToldToIbusOnce([&](const QRect& told) { return Near(told, expected); });
    ASSERT_TRUE(told) << "the stand-in for ibus's portal does not answer";
    EXPECT_PRED2(Near, *told, expected);
}

QString Lines(int count) {
    QString text;
    for (int line = 1; line <= count; ++line) text += QStringLiteral("%1 41 42 43 44 45 46 47\n").arg(line, 2, 10, QLatin1Char('0'));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CandidateList,
    testing::Values(PlaceCase{"OnTheFirstLine", QString(), QStringLiteral("にほんご"), 4},
                    PlaceCase{"OnLineTwentyOne", Lines(20), QStringLiteral("にほんご"), 4},
                    // The composition wraps at the right edge, its caret on
                    // the row below.
                    PlaceCase{"WrappedAtTheRightEdge", QStringLiteral("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55"),
                              QStringLiteral("にほんごのぶんしょうをながく"), 12},
                    // Its caret on the row where it starts.
                    PlaceCase{"WrappedCaretAtItsStart", QStringLiteral("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55"),
                              QStringLiteral("にほんごのぶんしょうをながく"), 0}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// Unscaled, ibus is told what it is told of QPlainTextEdit's caret, but for
// QPlainTextEdit's frame: it reports its caret from inside the frame, and
// its list stands a pixel left of and above the caret.
TEST(CandidateListUnscaled, StandsWhereQtsDoesButForItsFrame) {
    if (qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")) != QLatin1String("1")) {
        GTEST_SKIP() << "Qt's ibus plug-in places QPlainTextEdit's list under its caret only unscaled";
    }
    const QString text = QStringLiteral("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55");
    const QString composition = QStringLiteral("にほんごのぶんしょうをながく");
    QRect ours;
    {
        Window<PlainTextEditor> window(text);
        ASSERT_TRUE(window.active());
        window.editor().setSelection(text.size(), text.size());
        Compose(window.editor(), composition, 12);
        const QRect expected = window.caretInPixels(window.editor().cursorRect());
        ASSERT_EQ(ToldToIbusOnce([&](const QRect& told) { return told == expected; }), expected);
        ours = expected;
    }
    Window<QPlainTextEdit> window(text);
    window.editor().setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    window.editor().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ASSERT_TRUE(window.active());
    window.editor().moveCursor(QTextCursor::End);
    Compose(window.editor(), composition, 12);
    const QRect qt = ours.translated(-window.editor().viewport()->pos());
    EXPECT_EQ(ToldToIbusOnce([&](const QRect& told) { return told == qt; }), qt);
}

}  // namespace
}  // namespace hexquill
