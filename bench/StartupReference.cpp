// The smallest Qt program with a QPlainTextEdit: what start-up is measured
// against.

#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QPlainTextEdit editor;
    editor.show();
    return QApplication::exec();
}
