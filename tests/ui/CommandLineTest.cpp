// The command line: help and the version answered without a window, a
// misuse refused with exit code 2, and a FILE opened in the editor.

#include "ui/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    std::optional<int> exitCode;
    QString output;  // what the output holds
    bool error;      // whether something goes to stderr
    QString file;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLine, AnswersOrOpens) {
    const ArgumentsCase& c = GetParam();
    const CommandLineRequest request = ParseCommandLine(QStringList{QStringLiteral("hexquill")} + c.arguments);
    EXPECT_EQ(request.exitCode, c.exitCode);
    EXPECT_TRUE(request.output.contains(c.output)) << request.output.toStdString();
    EXPECT_EQ(request.output.isEmpty(), c.output.isEmpty());
    EXPECT_EQ(!request.error.isEmpty(), c.error) << request.error.toStdString();
    EXPECT_EQ(request.file, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(ArgumentsCase{"Nothing", {}, std::nullopt, QString(), false, QString()},
                    ArgumentsCase{"Help", {QStringLiteral("--help")}, 0, QStringLiteral("--version"), false, QString()},
                    ArgumentsCase{"HelpAll", {QStringLiteral("--help-all")}, 0, QStringLiteral("--version"), false,
                                  QString()},
                    ArgumentsCase{"Version", {QStringLiteral("--version")}, 0,
                                  QStringLiteral("Hexquill " HEXQUILL_VERSION "\n"), false, QString()},
                    ArgumentsCase{"UnknownOption", {QStringLiteral("--bogus")}, 2, QString(), true, QString()},
                    ArgumentsCase{"TwoFiles", {QStringLiteral("a"), QStringLiteral("b")}, 2, QString(), true, QString()},
                    ArgumentsCase{"OneFile", {QStringLiteral("dump.txt")}, std::nullopt, QString(), false,
                                  QStringLiteral("dump.txt")},
                    ArgumentsCase{"FileNamedLikeAnOption", {QStringLiteral("--"), QStringLiteral("--help")},
                                  std::nullopt, QString(), false, QStringLiteral("--help")}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// The program itself answers --help and --version with no display at all.
TEST(CommandLineProgram, AnswersWithoutADisplay) {
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--help-all"), QStringLiteral("--version"),
                                  QStringLiteral("-hv")}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HEXQUILL_PROGRAM), {option});
        ASSERT_TRUE(program.waitForFinished(20000)) << option.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << option.toStdString();
        EXPECT_FALSE(program.readAllStandardOutput().isEmpty()) << option.toStdString();
    }
}

struct FileCase {
    const char* name;
    std::function<QString(const test::TempDir&)> make;  // the path to open
    QString text;                                       // in the editor after
    QString message;                                    // none when it opens
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class OpenFile : public MainWindowTest, public testing::WithParamInterface<FileCase> {};

QString WriteFile(const test::TempDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = QString::fromStdString(dir.file(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

TEST_P(OpenFile, LoadsTextOrSaysWhyNot) {
    const FileCase& c = GetParam();
    Type(QStringLiteral("left over"));
    const QString path = c.make(dir_);
    QString shown;
    const auto dialogs = test::RunWithModals([&] { window_.openFile(path); }, {[&shown](QWidget* modal) {
                                                 shown = qobject_cast<QMessageBox*>(modal)->text();
                                                 qobject_cast<QDialog*>(modal)->accept();
                                             }});
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(dialogs.size(), c.message.isEmpty() ? 0u : 1u);
    EXPECT_EQ(Editor()->toPlainText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFile,
    testing::Values(
        FileCase{"Utf8Text",
                 [](const test::TempDir& d) { return WriteFile(d, "dump.txt", "41 42 \xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97\r\n43"); },
                 QStringLiteral("41 42 見出し\n43"), QString()},
        FileCase{"Empty", [](const test::TempDir& d) { return WriteFile(d, "empty.txt", QByteArray()); }, QString(),
                 QString()},
        FileCase{"Missing", [](const test::TempDir& d) { return QString::fromStdString(d.file("missing.txt")); },
                 QString(), QStringLiteral("ファイルを読み込めません")},
        FileCase{"Folder", [](const test::TempDir& d) { return QString::fromStdString(d.path().string()); }, QString(),
                 QStringLiteral("ファイルを読み込めません")},
        FileCase{"Binary", [](const test::TempDir& d) { return WriteFile(d, "dump.bin", QByteArray("AB\0\x01\x02", 5)); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"InvalidUtf8", [](const test::TempDir& d) { return WriteFile(d, "latin1.txt", "41 \xE9\xE8 42"); },
                 QString(), QStringLiteral("テキストファイルではありません")}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
