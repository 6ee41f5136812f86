#include "app/parchment.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quillmark::parchment {
namespace {

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

const QString kBackgroundPicture = QStringLiteral(":/background.png");
// A group box's ground: the panel's colour over the background picture.
const QColor kGround(kPanel.red(), kPanel.green(), kPanel.blue(), 110);
// The bands in which a tall picture or see-through colour is drawn, in rows.
constexpr int kBandRows = 16;

// The background picture under a window's controls, drawn as a style sheet's background-image
// would draw it (tiled from the window's corner, the 2x picture above 100 %), but in bands.
class BackgroundPicture : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        // The window's colour is filled beneath; its own paintEvent and its controls come after.
        auto *window = static_cast<QWidget *>(watched);
        const QPixmap &tile = picture(window->devicePixelRatioF());
        if (tile.isNull())
            return false;
        const QSize size = (QSizeF(tile.size()) / tile.devicePixelRatio()).toSize();
        QPainter painter(window);
        // Drawn larger or smaller than it is, the picture is drawn smoothly.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              window->devicePixelRatioF() != tile.devicePixelRatio());
        // In bands of a few rows: the toolkit spreads the drawing of a picture more than about a
        // hundred rows tall over a pool of threads, and waking them costs more than the drawing.
        for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
            for (int y = r.top(); y <= r.bottom(); y += kBandRows) {
                painter.setClipRect(
                    QRect(r.left(), y, r.width(), std::min(kBandRows, r.bottom() + 1 - y)));
                painter.drawTiledPixmap(window->rect(), tile, QPoint(size.width(), size.height()));
            }
        return false;
    }

private:
    // Above 100 % the picture made for the next whole scale up, as for an image in a style sheet.
    static const QPixmap &picture(qreal ratio)
    {
        static const QPixmap one(kBackgroundPicture);
        static const QPixmap two = [] {
            QPixmap p(QStringLiteral(":/background@2x.png"));
            if (p.isNull())
                return one;
            p.setDevicePixelRatio(2);
            return p;
        }();
        return ratio > 1 ? two : one;
    }
};

} // namespace

const QString &fontFamily()
{
#if defined(_WIN32) || defined(__APPLE__)
    // Arial's metric-compatible stand-in, for a Windows without Arial (Wine): the family is only
    // substituted when Arial itself is missing.
    static const QString family = [] {
        QString arial = QStringLiteral("Arial");
        QFont::insertSubstitution(arial, QStringLiteral("Liberation Sans"));
        return arial;
    }();
#else
    static const QString family = QStringLiteral("Liberation Sans");
#endif
    return family;
}

const QString &formFontFamily()
{
#ifdef _WIN32
    static const QString family = QStringLiteral("MS Sans Serif");
#else
    static const QString family = fontFamily();
#endif
    return family;
}

QFont font(qreal points, bool bold)
{
    QFont f(fontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void useFamilyInApplication()
{
    if (QFont f = QApplication::font(); f.family() != fontFamily()) {
        f.setFamily(fontFamily());
        QApplication::setFont(f);
    }
}

void apply(QWidget *w)
{
    w->setFont(font(9, false));
    // The main window's background picture (BackgroundPicture) tiles without a visible seam
    // because its texture is light and even.
    const QString sheet =
        QStringLiteral(R"(
#%1 { background-color: %2; }
QLabel, QCheckBox { color: black; }
QGroupBox { font-weight: bold; border: 1px solid %4; border-radius: 3px; margin-top: 9px;
            padding: 4px 2px 2px 2px; background-color: %6; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: %5; }
QTabWidget::pane { border: 1px solid %4; background-color: %3; top: -1px; }
QTabBar::tab { background-color: %2; border: 1px solid %4; border-bottom: none;
               padding: 3px 12px; margin-right: 2px; font-weight: bold;
               border-top-left-radius: 3px; border-top-right-radius: 3px; }
QTabBar::tab:selected { background-color: %3; color: %5; }
QTableWidget { background-color: %3; alternate-background-color: rgb(200, 179, 147);
               gridline-color: %4; border: 1px solid %4; color: black;
               selection-background-color: %5; selection-color: white; }
QHeaderView::section { background-color: %2; color: black; font-weight: bold;
                       border: none; border-right: 1px solid %4; border-bottom: 1px solid %4;
                       padding: 2px 5px; }
QTableCornerButton::section { background-color: %2; border: none; }
QPushButton, QToolButton { background-color: %3; border: 1px solid %4; border-radius: 3px;
                           padding: 3px 10px; font-weight: bold; color: black; }
QPushButton:hover, QToolButton:hover { background-color: rgb(204, 184, 152); }
QPushButton:pressed, QToolButton:pressed { background-color: %2; }
QPushButton:disabled, QToolButton:disabled { color: rgb(128, 112, 90); }
QPushButton:default { border: 2px solid %5; }
QPushButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center;
                              right: 5px; }
QPushButton[menuButton="true"] { padding-right: 22px; }
QScrollBar:vertical { background: %2; width: 14px; border-left: 1px solid %4; }
QScrollBar:horizontal { background: %2; height: 14px; border-top: 1px solid %4; }
QScrollBar::handle { background: %3; border: 1px solid %4; border-radius: 3px; margin: 1px; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QComboBox { background-color: %3; border: 1px solid %4; padding: 1px 4px;
                      color: black; selection-background-color: %5; }
QComboBox QAbstractItemView { background-color: %3; selection-background-color: %5;
                              selection-color: white; border: 1px solid %4; }
QMenu { background-color: %3; border: 1px solid %4; }
QMenu::item { padding: 3px 20px; color: black; }
QMenu::item:selected { background-color: %5; color: white; }
)")
            .arg(w->objectName(), rgb(kBackground), rgb(kPanel), rgb(kRule), rgb(kDarkRed),
                 QStringLiteral("rgba(%1, %2, %3, %4)")
                     .arg(kGround.red())
                     .arg(kGround.green())
                     .arg(kGround.blue())
                     .arg(kGround.alpha()));
    w->setStyleSheet(sheet);
    w->installEventFilter(new BackgroundPicture(w));
}

void applyToSpinBox(QWidget *spinBox)
{
    // A style sheet rule for a spin box loses its arrows; the palette keeps them.
    QPalette p = spinBox->palette();
    p.setColor(QPalette::Base, kPanel);
    p.setColor(QPalette::Button, kBackground);
    p.setColor(QPalette::Highlight, kDarkRed);
    spinBox->setPalette(p);
}

void GroupBox::paintEvent(QPaintEvent *event)
{
    // At a scale of 125 % or 150 % the frame's one-pixel line falls between the screen's pixels
    // and blends with the ground: the style draws it all.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    const QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // The style draws the frame's line (1 pixel, its corners rounded within 3) whole, whatever
    // the clip, and its ground only within the clip: the style draws the rows of the caption and
    // of the rounded corners, and the ground between them, inside the line, is filled here.
    const int middleTop = std::max(caption.bottom(), frame.top() + 4) + 1;
    const int middleEnd = frame.bottom() - 4;
    painter.setClipRegion(QRegion(0, 0, width(), middleTop) |
                          QRegion(0, middleEnd, width(), height() - middleEnd));
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    painter.setClipping(false);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    for (int y = middleTop; y < middleEnd; y += kBandRows)
        painter.fillRect(
            QRect(inside.left(), y, inside.width(), std::min(kBandRows, middleEnd - y)), kGround);
}

} // namespace quillmark::parchment
