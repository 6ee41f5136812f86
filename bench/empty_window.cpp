// The yardstick for Quillmark's start-up: an empty Qt Widgets main window of the same size, in a
// process of its own. Ctrl+Q closes it, as it closes Quillmark.
//
// With --text it also has a menu bar with one menu and a label, which is what any window that
// shows text pays on top of an empty one: the font, text shaping and menu code.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    // Quillmark's client area and menu bar.
    window.setFixedSize(390, 323);
    auto *quit = new QAction(QStringLiteral("E&xit"), &window);
    quit->setShortcut(Qt::CTRL | Qt::Key_Q);
    QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);
    window.addAction(quit);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(quit);
        window.setCentralWidget(new QLabel(QStringLiteral("Spell Lists")));
    }
    window.move(117, 139);
    window.show();
    return app.exec();
}
