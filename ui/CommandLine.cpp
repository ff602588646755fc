#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "ui/CommandLineQtOptions.h"

namespace hexquill {

namespace {

// Exit codes as getopt programs have them: 2 for a command line misused.
constexpr int kUsageError = 2;

struct ProgramOptions {
    QCommandLineOption help;
    QCommandLineOption version;
};

// The program's options, defined once for both questions asked of a
// command line and for the help.
ProgramOptions DefineOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Turns hexadecimal text into a binary file."));
    ProgramOptions options{parser.addHelpOption(), parser.addVersionOption()};
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("A text file to open in the editor: UTF-8, UTF-16 with a byte order mark, or Shift-JIS."),
        QStringLiteral("[FILE]"));
    return options;
}

// --help-all lists Qt's options after the program's own.
QString HelpText(bool withQtOptions) {
    QCommandLineParser parser;
    DefineOptions(parser);
    if (withQtOptions) parser.addOptions(QtOptions());
    return parser.helpText();
}

// Qt's help option comes with --help-all, which asks for Qt's options too.
bool AsksForAllHelp(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("help-all"));
}

bool AsksForHelp(const QCommandLineParser& parser, const ProgramOptions& options) {
    return parser.isSet(options.help) || AsksForAllHelp(parser);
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
    QString error;
    const QStringList ownArguments = WithoutQtOptions(arguments, error);
    if (!error.isEmpty()) return false;
    parser.parse(WithWindowsHelp(ownArguments));
    return AsksForHelp(parser, options) || parser.isSet(options.version);
}

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const ProgramOptions options = DefineOptions(parser);

    CommandLineRequest request;
    QString error;
    const QStringList ownArguments = WithoutQtOptions(arguments, error);
    if (!error.isEmpty() || !parser.parse(WithWindowsHelp(ownArguments))) {
        request.exitCode = kUsageError;
        request.error = (error.isEmpty() ? parser.errorText() : error) + u'\n';
        return request;
    }
    if (AsksForHelp(parser, options)) {
        request.exitCode = 0;
        request.output = HelpText(AsksForAllHelp(parser));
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
