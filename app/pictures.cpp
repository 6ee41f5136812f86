/*
 * Finds a picture by its resource name, trying a 2x drawing first on a dense screen, then the
 * compiled-in pixels, and last the resource itself.
 */
#include "app/pictures.h"

#include "assets/pixels.h"

#include <QGuiApplication>
#include <cstring>

namespace quillmark {
namespace {

// The picture `name` from the pixels compiled in, sharing their memory; null if not among them.
QImage compiledPixels(const QString &name)
{
    const QByteArray wanted = name.toLatin1();
    for (const pixels::Picture *p = pixels::kPictures; p->name; ++p) {
        if (std::strcmp(p->name, wanted.constData()) != 0)
            continue;
        // This constructor copies no pixels: the image reads the compiled-in array directly, which
        // has to outlive it.
        QImage image(p->data, p->width, p->height, p->bytesPerLine,
                     p->indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
        if (p->indexed)
            image.setColorTable(QList<QRgb>(p->colours, p->colours + p->colourCount));
        return image;
    }
    return {};
}

} // namespace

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
    if (QImage image = compiledPixels(name); !image.isNull())
        return image;
    return QImage(name);
}

} // namespace quillmark
