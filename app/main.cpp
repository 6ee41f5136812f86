#include "app/main_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmark"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));

    // Help and the version are printed without a window, so without a display: a plain core
    // application parses them, prints and ends the program.
    if (asksForText(argc, argv)) {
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

    quillmark::MainWindow window({QCoreApplication::applicationDirPath()});
    window.move(117, 139);
    window.show();
    if (!files.isEmpty())
        window.openAtStartup(files.constFirst());
    return app.exec();
}
