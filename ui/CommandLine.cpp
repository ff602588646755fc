#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace hexquill {

namespace {

// Exit codes as getopt programs have them: 2 for a command line misused.
constexpr int kUsageError = 2;

struct ProgramOptions {
    QCommandLineOption help;
    QCommandLineOption version;
};

// The program's options, defined once for both questions asked of a
// command line.
ProgramOptions DefineOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Turns hexadecimal text into a binary file."));
    ProgramOptions options{parser.addHelpOption(), parser.addVersionOption()};
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A text file to open in the editor: UTF-8, UTF-16 with a byte order mark, or Shift-JIS."),
        QStringLiteral("[FILE]"));
    return options;
}

// Qt's help option comes with --help-all, which asks for the same text.
bool AsksForHelp(const QCommandLineParser& parser, const ProgramOptions& options) {
    return parser.isSet(options.help) || parser.isSet(QStringLiteral("help-all"));
}

// Windows programs are asked for help with /?, which names no file there:
// no file name holds a '?'.
QStringList WithWindowsHelp(QStringList arguments) {
#ifdef Q_OS_WIN
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"/?") arguments[i] = QStringLiteral("--help");
    }
#endif
    return arguments;
}

}  // namespace

bool AsksOnlyForText(const QStringList& arguments) {
    QCommandLineParser parser;
    const ProgramOptions options = DefineOptions(parser);
    // Options it does not know do not hide the ones it does.
    parser.parse(WithWindowsHelp(arguments));
    return AsksForHelp(parser, options) || parser.isSet(options.version);
}

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const ProgramOptions options = DefineOptions(parser);

    CommandLineRequest request;
    if (!parser.parse(WithWindowsHelp(arguments))) {
        request.exitCode = kUsageError;
        request.error = parser.errorText() + u'\n';
        return request;
    }
    if (AsksForHelp(parser, options)) {
        request.exitCode = 0;
        request.output = parser.helpText();
        return request;
    }
    if (parser.isSet(options.version)) {
        request.exitCode = 0;
        request.output = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return request;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        request.exitCode = kUsageError;
        request.error = QStringLiteral("Only one FILE can be opened.\n");
        return request;
    }
    if (!files.isEmpty()) request.file = files.constFirst();
    return request;
}

}  // namespace hexquill
