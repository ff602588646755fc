// The whole way through the real main window, offscreen: hex text is pasted
// into the editor and shown, "Bin出力" is clicked, the save dialog opens and
// is answered, and the file is written. Each case runs in a fresh process so
// that its peak memory is its own.
//
//   hexquill_editor_bench [repetitions [case name part]]
//
// Times are medians over the repetitions; the peak is the process's largest
// resident set, beside the size of the text. The "edit" cases run once: each
// of their keys is a median of its own, and the first key after a paste is
// one figure. The "X clipboard" cases paste what another program holds on
// an X display (run them under xvfb-run), in turns with their peers.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "editor/PlainTextEditor.h"
#include "ui/Application.h"
#include "tests/support/ClipboardOwner.h"
#include "ui/MainWindow.h"
#include "bench/ProcessStatus.h"

namespace {

enum class Shape { kOneSolidLine, kOneSpacedLine, kLinesOf32Digits };

constexpr qsizetype kMiB = qsizetype{1} << 20;

QString MakeHex(Shape shape, qsizetype bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::mt19937 random(7);
    QString text;
    text.reserve(bytes + 2);
    int pairsOnLine = 0;
    while (text.size() < bytes) {
        text += QLatin1Char(kDigits[random() % 16]);
        text += QLatin1Char(kDigits[random() % 16]);
        ++pairsOnLine;
        if (shape == Shape::kOneSpacedLine) text += QLatin1Char(' ');
        if (shape == Shape::kLinesOf32Digits && pairsOnLine == 16) {
            text += QLatin1Char('\n');
            pairsOnLine = 0;
        }
    }
    return text;
}

// `unit` repeated on one line until the text holds `characters`.
QString Repeat(const QString& unit, qsizetype characters) {
    QString text;
    text.reserve(characters + unit.size());
    while (text.size() < characters) text += unit;
    return text;
}

// Short lines with every line end a paste may bring: CR LF, LF, CR and
// U+2028, 16 characters in 18 bytes of UTF-8.
QString ShortLines(qsizetype characters) {
    return Repeat(QStringLiteral("41 42\r\n43\n44\r45\u2028"), characters);
}

enum class Run {
    kConvert,  // paste, then write the digits out
    kEdit,     // paste, then act on the text
    kCycles,   // paste; then select all, delete, undo, redo and paste again, ten times
    kPlaces,   // paste anew for each of start, middle and end, then edit there
    kClipboard,                // paste from another program through the X clipboard, beside hex of as many bytes
    kClipboardInQPlainTextEdit,  // the same into a QPlainTextEdit
    kPastes,   // paste at the end four times, a key at the start after each
    kJumps,    // keys at the start, the middle and the end in turn
    kScattered,  // keys and undo after many edits far apart
};

struct Case {
    const char* name;
    std::function<QString()> make;
    Run run;
};

const Case kCases[] = {
    {"1 MiB, one solid line", [] { return MakeHex(Shape::kOneSolidLine, 1 * kMiB); }, Run::kConvert},
    {"1 MiB, one line of spaced pairs", [] { return MakeHex(Shape::kOneSpacedLine, 1 * kMiB); }, Run::kConvert},
    {"8 MiB, one line of spaced pairs", [] { return MakeHex(Shape::kOneSpacedLine, 8 * kMiB); }, Run::kConvert},
    {"8 MiB, lines of 32 digits", [] { return MakeHex(Shape::kLinesOf32Digits, 8 * kMiB); }, Run::kConvert},
    {"8 MiB, one solid line", [] { return MakeHex(Shape::kOneSolidLine, 8 * kMiB); }, Run::kConvert},
    // Zero fill: digits and blanks only, no letter to tell the line's direction.
    {"8 MiB, one line of spaced zeros", [] { return Repeat(QStringLiteral("00 "), 8 * kMiB); }, Run::kConvert},
    {"32 MiB, one solid line", [] { return MakeHex(Shape::kOneSolidLine, 32 * kMiB); }, Run::kConvert},
    {"32 MiB, lines of 32 digits", [] { return MakeHex(Shape::kLinesOf32Digits, 32 * kMiB); }, Run::kConvert},
    {"128 MiB, lines of 32 digits", [] { return MakeHex(Shape::kLinesOf32Digits, 128 * kMiB); }, Run::kConvert},
    {"128 MiB, one solid line", [] { return MakeHex(Shape::kOneSolidLine, 128 * kMiB); }, Run::kConvert},
    {"512 MiB, lines of 32 digits", [] { return MakeHex(Shape::kLinesOf32Digits, 512 * kMiB); }, Run::kConvert},
    // Runs of blanks never wrap: each is one row.
    {"8 Mi spaces, one row", [] { return Repeat(QStringLiteral(" "), 8 * kMiB); }, Run::kEdit},
    {"8 Mi tabs, one row", [] { return Repeat(QStringLiteral("\t"), 8 * kMiB); }, Run::kEdit},
    {"8 Mi zero-width spaces, one row", [] { return Repeat(QStringLiteral("\u200B"), 8 * kMiB); }, Run::kEdit},
    // Scripts and separators beyond ASCII, 1 Mi characters on one line.
    {"1 Mi, words and zero-width spaces", [] { return Repeat(QStringLiteral("41\u200B42\u200B"), kMiB); }, Run::kEdit},
    {"1 Mi, words and ideographic spaces", [] { return Repeat(QStringLiteral("41\u3000\u898B\u51FA\u3057\u3000"), kMiB); }, Run::kEdit},
    {"1 Mi, words and no-break spaces", [] { return Repeat(QStringLiteral("41\u00A042\u00A0"), kMiB); }, Run::kEdit},
    {"1 Mi, combining marks", [] { return Repeat(QStringLiteral("e\u0301a\u0300 "), kMiB); }, Run::kEdit},
    {"1 Mi, marks on blanks", [] { return Repeat(QStringLiteral("41 \u0301 42\u3000\u0308 "), kMiB); }, Run::kEdit},
    {"1 Mi, Thai", [] { return Repeat(QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"), kMiB); }, Run::kEdit},
    {"1 Mi, emoji", [] { return Repeat(QStringLiteral("\U0001F600\U0001F44D\U0001F3FD "), kMiB); }, Run::kEdit},
    // As fast to paste as hex of the same size, also from another program
    // (15 MiB of UTF-8, beside hex of as many bytes).
    {"8 Mi, short lines, mixed ends", [] { return ShortLines(8 * kMiB); }, Run::kEdit},
    {"X clipboard: 15 MiB, short lines", [] { return ShortLines(15 * kMiB / 18 * 16); }, Run::kClipboard},
    {"X clipboard: 15 MiB, QPlainTextEdit", [] { return ShortLines(15 * kMiB / 18 * 16); },
     Run::kClipboardInQPlainTextEdit},
    {"64 MiB, ten edit cycles", [] { return MakeHex(Shape::kLinesOf32Digits, 64 * kMiB); }, Run::kCycles},
    {"edit 8 MiB lines", [] { return MakeHex(Shape::kLinesOf32Digits, 8 * kMiB); }, Run::kPlaces},
    {"edit 8 MiB solid", [] { return MakeHex(Shape::kOneSolidLine, 8 * kMiB); }, Run::kPlaces},
    {"edit 32 MiB lines", [] { return MakeHex(Shape::kLinesOf32Digits, 32 * kMiB); }, Run::kPlaces},
    {"edit 32 MiB solid", [] { return MakeHex(Shape::kOneSolidLine, 32 * kMiB); }, Run::kPlaces},
    {"edit 128 MiB lines", [] { return MakeHex(Shape::kLinesOf32Digits, 128 * kMiB); }, Run::kPlaces},
    {"edit 128 MiB solid", [] { return MakeHex(Shape::kOneSolidLine, 128 * kMiB); }, Run::kPlaces},
    {"edit 128 MiB lines, four pastes", [] { return MakeHex(Shape::kLinesOf32Digits, 128 * kMiB); }, Run::kPastes},
    {"edit 512 MiB lines, four pastes", [] { return MakeHex(Shape::kLinesOf32Digits, 512 * kMiB); }, Run::kPastes},
    {"edit 1 MiB lines, jumps", [] { return MakeHex(Shape::kLinesOf32Digits, 1 * kMiB); }, Run::kJumps},
    {"edit 128 MiB lines, jumps", [] { return MakeHex(Shape::kLinesOf32Digits, 128 * kMiB); }, Run::kJumps},
    {"edit 512 MiB lines, jumps", [] { return MakeHex(Shape::kLinesOf32Digits, 512 * kMiB); }, Run::kJumps},
    {"edit 32 MiB lines, scattered", [] { return MakeHex(Shape::kLinesOf32Digits, 32 * kMiB); }, Run::kScattered},
};

struct Timings {
    double paste = 0;     // paste until the editor has painted it
    double toDialog = 0;  // click until the save dialog is shown
    double write = 0;     // dialog answered until the command returns
};

// Paste until the editor has painted it, in seconds.
double Paste(hexquill::PlainTextEditor* editor, const QString& text) {
    editor->clear();
    QApplication::clipboard()->setText(text);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    editor->paste();
    editor->viewport()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Clicks "Bin出力" and answers the save dialog with `output` as soon as it is
// shown.
Timings PasteAndConvert(hexquill::MainWindow& window, const QString& text, const std::string& output) {
    auto* editor = window.findChild<hexquill::PlainTextEditor*>(QStringLiteral("editor"));
    Timings timings;
    timings.paste = Paste(editor, text);
    QElapsedTimer clock;

    qint64 answered = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Made by the first click.
        auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("saveDialog"));
        if (dialog == nullptr || !dialog->isVisible()) return;
        answer.stop();
        timings.toDialog = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (QWidget* focus = dialog->focusWidget()) focus->clearFocus();
        dialog->selectFile(QString::fromStdString(output));
        answered = clock.nsecsElapsed();
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    clock.restart();
    window.findChild<QToolButton*>(QStringLiteral("outputButton"))->click();
    timings.write = static_cast<double>(clock.nsecsElapsed() - answered) / 1e9;
    return timings;
}

constexpr int kSamples = 15;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Time of `act` followed by a repaint of the editor (when there is one), in
// milliseconds.
double Milliseconds(QWidget* editor, const std::function<void()>& act) {
    QElapsedTimer clock;
    clock.start();
    act();
    if (editor != nullptr) editor->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The median of `act`'s times, each as Milliseconds() takes it.
double MedianMilliseconds(QWidget* editor, const std::function<void()>& act) {
    std::vector<double> times;
    for (int i = 0; i < kSamples; ++i) times.push_back(Milliseconds(editor, act));
    return Median(times);
}

void Press(QWidget* editor, QKeySequence::StandardKey key) {
    const QKeyCombination combination = QKeySequence(key)[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(editor, &press);
}

void Type(QWidget* editor) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QApplication::sendEvent(editor, &press);
}

void PressKey(QWidget* editor, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
}

// Typing, moving and scrolling with the whole text in the editor.
void PrintResponsiveness(hexquill::PlainTextEditor* editor) {
    const double typeAtEnd = MedianMilliseconds(editor, [editor] {
        Press(editor, QKeySequence::MoveToEndOfDocument);
        Type(editor);
    });
    const double typeAtStart = MedianMilliseconds(editor, [editor] {
        Press(editor, QKeySequence::MoveToStartOfDocument);
        Type(editor);
    });
    const double pageDown = MedianMilliseconds(editor, [editor] { Press(editor, QKeySequence::MoveToNextPage); });
    const double wheel = MedianMilliseconds(editor, [editor] {
        const QPointF inside(10, 10);
        QWheelEvent turn(inside, editor->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &turn);
    });
    const double selectToEnd = MedianMilliseconds(editor, [editor] {
        Press(editor, QKeySequence::MoveToStartOfDocument);
        Press(editor, QKeySequence::SelectEndOfDocument);
    });
    std::printf("%-34s type at end %.2f ms, at start %.2f ms, page down %.2f ms, wheel %.2f ms, select to end %.2f ms\n",
                "", typeAtEnd, typeAtStart, pageDown, wheel, selectToEnd);

    // The state right after a paste: the caret at the end.
    Press(editor, QKeySequence::MoveToEndOfDocument);
    QWidget* window = editor->window();
    int widen = 0;
    const double resize = MedianMilliseconds(editor, [window, &widen] {
        widen = 20 - widen;
        window->resize(window->width() + (widen > 0 ? widen : -20), window->height());
    });
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(editor)->textInterface();
    const int end = text->characterCount();
    const auto query = [text, end](QAccessible::TextBoundaryType boundary) {
        return MedianMilliseconds(nullptr, [text, end, boundary] {
            int start = 0;
            int stop = 0;
            text->textAtOffset(end - 1, boundary, &start, &stop);
            text->textBeforeOffset(end / 2, boundary, &start, &stop);
            text->textAfterOffset(end / 2, boundary, &start, &stop);
        });
    };
    std::printf("%-34s resize and repaint %.2f ms; screen reader character %.3f ms, word %.3f ms, line %.3f ms\n", "",
                resize, query(QAccessible::CharBoundary), query(QAccessible::WordBoundary),
                query(QAccessible::LineBoundary));
}

long PeakResidentKiB() {
    return hexquill::bench::StatusKiB("VmHWM:");
}

long ResidentKiB() {
    return hexquill::bench::StatusKiB("VmRSS:");
}

// What the window does while nobody touches it, and the keys and clicks
// that act on the caret's row.
void PrintIdleAndEditing(hexquill::PlainTextEditor* editor) {
    QWidget* viewport = editor->viewport();
    Press(editor, QKeySequence::MoveToEndOfDocument);
    const double repaint = MedianMilliseconds(nullptr, [viewport] { viewport->repaint(); });
    const double blink =
        MedianMilliseconds(nullptr, [editor, viewport] { viewport->repaint(editor->cursorRect().adjusted(-1, 0, 1, 0)); });
    const double backspace = MedianMilliseconds(editor, [editor] { PressKey(editor, Qt::Key_Backspace); });
    const double toStart = MedianMilliseconds(editor, [editor] { Press(editor, QKeySequence::MoveToStartOfDocument); });
    const double pageUp = MedianMilliseconds(editor, [editor] {
        Press(editor, QKeySequence::MoveToEndOfDocument);
        Press(editor, QKeySequence::MoveToPreviousPage);
    });
    const double click = MedianMilliseconds(editor, [viewport] {
        const QPointF point(viewport->width() / 2.0, viewport->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, point, viewport->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, viewport->mapToGlobal(point), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    });
    Press(editor, QKeySequence::MoveToStartOfDocument);
    const double selectPageAndDelete = MedianMilliseconds(editor, [editor] {
        Press(editor, QKeySequence::SelectNextPage);
        PressKey(editor, Qt::Key_Backspace);
    });
    std::printf("%-34s repaint %.2f ms, caret blink %.2f ms, backspace %.2f ms, to start %.2f ms, page up %.2f ms, "
                "click %.2f ms, select a page and delete %.2f ms\n",
                "", repaint, blink, backspace, toStart, pageUp, click, selectPageAndDelete);
}

void Send(QWidget* editor, QKeySequence::StandardKey key) {
    Press(editor, key);
    editor->repaint();
}

// Converting one dump after another: what the history keeps of the texts
// replaced and taken back must stay within its budget.
void RunCycles(hexquill::PlainTextEditor* editor, const QString& text, double textMiB) {
    QApplication::clipboard()->setText(text);
    std::vector<double> times;
    Send(editor, QKeySequence::Paste);
    for (int cycle = 1; cycle <= 10; ++cycle) {
        QElapsedTimer clock;
        clock.start();
        Send(editor, QKeySequence::SelectAll);
        PressKey(editor, Qt::Key_Delete);
        Send(editor, QKeySequence::Undo);
        Send(editor, QKeySequence::Redo);
        Send(editor, QKeySequence::Paste);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        std::printf("%-34s cycle %2d: resident %6.0f MiB\n", "", cycle, static_cast<double>(ResidentKiB()) / 1024);
    }
    const double peak = static_cast<double>(PeakResidentKiB()) / 1024;
    std::printf("%-34s cycle %.3f s; peak %6.0f MiB = %4.1f x text (history budget: %.0f MiB)\n", "", Median(times), peak,
                peak / textMiB, std::max(64.0, 4 * textMiB));
}

// Editing at the start, the middle and the end of a large text, each right
// after a paste of its own, so that every first key is the first after a
// paste. Every measured key changes the text; the untimed ones around them
// keep each like the others.
void RunPlaces(hexquill::PlainTextEditor* editor, const char* name, const QString& text) {
    const std::pair<const char*, std::function<void()>> places[] = {
        {"start:", [editor] { Press(editor, QKeySequence::MoveToStartOfDocument); }},
        {"middle:",
         [editor] {
             const qsizetype middle = editor->buffer().size() / 2;
             editor->setSelection(middle, middle);
         }},
        {"end:", [editor] { Press(editor, QKeySequence::MoveToEndOfDocument); }},
    };
    for (const auto& [place, moveThere] : places) {
        Paste(editor, text);
        moveThere();
        editor->repaint();
        const double firstKey = Milliseconds(editor, [editor] { Type(editor); });
        const double type = MedianMilliseconds(editor, [editor] { Type(editor); });
        // Takes back the digits just typed.
        const double backspace = MedianMilliseconds(editor, [editor] { PressKey(editor, Qt::Key_Backspace); });
        // Digits typed for Delete to take, as at the end there is nothing
        // after the caret.
        const qsizetype caret = editor->cursorPosition();
        for (int i = 0; i < kSamples; ++i) Type(editor);
        editor->setSelection(caret, caret);
        const double del = MedianMilliseconds(editor, [editor] { PressKey(editor, Qt::Key_Delete); });
        const double enter = MedianMilliseconds(editor, [editor] { PressKey(editor, Qt::Key_Return); });
        // Each round takes back and makes again one digit of its own: typed
        // after a line break or a Backspace, it joins no earlier step, and
        // the Backspace leaves the text as the round found it.
        std::vector<double> undo, redo;
        for (int i = 0; i < kSamples; ++i) {
            Type(editor);
            undo.push_back(Milliseconds(editor, [editor] { Press(editor, QKeySequence::Undo); }));
            redo.push_back(Milliseconds(editor, [editor] { Press(editor, QKeySequence::Redo); }));
            PressKey(editor, Qt::Key_Backspace);
        }
        std::printf("%-34s %-7s first key %.2f ms; type %.2f, backspace %.2f, delete %.2f, enter %.2f, undo %.2f, "
                    "redo %.2f ms\n",
                    name, place, firstKey, type, backspace, del, enter, Median(undo), Median(redo));
        std::fflush(stdout);
    }
}

// ---- Pastes from another program, through the X clipboard

double MainThreadCpuMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

struct PasteCost {
    double cpu = 0;   // of the main thread, in milliseconds
    double wall = 0;  // in milliseconds
    bool right = false;
};

QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .replace(QChar::LineSeparator, u'\n');
}

// In a process of its own, as a fresh program: Ctrl+V into the window's
// editor, or else into a QPlainTextEdit, until it has painted the text,
// which must be `expected`.
PasteCost PasteInFreshProcess(bool intoOurs, const QString& expected) {
    int result[2];
    if (pipe(result) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        int argc = 1;
        char name[] = "hexquill_editor_bench";
        char* argv[] = {name, nullptr};
        hexquill::Application application(argc, argv);
        hexquill::PrepareApplication(application);
        hexquill::MainWindow window;
        auto* editor = window.findChild<hexquill::PlainTextEditor*>(QStringLiteral("editor"));
        QPlainTextEdit reference;
        QWidget* target = editor;
        if (intoOurs) {
            window.show();
        } else {
            reference.setFont(editor->font());
            reference.resize(editor->size());
            reference.show();
            target = &reference;
        }
        // Shown and idle, as a window waits for the user.
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);

        PasteCost cost;
        QElapsedTimer clock;
        const double cpu = MainThreadCpuMilliseconds();
        clock.start();
        Press(target, QKeySequence::Paste);
        target->repaint();
        cost.cpu = MainThreadCpuMilliseconds() - cpu;
        cost.wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        cost.right = (intoOurs ? editor->toPlainText() : reference.toPlainText()) == expected;
        if (write(result[1], &cost, sizeof cost) != sizeof cost) std::_Exit(1);
        std::_Exit(0);
    }
    close(result[1]);
    PasteCost cost;
    if (read(result[0], &cost, sizeof cost) != sizeof cost) cost = {};
    close(result[0]);
    waitpid(child, nullptr, 0);
    return cost;
}

// The case's text and hex lines of as many bytes of UTF-8, each pasted from
// another program in turns, each into a program started for it: the
// window's editor, or else a QPlainTextEdit.
void RunClipboard(const Case& benchCase, int repetitions) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("%-34s needs an X display (xvfb-run -a hexquill_editor_bench)\n", benchCase.name);
        return;
    }
    const QString text = benchCase.make();
    const QString hex = MakeHex(Shape::kLinesOf32Digits, text.toUtf8().size());
    const QString expected[] = {hex, WithLineFeeds(text)};
    qputenv("QT_QPA_PLATFORM", "xcb");
    hexquill::test::ClipboardOwner owner({hex, text});

    std::vector<double> cpu[2];
    std::vector<double> wall[2];
    bool right = true;
    for (int i = 0; i < repetitions; ++i) {
        for (std::size_t t = 0; t < 2; ++t) {
            if (!owner.own(t)) std::abort();
            const PasteCost cost = PasteInFreshProcess(benchCase.run == Run::kClipboard, expected[t]);
            cpu[t].push_back(cost.cpu);
            wall[t].push_back(cost.wall);
            right = right && cost.right;
        }
    }
    std::printf("%-34s %.1f Mi characters beside hex of %.1f Mi%s\n", benchCase.name,
                static_cast<double>(text.size()) / kMiB, static_cast<double>(hex.size()) / kMiB,
                right ? "" : "  WRONG TEXT");
    std::printf("%-34s main thread: hex %7.1f ms, text %7.1f ms = %4.2f x hex; wall: hex %7.1f ms, text %7.1f ms "
                "= %4.2f x hex\n",
                "", Median(cpu[0]), Median(cpu[1]), Median(cpu[1]) / Median(cpu[0]), Median(wall[0]), Median(wall[1]),
                Median(wall[1]) / Median(wall[0]));
    std::fflush(stdout);
}

// Pastes of the same text at the end, one after another, each followed by
// a key at the start: as far from the paste as the text allows.
void RunPastes(hexquill::PlainTextEditor* editor, const char* name, const QString& text) {
    editor->clear();
    QApplication::clipboard()->setText(text);
    QApplication::processEvents();
    for (int paste = 1; paste <= 4; ++paste) {
        Press(editor, QKeySequence::MoveToEndOfDocument);
        const double pasteTime = Milliseconds(editor, [editor] { editor->paste(); });
        Press(editor, QKeySequence::MoveToStartOfDocument);
        editor->repaint();
        const double firstKey = Milliseconds(editor, [editor] { Type(editor); });
        std::printf("%-34s paste %d: %7.1f ms, then first key at the start %.2f ms (%.0f Mi characters)\n", name, paste,
                    pasteTime, firstKey, static_cast<double>(editor->buffer().size()) / kMiB);
        std::fflush(stdout);
    }
}

// A key at the start, one in the middle and one at the end, in turn: each
// edit far from the last.
void RunJumps(hexquill::PlainTextEditor* editor, const char* name, const QString& text) {
    Paste(editor, text);
    const std::function<void()> places[] = {
        [editor] { Press(editor, QKeySequence::MoveToStartOfDocument); },
        [editor] {
            const qsizetype middle = editor->buffer().size() / 2;
            editor->setSelection(middle, middle);
        },
        [editor] { Press(editor, QKeySequence::MoveToEndOfDocument); },
    };
    std::vector<double> all;
    std::vector<double> at[std::size(places)];
    for (int round = 0; round < kSamples; ++round) {
        for (std::size_t place = 0; place < std::size(places); ++place) {
            places[place]();
            editor->repaint();
            const double key = Milliseconds(editor, [editor] { Type(editor); });
            at[place].push_back(key);
            all.push_back(key);
        }
    }
    std::printf("%-34s key %.2f ms: at the start %.2f, in the middle %.2f, at the end %.2f ms\n", name, Median(all),
                Median(at[0]), Median(at[1]), Median(at[2]));
    std::fflush(stdout);
}

// Keys, and their undo, at random places after as many edits, each at a
// random place of its own, since the text was set. Timed as the editor
// takes the event, without the repaint that follows, which is the same
// after any number of edits.
void RunScattered(hexquill::PlainTextEditor* editor, const char* name, const QString& text) {
    editor->setPlainText(text);
    std::mt19937 random(5);
    const auto anywhere = [editor, &random] {
        const auto position = static_cast<qsizetype>(random() % static_cast<std::size_t>(editor->buffer().size() + 1));
        editor->setSelection(position, position);
    };
    int made = 0;
    for (const int edits : {0, 1000, 200000}) {
        for (; made < edits; ++made) {
            anywhere();
            Type(editor);
        }
        std::vector<double> key, undo;
        for (int i = 0; i < kSamples; ++i) {
            anywhere();
            key.push_back(Milliseconds(nullptr, [editor] { Type(editor); }));
            undo.push_back(Milliseconds(nullptr, [editor] { Press(editor, QKeySequence::Undo); }));
        }
        std::printf("%-34s after %6d edits: key %.4f ms, undo %.4f ms\n", name, edits, Median(key), Median(undo));
        std::fflush(stdout);
    }
}

void RunCase(const Case& benchCase, int repetitions) {
    if (benchCase.run == Run::kClipboard || benchCase.run == Run::kClipboardInQPlainTextEdit) {
        RunClipboard(benchCase, repetitions);
        return;
    }
    int argc = 1;
    char name[] = "hexquill_editor_bench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    hexquill::PrepareApplication(application);
    hexquill::MainWindow window;
    window.show();
    QApplication::processEvents();
    auto* editor = window.findChild<hexquill::PlainTextEditor*>(QStringLiteral("editor"));

    const QString text = benchCase.make();
    const double textMiB = static_cast<double>(text.size()) / kMiB;
    const double peakBefore = static_cast<double>(PeakResidentKiB()) / 1024;
    if (benchCase.run == Run::kCycles) {
        std::printf("%s\n", benchCase.name);
        RunCycles(editor, text, textMiB);
        std::fflush(stdout);
        return;
    }
    // The edits at places of their own, each printing its figures.
    const std::pair<Run, void (*)(hexquill::PlainTextEditor*, const char*, const QString&)> edits[] = {
        {Run::kPlaces, RunPlaces}, {Run::kPastes, RunPastes}, {Run::kJumps, RunJumps}, {Run::kScattered, RunScattered}};
    for (const auto& [run, edit] : edits) {
        if (benchCase.run != run) continue;
        edit(editor, benchCase.name, text);
        return;
    }
    if (benchCase.run == Run::kConvert) {
        const std::string output =
            (std::filesystem::temp_directory_path() / ("hexquill-editor-bench-" + std::to_string(getpid()) + ".bin"))
                .string();
        std::vector<double> paste, toDialog, write;
        for (int i = 0; i < repetitions; ++i) {
            const Timings timings = PasteAndConvert(window, text, output);
            paste.push_back(timings.paste);
            toDialog.push_back(timings.toDialog);
            write.push_back(timings.write);
        }
        const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        const bool written = std::filesystem::file_size(output) == static_cast<std::uintmax_t>(digits / 2);
        std::filesystem::remove(output);
        const double peak = static_cast<double>(PeakResidentKiB()) / 1024;
        std::printf(
            "%-34s paste %7.3f s  to dialog %7.3f s  (sum %7.3f s)  write %6.3f s  peak %6.0f MiB = %5.1f x text%s\n",
            benchCase.name, Median(paste), Median(toDialog), Median(paste) + Median(toDialog), Median(write), peak,
            peak / textMiB, written ? "" : "  WRONG FILE SIZE");
    } else {
        std::vector<double> paste;
        for (int i = 0; i < repetitions; ++i) paste.push_back(Paste(editor, text));
        std::printf("%-34s paste %7.3f s  peak %6.0f MiB (%.0f MiB before)\n", benchCase.name, Median(paste),
                    static_cast<double>(PeakResidentKiB()) / 1024, peakBefore);
    }
    PrintResponsiveness(editor);
    PrintIdleAndEditing(editor);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string only = argc > 2 ? argv[2] : "";
    int failures = 0;
    for (const Case& benchCase : kCases) {
        if (!std::string_view(benchCase.name).starts_with(only)) continue;
        const pid_t child = fork();
        if (child == 0) {
            RunCase(benchCase, repetitions);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("%-34s failed (status %d)\n", benchCase.name, status);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
