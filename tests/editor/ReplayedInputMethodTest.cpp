// The editor with an input method that acts as ibus with mozc was seen to:
// whatever ends a composition (a click beside it or in it, 「Bin出力」
// through finishComposition) has it committed once, and the repeat the
// method's daemon sends after its reset adds nothing, in the editor or in
// the field that has the focus by then.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "editor/PlainTextEditor.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

struct EndingCase {
    const char* name;
    std::function<void(PlainTextEditor&, QLineEdit&)> end;
    QString editorText;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EndingAComposition : public testing::TestWithParam<EndingCase> {};

void Click(PlainTextEditor& editor, QPoint at) {
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST_P(EndingAComposition, CommitsItOnce) {
    QWidget window;
    auto* editor = new PlainTextEditor;
    auto* field = new QLineEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(editor);
    layout->addWidget(field);
    editor->setFont(test::EditorFont());
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QObject* method = qApp->property("replayedInputMethod").value<QObject*>();
    ASSERT_NE(method, nullptr) << "the replayed input method is not loaded";

    editor->setPlainText(QStringLiteral("41 42 "));
    editor->setSelection(6, 6);
    QMetaObject::invokeMethod(method, "compose", Q_ARG(QString, QStringLiteral("にほんご")));
    GetParam().end(*editor, *field);
    QTest::qWait(50);  // the repeat comes through the event loop
    EXPECT_EQ(editor->toPlainText(), GetParam().editorText);
    EXPECT_EQ(field->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingAComposition,
    testing::Values(
        EndingCase{"ClickBesideIt",
                   [](PlainTextEditor& editor, QLineEdit&) { Click(editor, editor.characterRect(0).center()); },
                   QStringLiteral("41 42 にほんご")},
        EndingCase{"ClickInIt",
                   [](PlainTextEditor& editor, QLineEdit&) {
                       const QRect caret = editor.cursorRect();
                       Click(editor, QPoint(caret.left() + 200, caret.center().y()));
                   },
                   QStringLiteral("41 42 にほんご")},
        EndingCase{"FinishedThenTheFocusGoes",
                   [](PlainTextEditor& editor, QLineEdit& field) {
                       editor.finishComposition();
                       field.setFocus();
                   },
                   QStringLiteral("41 42 にほんご")}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
