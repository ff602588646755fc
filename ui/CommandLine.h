#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hexquill {

// What the command line asks for: either to end at once with `exitCode`,
// after printing `output` (to stdout) and `error` (to stderr), or to open
// the window, with `file` loaded into the editor when one was named.
struct CommandLineRequest {
    std::optional<int> exitCode;
    QString output;
    QString error;
    QString file;
};

// `arguments` as QCoreApplication::arguments() gives them, program first.
// The application's name and version must be set.
CommandLineRequest ParseCommandLine(const QStringList& arguments);

// Whether the arguments ask for help or the version, which need no window
// system: those are answered before one is opened.
bool AsksOnlyForText(const QStringList& arguments);

}  // namespace hexquill
