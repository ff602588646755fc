#include <windows.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>

#include "ui/CommandLineAnswer.h"

namespace hexquill {

namespace {

// A console takes UTF-16 as it is; a file or pipe that stands for the
// console takes UTF-8.
bool Write(HANDLE target, const QString& text) {
    if (text.isEmpty()) return true;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(target, &mode)) {
        return WriteConsoleW(target, reinterpret_cast<const wchar_t*>(text.utf16()), static_cast<DWORD>(text.size()),
                             &written, nullptr) != 0;
    }
    const QByteArray bytes = text.toUtf8();
    return WriteFile(target, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == static_cast<DWORD>(bytes.size());
}

bool IsOpen(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Handles given by whoever started the program: a redirection, a pipe, or
// the console of a console program's child.
bool WriteToStandardHandles(const CommandLineRequest& request) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if ((!request.output.isEmpty() && !IsOpen(output)) || (!request.error.isEmpty() && !IsOpen(error))) return false;
    return Write(output, request.output) && Write(error, request.error);
}

// A command prompt does not wait for a program with a window, so its next
// prompt is already there: the answer starts on a line of its own.
bool WriteToParentConsole(const CommandLineRequest& request) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        written = Write(console, QStringLiteral("\r\n") + request.output + request.error);
        CloseHandle(console);
    }
    FreeConsole();
    return written;
}

}  // namespace

void ShowAnswerInMessageBox(const CommandLineRequest& request) {
    const bool misused = *request.exitCode != 0;
    QMessageBox box(misused ? QMessageBox::Warning : QMessageBox::Information, QApplication::applicationName(),
                    (request.output + request.error).trimmed(), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("commandLineAnswer"));
    box.setTextFormat(Qt::PlainText);
    // The help's columns line up only in a fixed-pitch face.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }
    box.exec();
}

int AnswerCommandLine(const CommandLineRequest& request) {
    if (!WriteToStandardHandles(request) && !WriteToParentConsole(request)) ShowAnswerInMessageBox(request);
    return *request.exitCode;
}

}  // namespace hexquill
