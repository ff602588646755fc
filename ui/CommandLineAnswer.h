#pragma once

#include "ui/CommandLine.h"

namespace hexquill {

// Gives the user a command line's answer (help, the version or a usage
// error) and returns the exit code it asks for. On Windows a program with
// a window has no console of its own: the answer goes to the standard
// handles it was given, else to the console it was started from, else into
// a message box, for which a QApplication must exist.
int AnswerCommandLine(const CommandLineRequest& request);

#ifdef Q_OS_WIN
// The message box the answer takes when no console is there to read it.
void ShowAnswerInMessageBox(const CommandLineRequest& request);
#endif

}  // namespace hexquill
