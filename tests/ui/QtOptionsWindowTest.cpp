// Qt's options given alone: the program opens its window as Qt's options
// make it, instead of refusing the command line.

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

struct WindowCase {
    const char* name;
    QStringList arguments;
    QSize size;     // none: the window's own
    QString title;  // none: the window's own
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class QtOptionsAlone : public testing::TestWithParam<WindowCase> {};

QString Xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000)) return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

TEST_P(QtOptionsAlone, OpenTheWindow) {
    const WindowCase& c = GetParam();
    QProcess program;
    program.start(QStringLiteral(HEXQUILL_PROGRAM), c.arguments);
    ASSERT_TRUE(program.waitForStarted());
    QString window;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (program.state() == QProcess::NotRunning) return true;
            window = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(program.processId())})
                         .section(u'\n', 0, 0);
            return !window.isEmpty();
        },
        20000);
    ASSERT_TRUE(shown && !window.isEmpty()) << "exit code " << program.exitCode() << ": "
                                            << program.readAllStandardError().toStdString();
    const QString geometry = Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    const QString title = Xdotool({QStringLiteral("getwindowname"), window});
    program.kill();
    program.waitForFinished();

    const auto value = [&geometry](const char* name) {
        for (const QString& line : geometry.split(u'\n')) {
            if (line.startsWith(QLatin1String(name) + u'=')) return line.section(u'=', 1).toInt();
        }
        return -1;
    };
    if (c.size.isValid()) {
        EXPECT_EQ(QSize(value("WIDTH"), value("HEIGHT")), c.size) << geometry.toStdString();
    }
    EXPECT_EQ(title, c.title.isEmpty() ? QStringLiteral("Hexquill") : c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Options, QtOptionsAlone,
    testing::Values(WindowCase{"Reverse", {QStringLiteral("-reverse")}, {}, {}},
                    WindowCase{"Style", {QStringLiteral("-style"), QStringLiteral("fusion")}, {}, {}},
                    WindowCase{"Platform", {QStringLiteral("--platform"), QStringLiteral("xcb")}, {}, {}},
                    WindowCase{"WindowGeometry", {QStringLiteral("-qwindowgeometry"), QStringLiteral("300x200+40+50")},
                               QSize(300, 200), {}},
                    WindowCase{"X11Geometry", {QStringLiteral("-geometry"), QStringLiteral("320x240")}, QSize(320, 240), {}},
                    WindowCase{"TitleBesideReverse",
                               {QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle"), QStringLiteral("16進")}, {},
                               QStringLiteral("16進")}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
