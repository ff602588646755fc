#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hexquill {

// The options Qt's applications take on this platform, written as Qt reads
// them: one dash or two, a value in the next argument (or after '=' for the
// few that allow it). Qt removes them from the arguments when the
// application is made; a command line answered before that has them still.

// The options, described for --help-all: Qt's own help leaves most out.
QList<QCommandLineOption> QtOptions();

// `arguments` without Qt's options and their values, as Qt takes them out;
// a value that is missing is an error, told in `error`.
QStringList WithoutQtOptions(const QStringList& arguments, QString& error);

}  // namespace hexquill
