#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace hexquill {

namespace {

// Exit codes as getopt programs have them: 2 for a command line misused.
constexpr int kUsageError = 2;

}  // namespace

bool AsksOnlyForText(const QStringList& arguments) {
    static const QStringList kTextOptions = {QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-?"),
                                             QStringLiteral("--help-all"), QStringLiteral("-v"),
                                             QStringLiteral("--version")};
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        if (kTextOptions.contains(arguments[i])) return true;
    }
    return false;
}

CommandLineRequest ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Turns hexadecimal text into a binary file."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A UTF-8 text file to open in the editor."),
                                 QStringLiteral("[FILE]"));

    CommandLineRequest request;
    if (!parser.parse(arguments)) {
        request.exitCode = kUsageError;
        request.error = parser.errorText() + u'\n';
        return request;
    }
    if (parser.isSet(help)) {
        request.exitCode = 0;
        request.output = parser.helpText();
        return request;
    }
    if (parser.isSet(version)) {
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
