#include "app/main_window.h"
#include "app/parchment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void describe(QCommandLineParser &parser)
{
    // "-x.txt" is one unknown option, not the five options x, ., t, x and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Plans a Magestorm character's spell research, level by level."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A plan saved by File > Save, opened at start-up."),
                                 QStringLiteral("[file]"));
}

// Whether the command line asks only for text: help or the version.
bool asksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

#ifdef _WIN32
// A program built for the window has no console of its own. Started from one (Command Prompt,
// PowerShell) with its output not redirected, it writes help and the version into that console;
// Qt shows them in a message box only when there is none. Redirected output is left as it is.
void useStartingConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE &&
        (GetFileType(out) == FILE_TYPE_DISK || GetFileType(out) == FILE_TYPE_PIPE))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!std::freopen("CONOUT$", "w", stdout) || !std::freopen("CONOUT$", "w", stderr))
        FreeConsole();
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // The desktop entry's name, the AppStream id (dist/linux/): Wayland shows the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quillmark"));

    // Help and the version are printed without a window, so without a display: a plain core
    // application parses them, prints and ends the program.
    if (asksForText(argc, argv)) {
#ifdef _WIN32
        useStartingConsole();
#endif
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describe(parser);
        parser.process(app);
    }

    // The window's application takes the toolkit's own options (-platform, -style) off the
    // command line before the parser sees it.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("quillmark: give one plan file at most (see --help)\n", stderr);
        return 1;
    }

    // The window's family for the whole program before the window exists.
    quillmark::parchment::useFamilyInApplication();
    // The player's own settings: the registry on Windows, ~/.config/Quillmark on Linux.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmark"),
                       QStringLiteral("Quillmark"));
    quillmark::MainWindow window(
        {QCoreApplication::applicationDirPath(), nullptr, &settings,
         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
    window.move(117, 139);
    window.show();
    window.offerRecovery();
    if (!files.isEmpty())
        window.openAtStartup(files.constFirst());
    return app.exec();
}
