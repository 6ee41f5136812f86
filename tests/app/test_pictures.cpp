// The window's pictures as the screen gets them: built once at 100 % and once at 200 %
// (QT_SCALE_FACTOR=2). At 100 % the window shows the pictures pixel for pixel as before; at
// 200 % it shows their 2x drawings, with the detail of a picture drawn at that size, not a 1x
// picture blown up.
#include "window_fixture.h"

#include "app/parchment.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Whether every 2 x 2 block of `image` is one colour, as in a 1x picture scaled up.
bool blownUp(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
                image.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

QImage scaledRect(const QImage &image, const QRect &r, int scale)
{
    return image.copy(QRect(r.topLeft() * scale, r.size() * scale))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// One program for each scale. The scale is set here, before the application starts, rather
// than by the test's environment: Wine hands no QT_ variable on to a Windows program.
const bool kScaleSet = qputenv("QT_SCALE_FACTOR", QByteArray::number(QUILLMARK_PICTURE_SCALE));

#if QUILLMARK_PICTURE_SCALE == 2
#define PICTURES_AT PicturesAt200Percent
#else
#define PICTURES_AT PicturesAt100Percent
#endif
class PICTURES_AT : public WindowTest {};

TEST_F(PICTURES_AT, TheWindowShowsEachPictureDrawnForTheScreensScale)
{
    const int scale = QUILLMARK_PICTURE_SCALE;
    ASSERT_TRUE(kScaleSet);
    ASSERT_EQ(qApp->devicePixelRatio(), scale);
    open();
    const QImage form = window->centralWidget()->grab().toImage();
    ASSERT_EQ(form.width(), 390 * scale);

    struct Case {
        const char *picture;
        QRect onForm;     // where the window shows a part of it with nothing drawn over it
        QPoint inPicture; // where that part starts in the picture
    };
    const Case cases[] = {
        {"background", {196, 56, 34, 120}, {196, 56}}, // between the counts and the spell box
        {"spellbox", {232, 24, 152, 15}, {0, 0}},      // the rope above the first row
        {"research", {8, 184, 131, 21}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        const QString suffix = scale == 2 ? u"@2x"_s : QString();
        const QImage file(u":/"_s + QLatin1String(c.picture) + suffix + u".png"_s);
        ASSERT_FALSE(file.isNull());
        const QImage expected = scaledRect(file, QRect(c.inPicture, c.onForm.size()), scale);
        EXPECT_TRUE(scaledRect(form, c.onForm, scale) == expected);
        if (scale == 2) {
            EXPECT_FALSE(blownUp(expected));
        }
    }
}

// The parchment windows draw their background picture and their group boxes' see-through ground
// themselves, in bands; what shows is what the style sheet alone draws, a background-image and a
// plain group box, at either scale.
TEST_F(PICTURES_AT, ParchmentWindowsLookAsTheirStyleSheetAloneDrawsThem)
{
    // The window as the program makes it, and one with the same font and style sheet, the
    // picture left to the sheet.
    QWidget banded;
    banded.setObjectName(u"Banded"_s);
    quillmark::parchment::apply(&banded);
    QWidget plain;
    plain.setObjectName(u"Plain"_s);
    plain.setFont(banded.font());
    plain.setStyleSheet(banded.styleSheet().replace(
        u"#Banded {"_s, u"#Plain { background-image: url(:/background.png);"_s));
    ASSERT_NE(plain.styleSheet(), banded.styleSheet());
    const auto fill = [](QWidget &sheet, QGroupBox *box) {
        auto *rows = new QVBoxLayout(box);
        for (int row = 1; row <= 12; ++row)
            rows->addWidget(new QCheckBox(u"Fire Bolt %1"_s.arg(row), box));
        box->setGeometry(10, 20, 180, 330);
        sheet.resize(220, 400);
    };
    fill(banded, new quillmark::parchment::GroupBox(u"Fire Law"_s, &banded));
    fill(plain, new QGroupBox(u"Fire Law"_s, &plain));
    const QImage expected = plain.grab().toImage();
    ASSERT_EQ(expected.height(), 400 * QUILLMARK_PICTURE_SCALE);
    EXPECT_TRUE(banded.grab().toImage() == expected);
}
