#include "ui/CommandLineQtOptions.h"

#include <algorithm>
#include <array>

namespace hexquill {

namespace {

struct QtOption {
    const char* name;
    const char* value;  // the value's name; none for a flag
    const char* description;
    bool joinedValue = false;  // also written -name=value
};

// As Qt 6's application classes and its X11 platform read them.
constexpr std::array kQtOptions = {
    QtOption{"platform", "name[:options]", "The Qt platform plug-in to run on, and its options."},
    QtOption{"platformpluginpath", "path", "A folder to look for platform plug-ins in."},
    QtOption{"platformtheme", "theme", "The platform theme."},
    QtOption{"plugin", "plugin", "A further plug-in to load, for input devices; may be given again."},
    QtOption{"qwindowgeometry", "geometry", "The main window's size and place, written WIDTHxHEIGHT+X+Y."},
    QtOption{"qwindowicon", "icon", "The windows' icon."},
    QtOption{"qwindowtitle", "title", "The main window's title."},
    QtOption{"reverse", nullptr, "Lays the windows out from right to left."},
    QtOption{"session", "session", "The desktop session to restore."},
    QtOption{"style", "style", "The widget style, such as Fusion.", true},
    QtOption{"stylesheet", "file", "A style sheet for the widgets.", true},
    QtOption{"widgetcount", nullptr, "Reports how many widgets were left when the program ends."},
    QtOption{"testability", nullptr, "Loads Qt's testability plug-in."},
    QtOption{"qmljsdebugger", "value", "Qt's QML debugger, which has nothing to debug here.", true},
#ifndef Q_OS_WIN
    QtOption{"display", "display", "The X display to use, instead of $DISPLAY (X11)."},
    QtOption{"name", "name", "The instance name the window manager sees (X11)."},
    QtOption{"visual", "id", "The X visual to use (X11)."},
    QtOption{"nograb", nullptr, "Never grabs the mouse (X11)."},
    QtOption{"dograb", nullptr, "Grabs the mouse even under a debugger (X11)."},
    QtOption{"geometry", "geometry", "As --qwindowgeometry (X11)."},
    QtOption{"title", "title", "As --qwindowtitle (X11)."},
    QtOption{"icon", "icon", "As --qwindowicon (X11)."},
#endif
};

// Qt's old debugging switches, still taken and ignored, and not listed.
constexpr std::array kIgnoredQtSwitches = {"qdevel", "qdebug"};

}  // namespace

QList<QCommandLineOption> QtOptions() {
    QList<QCommandLineOption> options;
    for (const QtOption& option : kQtOptions) {
        options.append(QCommandLineOption(QString::fromLatin1(option.name), QString::fromLatin1(option.description),
                                          QString::fromLatin1(option.value ? option.value : "")));
    }
    return options;
}

QStringList WithoutQtOptions(const QStringList& arguments, QString& error) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Qt reads every argument, past "--" too, and so must this.
        if (i == 0 || !argument.startsWith(u'-')) {
            kept.append(argument);
            continue;
        }
        const QStringView word = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
        const auto matches = [word](const char* name) { return word == QLatin1StringView(name); };
        bool taken = std::any_of(kIgnoredQtSwitches.begin(), kIgnoredQtSwitches.end(), matches);
        for (const QtOption& option : kQtOptions) {
            if (taken) break;
            if (option.joinedValue && word.startsWith(QLatin1StringView(option.name) + u'=')) {
                taken = true;
            } else if (matches(option.name)) {
                taken = true;
                if (option.value && ++i == arguments.size()) {
                    error = QStringLiteral("Missing value after '%1'.").arg(argument);
                    return {};
                }
            }
        }
        if (!taken) kept.append(argument);
    }
    return kept;
}

}  // namespace hexquill
