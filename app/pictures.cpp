#include "app/pictures.h"

#include <QGuiApplication>

namespace quillmark {

QImage picture(const QString &name)
{
    if (qApp && qApp->devicePixelRatio() > 1.0) {
        QString sharp = name;
        sharp.insert(sharp.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        QImage image(sharp);
        if (!image.isNull()) {
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    return QImage(name);
}

} // namespace quillmark
