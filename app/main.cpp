#include "app/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    quillmark::MainWindow window({QCoreApplication::applicationDirPath()});
    window.move(117, 139);
    window.show();
    return app.exec();
}
