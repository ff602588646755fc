#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/ui/MainWindowFixture.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;

// Text a paste can carry that is no valid text: NUL characters and lone
// UTF-16 surrogates. Neither is a digit, and neither stops the ones after it.
TEST_F(MainWindowTest, NulCharactersAndLoneSurrogatesAreSkipped) {
    QString text = QStringLiteral("4");
    text += QChar(u'\0');
    text += QStringLiteral("1 ");
    text += QChar(0xD800);
    text += QStringLiteral("4");
    text += QChar(0xDC00);
    text += QStringLiteral("2");
    Type(text);
    ClickOutput({SaveAs(PathOf("odd-text.dat"))});
    EXPECT_EQ(ReadBytes(dir_.file("odd-text.dat")), Bytes("AB"));
}

// 128 MiB on one line: shown, its end reached, and every byte written.
TEST_F(MainWindowTest, HundredTwentyEightMebibytesOnOneLineConvert) {
    constexpr qsizetype kDigits = qsizetype{128} << 20;
    const QString pattern = QStringLiteral("0123456789ABCDEF");
    auto* editor = Editor();
    editor->setPlainText(pattern.repeated(kDigits / pattern.size()));
    const QKeyCombination end = QKeySequence(QKeySequence::MoveToEndOfDocument)[0];
    QTest::keyClick(editor, end.key(), end.keyboardModifiers());
    editor->repaint();

    ClickOutput({SaveAs(PathOf("huge.dat"))});
    const std::filesystem::path file = dir_.path() / "huge.dat";
    ASSERT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(kDigits / 2));
    std::ifstream written(file, std::ios::binary);
    written.seekg(-8, std::ios::end);
    std::string tail(8, '\0');
    written.read(tail.data(), 8);
    EXPECT_EQ(Bytes(tail), (std::vector<std::uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
}

struct BadPathCase {
    const char* name;
    std::function<std::string(const test::TempDir&)> makePath;
};

void PrintTo(const BadPathCase& c, std::ostream* os) { *os << c.name; }

class UnwritablePath : public MainWindowTest, public testing::WithParamInterface<BadPathCase> {};

TEST_P(UnwritablePath, ShowsCreateError) {
    Type(QStringLiteral("41"));
    const QString path = QString::fromStdString(GetParam().makePath(dir_));
    const auto seen = ClickOutput({SaveAs(path), ExpectMessage(QStringLiteral("Error! (-1)"))});
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritablePath,
    testing::Values(BadPathCase{"LongerThanTheSystemAllows",
                                [](const test::TempDir& dir) {
                                    std::string path = dir.file("");
                                    while (path.size() < 5000) path += "folder/";
                                    return path + "out.dat";
                                }},
                    BadPathCase{"FolderIsAFile",
                                [](const test::TempDir& dir) {
                                    test::WriteBytes(dir.path() / "plain", Bytes("x"));
                                    return dir.file("plain/out.dat");
                                }}),
    [](const testing::TestParamInfo<BadPathCase>& info) { return std::string(info.param.name); });

// Saves as `name`, and changes the file system once the dialog has
// accepted the name and before the file is written.
test::ModalAction SaveAsThenMeanwhile(const QString& name, std::function<void()> change) {
    return [name, change](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        const auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(dialog, &QDialog::accepted, [change, connection] {
            QObject::disconnect(*connection);
            change();
        });
        SaveAs(name)(modal);
    };
}

struct MeanwhileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    std::vector<QString> dialogs;
    QString message;
    std::function<void(const std::filesystem::path&)> check;
};

void PrintTo(const MeanwhileCase& c, std::ostream* os) { *os << c.name; }

class FileChangesAfterTheDialog : public MainWindowTest, public testing::WithParamInterface<MeanwhileCase> {};

// The chosen file existed when the dialog closed and changed before it was
// written: what is written, and what is said, follows the file as it is.
TEST_P(FileChangesAfterTheDialog, IsWrittenAsItThenIs) {
    const std::filesystem::path file = dir_.path() / "changing.dat";
    test::WriteBytes(file, Bytes("old content"));
    Type(QStringLiteral("41 42"));
    std::vector<test::ModalAction> actions{SaveAsThenMeanwhile(PathOf("changing.dat"), [&] { GetParam().change(file); })};
    if (!GetParam().message.isEmpty()) actions.push_back(ExpectMessage(GetParam().message));
    EXPECT_EQ(ClickOutput(std::move(actions)), GetParam().dialogs);
    GetParam().check(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileChangesAfterTheDialog,
    testing::Values(
        MeanwhileCase{"RemovedIsCreatedAnew", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
                      {QStringLiteral("QFileDialog")}, {},
                      [](const std::filesystem::path& file) { EXPECT_EQ(ReadBytes(file), Bytes("AB")); }},
        MeanwhileCase{"TurnedIntoAFolderShowsCreateError",
                      [](const std::filesystem::path& file) {
                          std::filesystem::remove(file);
                          std::filesystem::create_directory(file);
                      },
                      {QStringLiteral("QFileDialog"), QStringLiteral("QMessageBox")}, QStringLiteral("Error! (-1)"),
                      [](const std::filesystem::path& file) { EXPECT_TRUE(std::filesystem::is_directory(file)); }}),
    [](const testing::TestParamInfo<MeanwhileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
