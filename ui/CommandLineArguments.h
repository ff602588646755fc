#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace hexquill {

// The program's arguments, program first, once the application has taken
// Qt's own out of argv. On Windows they are the system's UTF-16 command
// line. On POSIX they are bytes, UTF-8 if anything, and a file's name need
// not be valid UTF-8 at all: a byte that is not is kept as the lone
// surrogate U+DC00 + byte (U+DC80 to U+DCFF), so that the name opens by the
// very bytes it was given (OpenRegularFile). Qt's own arguments turn such a
// byte into U+FFFD.
QStringList CommandLineArguments(int argc, char** argv);

// Opens a regular file for reading by its name, as CommandLineArguments or
// Qt gives it. Anything but a regular file (a folder, a FIFO) is not opened.
bool OpenRegularFile(QFile& file, const QString& name);

#ifndef Q_OS_WIN
// The bytes of a name as CommandLineArguments read them.
QByteArray FileNameBytes(const QString& name);
#endif

}  // namespace hexquill
