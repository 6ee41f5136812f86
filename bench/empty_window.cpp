// The yardstick for Quillmark's start-up: an empty Qt Widgets main window of the same size, in a
// process of its own. Ctrl+Q closes it, as it closes Quillmark.
//
// With --text it also has a menu bar with one menu and a label, which is what any window that
// shows text pays on top of an empty one: the font, text shaping and menu code. There Ctrl+U
// changes the label's text and back, the yardstick for a key press that redraws some text.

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
        auto *label = new QLabel(QStringLiteral("Spell Lists"));
        window.setCentralWidget(label);
        auto *change = new QAction(&window);
        change->setShortcut(Qt::CTRL | Qt::Key_U);
        QObject::connect(change, &QAction::triggered, label, [label] {
            label->setText(label->text() == QLatin1String("Spell Lists")
                               ? QStringLiteral("Known Spells")
                               : QStringLiteral("Spell Lists"));
        });
        window.addAction(change);
    }
    window.move(117, 139);
    window.show();
    return app.exec();
}
