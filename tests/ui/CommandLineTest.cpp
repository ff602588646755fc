// The command line: help and the version answered without a window, a
// misuse refused with exit code 2, and a FILE opened in the editor.

#include "ui/CommandLine.h"
#include "ui/CommandLineAnswer.h"
#include "ui/CommandLineArguments.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/SpecialFiles.h"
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
                                  std::nullopt, QString(), false, QStringLiteral("--help")},
                    // Qt's options, as they stand before the application takes them out.
                    ArgumentsCase{"QtFlag", {QStringLiteral("-reverse")}, std::nullopt, QString(), false, QString()},
                    ArgumentsCase{"QtOptionsBesideAFile",
                                  {QStringLiteral("--style"), QStringLiteral("fusion"), QStringLiteral("-stylesheet=x.qss"),
                                   QStringLiteral("-qwindowgeometry"), QStringLiteral("300x200"), QStringLiteral("dump.txt")},
                                  std::nullopt, QString(), false, QStringLiteral("dump.txt")},
                    ArgumentsCase{"QtOptionBeforeVersion",
                                  {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}, 0,
                                  QStringLiteral("Hexquill " HEXQUILL_VERSION "\n"), false, QString()},
                    ArgumentsCase{"QtFlagAfterHelp", {QStringLiteral("-h"), QStringLiteral("-reverse")}, 0,
                                  QStringLiteral("--version"), false, QString()},
                    ArgumentsCase{"QtOptionWithoutItsValue", {QStringLiteral("--version"), QStringLiteral("-style")}, 2,
                                  QString(), true, QString()},
                    ArgumentsCase{"QtOptionMisspelt", {QStringLiteral("-revers")}, 2, QString(), true, QString()}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// Qt's options are listed with --help-all, and only there.
TEST(CommandLineHelp, ListsQtsOptionsOnlyWithHelpAll) {
    const QString help = ParseCommandLine({QStringLiteral("hexquill"), QStringLiteral("--help")}).output;
    const QString all = ParseCommandLine({QStringLiteral("hexquill"), QStringLiteral("--help-all")}).output;
    QStringList names{QStringLiteral("platform"), QStringLiteral("style"), QStringLiteral("reverse"),
                      QStringLiteral("qwindowgeometry"), QStringLiteral("session")};
#ifndef Q_OS_WIN
    names += {QStringLiteral("display"), QStringLiteral("geometry")};
#endif
    for (const QString& name : names) {
        EXPECT_TRUE(all.contains(QStringLiteral("  --") + name + u' ')) << name.toStdString();
        EXPECT_FALSE(help.contains(QStringLiteral("--") + name)) << name.toStdString();
        // Each is taken off the command line as it is listed.
        EXPECT_FALSE(ParseCommandLine({QStringLiteral("hexquill"), QStringLiteral("--") + name, QStringLiteral("value")})
                         .exitCode.has_value())
            << name.toStdString();
    }
}

struct ProgramCase {
    const char* name;
    QStringList arguments;
    bool display;  // help and the version need none
    int exitCode;
    QString output;  // what standard output holds, or begins with
    QString error;   // what standard error ends with
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class CommandLineProgram : public testing::TestWithParam<ProgramCase> {};

// The program itself answers: on Windows, where a program with a window has
// no console, through the standard handles it was given.
TEST_P(CommandLineProgram, Answers) {
    const ProgramCase& c = GetParam();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!c.display) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    }
#ifdef Q_OS_WIN
    // The program carries only Windows' own platform, which needs no display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
#endif
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HEXQUILL_PROGRAM), c.arguments);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.exitCode);
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(c.output.isEmpty() ? output.isEmpty() : output.startsWith(c.output)) << output.toStdString();
    // Qt may print a warning of its own (XDG_RUNTIME_DIR unset) first.
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(c.error.isEmpty() ? error.isEmpty() : error.endsWith(c.error)) << error.toStdString();
}

std::vector<ProgramCase> ProgramCases() {
    const QString help = QStringLiteral("Usage: ");
    // One the program has: Windows' is the one platform built into it, and
    // Windows opens it even for help.
#ifdef Q_OS_WIN
    const QString platform = QStringLiteral("windows");
#else
    const QString platform = QStringLiteral("offscreen");
#endif
    std::vector<ProgramCase> cases = {
        {"Help", {QStringLiteral("--help")}, false, 0, help, QString()},
        {"HelpAll", {QStringLiteral("--help-all")}, false, 0, help, QString()},
        {"Version", {QStringLiteral("--version")}, false, 0, QStringLiteral("Hexquill " HEXQUILL_VERSION "\n"), QString()},
        {"HelpBeforeVersion", {QStringLiteral("-hv")}, false, 0, help, QString()},
        {"QtFlagBeforeVersion", {QStringLiteral("-reverse"), QStringLiteral("--version")}, false, 0,
         QStringLiteral("Hexquill " HEXQUILL_VERSION "\n"), QString()},
        {"QtOptionsBeforeHelp",
         {QStringLiteral("-platform"), platform, QStringLiteral("-style"), QStringLiteral("fusion"),
          QStringLiteral("--help")},
         false, 0, help, QString()},
        {"QtOptionAfterVersion", {QStringLiteral("-v"), QStringLiteral("-qwindowgeometry"), QStringLiteral("300x200")},
         false, 0, QStringLiteral("Hexquill " HEXQUILL_VERSION "\n"), QString()},
        {"QtOptionWithoutItsValue", {QStringLiteral("--version"), QStringLiteral("-style")}, true, 2, QString(),
         QStringLiteral("Missing value after '-style'.\n")},
        {"UnknownOption", {QStringLiteral("--bogus")}, true, 2, QString(), QStringLiteral("Unknown option 'bogus'.\n")},
        {"TwoFiles", {QStringLiteral("a"), QStringLiteral("b")}, true, 2, QString(),
         QStringLiteral("Only one FILE can be opened.\n")},
    };
#ifdef Q_OS_WIN
    cases.push_back({"WindowsHelp", {QStringLiteral("/?")}, false, 0, help, QString()});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineProgram, testing::ValuesIn(ProgramCases()),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

#ifdef Q_OS_WIN
// Started with no console to write to, the program shows its answer in a
// message box: help as information, a misuse as a warning.
TEST(CommandLineAnswer, ShowsItInAMessageBoxWithoutAConsole) {
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("--bogus")}}) {
        const CommandLineRequest request = ParseCommandLine(QStringList{QStringLiteral("hexquill")} + arguments);
        const bool misused = *request.exitCode != 0;
        test::RunWithModals([&] { ShowAnswerInMessageBox(request); }, {[&](QWidget* modal) {
                                auto* box = qobject_cast<QMessageBox*>(modal);
                                ASSERT_NE(box, nullptr);
                                EXPECT_EQ(box->text(), (request.output + request.error).trimmed());
                                EXPECT_EQ(box->icon(), misused ? QMessageBox::Warning : QMessageBox::Information);
                                EXPECT_EQ(box->windowTitle(), QStringLiteral("Hexquill"));
                                box->accept();
                            }});
    }
}
#endif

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
        FileCase{"NeitherUtf8NorShiftJis", [](const test::TempDir& d) { return WriteFile(d, "latin1.txt", "41 caf\xE9 42"); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"Utf8WithByteOrderMark",
                 [](const test::TempDir& d) { return WriteFile(d, "bom.txt", "\xEF\xBB\xBF" "41 \xE3\x82\xA2"); },
                 QStringLiteral("41 ア"), QString()},
        FileCase{"Utf16LittleEndian",
                 [](const test::TempDir& d) {
                     return WriteFile(d, "le.txt", QByteArray("\xFF\xFE" "4\0" "1\0" " \0" "\xA2\x30" "\r\0\n\0" "B\0", 16));
                 },
                 QStringLiteral("41 ア\nB"), QString()},
        FileCase{"Utf16BigEndian",
                 [](const test::TempDir& d) {
                     return WriteFile(d, "be.txt", QByteArray("\xFE\xFF" "\0004" "\0" "1" "\0 " "\x30\xA2" "\xD8\x3D\xDE\x00", 14));
                 },
                 QStringLiteral("41 ア\U0001F600"), QString()},
        FileCase{"Utf16OddLength",
                 [](const test::TempDir& d) { return WriteFile(d, "odd.txt", QByteArray("\xFF\xFE" "4\0" "1", 5)); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"Utf16UnpairedSurrogate",
                 [](const test::TempDir& d) { return WriteFile(d, "half.txt", QByteArray("\xFF\xFE" "4\0" "\x3D\xD8" "1\0", 8)); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"Utf16WithNul",
                 [](const test::TempDir& d) { return WriteFile(d, "zero.txt", QByteArray("\xFF\xFE" "4\0" "\0\0" "1\0", 8)); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        // The second bytes of アイウ (83 41 83 43 83 45) are the letters A, C
        // and E: read as any single-byte code they would add digits.
        FileCase{"ShiftJisWithLettersAsSecondBytes",
                 [](const test::TempDir& d) { return WriteFile(d, "sjis.txt", "41 \x83\x41\x83\x43\x83\x45 42\r\n"); },
                 QStringLiteral("41 アイウ 42\n"), QString()},
        // Half-width katakana, Windows' NEC row (①), and its wave dash.
        FileCase{"ShiftJisWindowsCharacters",
                 [](const test::TempDir& d) { return WriteFile(d, "cp932.txt", "\xB1\xDD 0F\x87\x40\x81\x60" "ab"); },
                 QStringLiteral("ｱﾝ 0F①～ab"), QString()},
        FileCase{"ShiftJisCutOff",
                 [](const test::TempDir& d) { return WriteFile(d, "cut.txt", "41 \x83\x41\x83"); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"ShiftJisUnmappedPair",
                 [](const test::TempDir& d) { return WriteFile(d, "unmapped.txt", "41 \x85\x40 42"); },
                 QString(), QStringLiteral("テキストファイルではありません")},
        FileCase{"ShiftJisUnusedSingleByte",
                 [](const test::TempDir& d) { return WriteFile(d, "a0.txt", "41 \x83\x41\xA0 42"); },
                 QString(), QStringLiteral("テキストファイルではありません")}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

#ifndef Q_OS_WIN
// Names as POSIX gives them: bytes, which need not be valid UTF-8, each kept
// as it came.
struct NameCase {
    const char* name;
    QByteArray bytes;
    QString read;  // as the parser sees it
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ArgumentBytes : public testing::TestWithParam<NameCase> {};

TEST_P(ArgumentBytes, AreReadAndGivenBackAsTheyCame) {
    const NameCase& c = GetParam();
    QByteArray program("hexquill");
    QByteArray name = c.bytes;
    char* argv[] = {program.data(), name.data()};
    const QStringList arguments = CommandLineArguments(2, argv);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[1], c.read);
    EXPECT_EQ(FileNameBytes(ParseCommandLine(arguments).file), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ArgumentBytes,
    testing::Values(NameCase{"Utf8", "\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97.txt", QStringLiteral("見出し.txt")},
                    NameCase{"InvalidByte", "t\xFF.txt", QStringLiteral("t\xDCFF.txt")},
                    NameCase{"Latin1", "caf\xE9", QStringLiteral("caf\xDCE9")},
                    NameCase{"LoneContinuationByte", "\x80" "41", QStringLiteral("\xDC80" "41")},
                    NameCase{"Overlong", "\xC0\xAF", QStringLiteral("\xDCC0\xDCAF")},
                    NameCase{"EncodedSurrogate", "\xED\xB2\x80", QStringLiteral("\xDCED\xDCB2\xDC80")},
                    NameCase{"CutOff", "a\xE3\x81", QStringLiteral("a\xDCE3\xDC81")},
                    // The low half of 💀 lies where escaped bytes do.
                    NameCase{"CharacterBesideAnEscape", "\xF0\x9F\x92\x80\xFF",
                             QStringLiteral("\U0001F480\xDCFF")}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A name that is not UTF-8 opens the file it names, from the command line
// to the editor.
TEST_F(MainWindowTest, OpensAFileWhoseNameIsNotUtf8) {
    test::WriteBytes(dir_.path() / std::string("t\xFF.txt"), test::Bytes("41 42\n"));
    QByteArray program("hexquill");
    QByteArray path = QByteArray::fromStdString((dir_.path() / std::string("t\xFF.txt")).string());
    char* argv[] = {program.data(), path.data()};
    const CommandLineRequest request = ParseCommandLine(CommandLineArguments(2, argv));
    const auto dialogs = test::RunWithModals([&] { window_.openFile(request.file); }, {});
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("41 42\n"));
}

// A FIFO is no text file; nor does the program wait for a writer to open it.
TEST_F(MainWindowTest, RefusesAFifoAtOnce) {
    const test::Fifo fifo(dir_.path() / "fifo", test::Fifo::Reader::kNone);
    QString shown;
    test::RunWithModals([&] { window_.openFile(PathOf("fifo")); }, {[&shown](QWidget* modal) {
                            shown = qobject_cast<QMessageBox*>(modal)->text();
                            qobject_cast<QDialog*>(modal)->accept();
                        }});
    EXPECT_EQ(shown, QStringLiteral("ファイルを読み込めません"));
    EXPECT_EQ(Editor()->toPlainText(), QString());
}
#endif

}  // namespace
}  // namespace hexquill
