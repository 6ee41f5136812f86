#include "app/plan_view.h"

#include "app/accessibility.h"
#include "app/parchment.h"
#include "app/pictures.h"
#include "app/plain_label.h"
#include "io/utf8.h"
#include "plan/steps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace quillmark {
namespace {

using parchment::kBackground;
using parchment::kDarkRed;
using parchment::kFrame;
using parchment::kGray;
using parchment::kGreen;
using parchment::kPanel;

constexpr QPoint kDisplayPos(232, 24);
constexpr int kRowStep = 16;

const QString kInfoboxHelp = QStringLiteral(
    "A list of exp, exp to level, exp for next level, and number of walls or ruins that may be "
    "casted");
const QString kListHelp = QStringLiteral("Click there to select that spell list");

QFont arial(qreal points, bool bold) { return parchment::font(points, bold); }

void setForeground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    if (p.color(QPalette::WindowText) == c)
        return;
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Brings a list box in line with its record, touching only the entries that differ.
template <typename T, typename ToText>
void syncList(QListWidget *box, const std::vector<T> &drawn, const std::vector<T> &now,
              ToText toText)
{
    std::size_t same = 0;
    while (same < drawn.size() && same < now.size() && drawn[same] == now[same])
        ++same;
    while (std::size_t(box->count()) > same)
        delete box->takeItem(box->count() - 1);
    for (std::size_t i = same; i < now.size(); ++i)
        box->addItem(toText(now[i]));
}

// An option button of the form: 13 x 13 pixels, room for its indicator alone. Its caption
// ("Option1", which names it for screen readers) would lie outside the button and be clipped, so
// only the indicator is drawn and the caption is never laid out.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
    }
};

QColor colourOf(RowColour c)
{
    switch (c) {
    case RowColour::WindowText:
        return QApplication::palette().color(QPalette::WindowText);
    case RowColour::Green:
        return kGreen;
    case RowColour::Gray:
        break;
    }
    return kGray;
}

} // namespace

void ExpBox::showPopup()
{
    emit droppedDown();
    // The list is made when it is first opened, not at start-up.
    if (!m_listStyled)
        styleList();
    QComboBox::showPopup();
}

void ExpBox::changeEvent(QEvent *event)
{
    // The combo box hands a new font on to its list's window, making the list for it: at start-up
    // that would be a list, a frame and two scroll bars nobody has opened. The list made later
    // takes the box's font by itself.
    if (event->type() == QEvent::FontChange && !m_listStyled) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void ExpBox::styleList()
{
    QAbstractItemView *list = view();
    QPalette p = list->palette();
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, kPanel);
        p.setColor(group, QPalette::Window, kPanel);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Highlight, kDarkRed);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    list->setPalette(p);
    list->setFrameShape(QFrame::NoFrame);
    // The list sits in a frame of the combo box's own making.
    if (auto *frame = qobject_cast<QFrame *>(list->parentWidget())) {
        QPalette fp = frame->palette();
        fp.setColor(QPalette::Window, kPanel);
        fp.setColor(QPalette::WindowText, kFrame);
        frame->setPalette(fp);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
    m_listStyled = true;
}

void ExpBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, kPanel);
    painter.setPen(kFrame);
    painter.drawRect(box.adjusted(0, 0, -1, -1));

    // The arrow, in a button of its own at the right-hand end.
    constexpr int kButton = 15;
    const QRect button(box.right() - kButton, box.top(), kButton, box.height());
    painter.drawLine(button.topLeft(), button.bottomLeft());
    const QPointF tip(button.center().x() + 0.5, button.center().y() + 2.5);
    const QPointF arrow[] = {tip + QPointF(-4, -4), tip + QPointF(4, -4), tip};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kFrame);
    painter.drawPolygon(arrow, 3);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The chosen line; with the keyboard's focus it is marked as the open list marks it.
    const QRect area(box.left() + 2, box.top() + 2, button.left() - box.left() - 3,
                     box.height() - 4);
    QColor textColour = QApplication::palette().color(QPalette::WindowText);
    if (hasFocus()) {
        painter.fillRect(area, kDarkRed);
        textColour = Qt::white;
    }
    painter.setPen(textColour);
    painter.setFont(font());
    const QRect textArea = area.adjusted(2, 0, -1, 0);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textArea.width()));
}

PlanView::PlanView(QWidget *parent)
    : QWidget(parent)
    , m_background(picture(QStringLiteral(":/background.png")))
{
    setObjectName(QStringLiteral("Form"));
    // The picture covers the whole form, so nothing needs painting beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_background.format() == QImage::Format_Indexed8) {
        const QList<QRgb> colours = m_background.colorTable();
        m_opaquePalette =
            std::all_of(colours.begin(), colours.end(), [](QRgb c) { return qAlpha(c) == 255; });
    }
    accessibility::install();
    buildControls();
}

void PlanView::paintEvent(QPaintEvent *event)
{
    // Only the parts that changed: a research step repaints a few labels, not the window.
    QPainter painter(this);
    const qreal ratio = m_background.devicePixelRatio();
    // Between 100 % and 200 % the 2x picture is drawn smaller, smoothly.
    const bool smooth = devicePixelRatioF() != ratio;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Unscaled, the palette picture is drawn in bands of a few rows: the toolkit spreads a taller
    // piece over a pool of threads, which costs more to start (and in memory) than the drawing.
    // A smoothly scaled picture goes in one piece, so that no band edge shows.
    for (const QRect &r : event->region()) {
        if (m_background.isNull()) {
            painter.fillRect(r, kBackground);
            continue;
        }
        const int band = smooth ? r.height() : 16;
        for (int y = r.top(); y <= r.bottom(); y += band) {
            const QRect piece(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
            if (!smooth && m_opaquePalette && ratio == 1.0) {
                unpack(piece);
                painter.drawImage(piece.topLeft(), m_band, QRect(QPoint(), piece.size()));
                continue;
            }
            painter.drawImage(QRectF(piece), m_background,
                              QRectF(piece.x() * ratio, piece.y() * ratio, piece.width() * ratio,
                                     piece.height() * ratio));
        }
    }
}

void PlanView::unpack(const QRect &piece)
{
    // The toolkit draws a palette picture through its general path, looking each pixel's colour
    // up and blending it: several times the cost of copying true-colour pixels, which is what the
    // colours come to when every one of them is opaque.
    if (m_band.width() < piece.width() || m_band.height() < piece.height())
        m_band = QImage(std::max(m_band.width(), piece.width()),
                        std::max(m_band.height(), piece.height()), QImage::Format_RGB32);
    const QList<QRgb> table = m_background.colorTable();
    const QRgb *colours = table.constData();
    for (int row = 0; row < piece.height(); ++row) {
        const uchar *from = m_background.constScanLine(piece.y() + row) + piece.x();
        auto *to = reinterpret_cast<QRgb *>(m_band.scanLine(row));
        for (int x = 0; x < piece.width(); ++x)
            to[x] = colours[from[x]];
    }
}

// ---------------------------------------------------------------------------------------------
// The form as designed: every control at its place, before start-up fills it in.

void PlanView::buildControls()
{
    // The design's client area is 390 x 285, but the help line below y 272 needs two lines for
    // its longer texts; the form is as tall as the background picture so that none is cut off.
    setFixedSize(390, 304);
    // Controls without a font of their own use the form's.
    QFont formFont(parchment::formFontFamily());
    formFont.setPointSizeF(8.25);
    formFont.setBold(true);
    setFont(formFont);

    auto label = [this](const char *name, const QRect &r, const QString &text, const QFont &font,
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        auto *l = new PlainLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setFont(font);
        l->setAlignment(align);
        return l;
    };

    // The level is one pixel shorter than designed, and so are the spell rows below: drawn at
    // their design heights they overlap the control beneath by a pixel, which nobody sees but
    // which makes every change to one of them repaint its neighbour too.
    m_currentLevel = label("CurrentLevel", {0, 0, 41, 32}, QStringLiteral("0"), arial(19.5, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    m_profession =
        label("Profession", {48, 0, 129, 33}, QStringLiteral("Profession"), arial(18, true));
    label("SpellLists", {8, 32, 65, 17}, QStringLiteral("Spell Lists"), arial(9.75, true));
    label("Known", {152, 32, 44, 16}, QStringLiteral("Known"), arial(9.75, true))->adjustSize();

    constexpr int checkY[kSlots] = {58, 82, 106, 128, 154};
    for (int i = 0; i < kSlots; ++i) {
        const int n = i + 1;
        const int y = 56 + 24 * i;
        m_list[i] = label(qPrintable(QStringLiteral("List%1").arg(n)), {24, y, 29, 16},
                          QStringLiteral("List%1").arg(n), arial(9.75, true));
        m_list[i]->adjustSize();
        m_known[i] = label(qPrintable(QStringLiteral("Known%1").arg(n)), {152, y, 44, 17},
                           QStringLiteral("1"), arial(9.75, true), Qt::AlignHCenter | Qt::AlignTop);

        auto *check = new OptionButton(QStringLiteral("Option1"), this);
        check->setObjectName(QStringLiteral("ListCheck%1").arg(n));
        check->setGeometry(8, checkY[i], 13, 13);
        setBackground(check, i < 2 ? kBackground : kPanel);
        // "Became selected", however that came about; drawing a plan sets the buttons quietly.
        connect(check, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                emit listChecked(n);
        });
        m_check[i] = check;
    }
    for (int i = 0; i + 1 < kSlots; ++i)
        setTabOrder(m_check[i], m_check[i + 1]);

    m_research = new PlainLabel(this);
    m_research->setObjectName(QStringLiteral("Research"));
    m_research->setGeometry(8, 184, 131, 21);
    m_research->setPixmap(QPixmap::fromImage(picture(QStringLiteral(":/research.png"))));
    // Reached with Tab and pressed with Enter or Space; a click leaves the focus where it was.
    m_research->setFocusPolicy(Qt::TabFocus);

    m_infobox = new ExpBox(this);
    m_infobox->setObjectName(QStringLiteral("Infobox"));
    m_infobox->setGeometry(10, 216, 129, 22);
    m_infobox->setFont(arial(8.25, true));
    m_infobox->setAccessibleName(QStringLiteral("Experience"));
    m_infobox->setAccessibleDescription(
        QStringLiteral("Experience of this level; open it for all three figures"));
    connect(m_infobox, &QComboBox::activated, this, [this] { Infobox_Click(); });
    connect(m_infobox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Infobox_Click();
    });
    connect(m_infobox, &ExpBox::droppedDown, this, &PlanView::experienceOpened);

    constexpr QPoint boxPos[kSlots] = {{232, 24}, {456, 24}, {456, 272}, {616, 272}, {616, 24}};
    for (int b = 0; b < kSlots; ++b) {
        auto *box = new PlainLabel(this);
        box->setObjectName(QStringLiteral("SpellBox%1").arg(b + 1));
        box->setGeometry(QRect(boxPos[b], QSize(152, 244)));
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_box[b] = box;

        // Row 1 of each box is part of the design; createRows adds the others. The rows take
        // their font and first colour from the box, which is much cheaper than 130 fonts and
        // palettes of their own.
        box->setFont(arial(8.25, true));
        setForeground(box, kGray);
        const bool box5 = b == 4;
        auto *req = new PlainLabel(QStringLiteral("1"), box);
        req->setObjectName(QStringLiteral("SB%1Req1(1)").arg(b + 1));
        req->setGeometry(box5 ? 16 : 8, 16, 20, kRowStep);
        req->setAlignment((box5 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
        auto *spell = new PlainLabel(QStringLiteral("Spells"), box);
        spell->setObjectName(QStringLiteral("SB%1Spell1(1)").arg(b + 1));
        spell->setGeometry(box5 ? 48 : 40, 16, 89, kRowStep);
        spell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_req[b][0] = req;
        m_spell[b][0] = spell;
    }
    m_box[0]->setPixmap(QPixmap::fromImage(picture(QStringLiteral(":/spellbox.png"))));

    // Regular, said out loud: a font that leaves its weight unset takes the form's bold.
    const QFont helperFont = arial(8.25, false);
    m_helper =
        label("Helper", {0, 272, 386, 25}, QString(), helperFont, Qt::AlignHCenter | Qt::AlignTop);
    m_helper->setWordWrap(true);

    // The research record, kept below the visible part of the window, is made when first asked
    // for (recorder(), spellgot()): no player ever sees it.
    m_msdir = label("msdir", {104, 320, 39, 13}, QStringLiteral("Label1"), formFont);
    m_msdir->setAutoFillBackground(true);

    // The help line follows the mouse; every control reports its moves so that only the empty
    // background clears the line.
    setMouseTracking(true);
    for (QWidget *w : findChildren<QWidget *>())
        watch(w);
}

void PlanView::watch(QWidget *control)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void PlanView::makeRows(int b)
{
    if (m_spell[b][1])
        return;
    for (int i = 1; i < kRows; ++i) {
        auto copy = [&](std::array<QLabel *, kRows> &array, const char *kind) {
            const QLabel *first = array[0];
            const QLabel *above = array[i - 1];
            auto *l = new PlainLabel(first->text(), m_box[b]);
            l->setObjectName(
                QStringLiteral("SB%1%2(%3)").arg(b + 1).arg(QLatin1String(kind)).arg(i + 1));
            l->setGeometry(first->x(), above->y() + kRowStep, first->width(), first->height());
            l->setAlignment(first->alignment());
            if (m_drawnOnce)
                setForeground(l, colourOf(m_drawn.rowColour[b][i]));
            watch(l);
            // Only the 13-row Arcane Signs list shows row 13, in box 3.
            l->setVisible(i + 1 < kRows || (b == 2 && m_row13));
            array[i] = l;
        };
        copy(m_spell[b], "Spell1");
        copy(m_req[b], "Req1");
    }
}

QLabel *PlanView::spellRow(int box, int row)
{
    makeRows(box - 1);
    return m_spell[box - 1][row - 1];
}

QLabel *PlanView::reqRow(int box, int row)
{
    makeRows(box - 1);
    return m_req[box - 1][row - 1];
}

QListWidget *PlanView::recordBox(QListWidget *&box, const QString &name, int x, int width)
{
    if (!box) {
        box = new QListWidget(this);
        box->setObjectName(name);
        box->setGeometry(x, 320, width, 121);
        box->setUniformItemSizes(true);
        // Hidden: a shown list box lays out all its rows again after every change, which would
        // cost more than the research step itself.
        box->hide();
        watch(box);
    }
    return box;
}

QListWidget *PlanView::recorder()
{
    if (!m_recorder)
        syncList(recordBox(m_recorder, QStringLiteral("Recorder"), 0, 73), std::vector<int>(),
                 m_drawn.recorder, [](int slot) { return QString::number(slot); });
    return m_recorder;
}

QListWidget *PlanView::spellgot(int slot)
{
    constexpr int recordX[kSlots] = {72, 208, 344, 480, 616};
    QListWidget *&box = m_spellgot[std::size_t(slot - 1)];
    if (!box)
        syncList(recordBox(box, QStringLiteral("Spellgot%1").arg(slot), recordX[slot - 1], 137),
                 std::vector<std::string_view>(), m_drawn.spellgot[std::size_t(slot - 1)],
                 [](std::string_view e) { return qs(e); });
    return box;
}

void PlanView::shareBoxPicture()
{
    const QPixmap boxPicture = m_box[0]->pixmap();
    for (int b = 1; b < kSlots; ++b)
        m_box[b]->setPixmap(boxPicture);
}

void PlanView::setGameDirectory(const QString &directory) { m_msdir->setText(directory); }

QRect PlanView::shownSpellBox() const { return QRect(kDisplayPos, m_box[0]->size()); }

void PlanView::focusList(int slot) { m_check[slot - 1]->setFocus(); }

// ---------------------------------------------------------------------------------------------
// Drawing

void PlanView::draw(const PlanState &p)
{
    PlanState &d = m_drawn;
    const bool all = !m_drawnOnce;
    if (!all)
        announceChange(p);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);

    if (all || d.level != p.level)
        m_currentLevel->setText(QString::number(p.level));
    if (all || d.level != p.level || d.profession != p.profession)
        nameLevel(p);

    if ((all || d.profession != p.profession) && p.profession != Profession::None) {
        m_profession->setText(qs(professionName(p.profession)));
        for (int s = 1; s <= kSlots; ++s) {
            if (const SpellList *list = spellList(p.profession, s)) {
                m_list[s - 1]->setText(qs(list->caption));
                m_list[s - 1]->adjustSize();
            }
        }
        const bool slot5 = p.slotShown(5);
        m_list[4]->setVisible(slot5);
        m_known[4]->setVisible(slot5);
        m_check[4]->setVisible(slot5);
    }

    for (int s = 0; s < kSlots; ++s)
        if (all || d.known[s] != p.known[s])
            m_known[s]->setText(QString::number(p.known[s]));

    if (all || d.selected != p.selected) {
        for (int s = 0; s < kSlots; ++s) {
            const QColor c = p.selected == s + 1 ? kDarkRed : windowText;
            setForeground(m_list[s], c);
            setForeground(m_known[s], c);
        }
        for (QRadioButton *check : m_check) {
            const QSignalBlocker block(check);
            if (p.selected == 0) {
                check->setAutoExclusive(false);
                check->setChecked(false);
                check->setAutoExclusive(true);
            }
        }
        if (p.selected > 0) {
            const QSignalBlocker block(m_check[p.selected - 1]);
            m_check[p.selected - 1]->setChecked(true);
        }
    }
    for (int s = 0; s < kSlots; ++s)
        if (all || d.profession != p.profession || d.known[s] != p.known[s] ||
            (d.selected != p.selected && (d.selected == s + 1 || p.selected == s + 1)))
            nameList(p, s + 1);

    for (int b = 0; b < kSlots; ++b) {
        for (int r = 0; r < kRows; ++r) {
            if (m_spell[b][r] && (all || d.rowColour[b][r] != p.rowColour[b][r])) {
                const QColor c = colourOf(p.rowColour[b][r]);
                setForeground(m_spell[b][r], c);
                setForeground(m_req[b][r], c);
            }
        }
    }

    if (m_recorder)
        syncList(m_recorder, d.recorder, p.recorder,
                 [](int slot) { return QString::number(slot); });
    for (int s = 0; s < kSlots; ++s)
        if (m_spellgot[s])
            syncList(m_spellgot[s], d.spellgot[s], p.spellgot[s],
                     [](std::string_view e) { return qs(e); });

    d = p;
    m_drawnOnce = true;
}

void PlanView::nameLevel(const PlanState &p)
{
    QString name = QStringLiteral("Level %1").arg(p.level);
    if (p.profession != Profession::None)
        name += QStringLiteral(", ") + qs(professionName(p.profession));
    m_currentLevel->setAccessibleName(name);
}

void PlanView::nameList(const PlanState &p, int slot)
{
    const int s = slot - 1;
    const QString list = p.profession == Profession::None ? m_list[s]->text().trimmed()
                                                          : qs(listName(p.profession, slot));
    const QString known = QStringLiteral("%1 known").arg(p.known[s]);
    m_known[s]->setAccessibleName(list + QStringLiteral(": ") + known);
    m_check[s]->setAccessibleName(list + QStringLiteral(", ") + known +
                                  (p.selected == slot ? QStringLiteral(", selected") : QString()));
}

void PlanView::announceChange(const PlanState &p)
{
    const PlanState &d = m_drawn;
    const auto &before = d.recorder, &now = p.recorder;
    QString news;
    if (p.profession == d.profession && now.size() == before.size() + 1 &&
        std::equal(before.begin(), before.end(), now.begin())) {
        const int slot = now.back();
        const std::string_view gained = p.spellgot[std::size_t(slot - 1)].back();
        news = QStringLiteral("Level %1: %2 researched, %3.")
                   .arg(p.level)
                   .arg(qs(listName(p.profession, slot)),
                        gained.empty() ? QStringLiteral("no spell gained")
                                       : qs(gained) + QStringLiteral(" gained"));
    } else if (p.profession == d.profession && now.size() + 1 == before.size() &&
               std::equal(now.begin(), now.end(), before.begin())) {
        news = QStringLiteral("Back to level %1: the step of %2 undone.")
                   .arg(p.level)
                   .arg(qs(listName(p.profession, before.back())));
    } else if (p.level != d.level || p.profession != d.profession) {
        news = QStringLiteral("Level %1, %2.").arg(p.level).arg(qs(professionName(p.profession)));
    } else {
        return;
    }
    // Told by the control the player is on: a list's button or the research button.
    QWidget *focus = window()->focusWidget();
    const bool onButton =
        focus == m_research || std::find(m_check.begin(), m_check.end(), focus) != m_check.end();
    accessibility::announce(onButton ? focus : m_currentLevel, news);
}

QString PlanView::spokenName(const QWidget *control) const
{
    for (int b = 0; b < kSlots; ++b) {
        const BoxContent &content = m_boxContent[b];
        if (control == m_box[b])
            return content.profession == Profession::None
                       ? QStringLiteral("Spells")
                       : qs(listName(content.profession, content.slot)) + QStringLiteral(" spells");
        for (int r = 0; r < kRows; ++r) {
            if (control != m_spell[b][r])
                continue;
            QString state = QStringLiteral("out of reach");
            if (m_drawn.rowColour[b][r] == RowColour::WindowText)
                state = QStringLiteral("known");
            else if (m_drawn.rowColour[b][r] == RowColour::Green)
                state = QStringLiteral("in reach");
            return QStringLiteral("%1, level %2, %3")
                .arg(m_spell[b][r]->text(), m_req[b][r]->text(), state);
        }
    }
    return {};
}

void PlanView::showList(Profession profession, int slot)
{
    const SpellList *list = spellList(profession, slot);
    if (!list)
        return;
    if (m_shownBox != slot) {
        for (int b = 0; b < kSlots; ++b) {
            if (b + 1 == slot) {
                m_box[b]->move(kDisplayPos);
                m_box[b]->show();
            } else {
                m_box[b]->hide();
            }
        }
        m_shownBox = slot;
    }

    const BoxContent content{profession, slot};
    const int b = slot - 1;
    // A box's rows 2 to 13 are made when the box is first shown.
    makeRows(b);
    if (m_boxContent[b] != content) {
        // Rows 1 to 12 always; row 13 belongs to the one list that has it.
        const int rows = list->spells.size() >= std::size_t(kRows) ? kRows : kRows - 1;
        for (int r = 1; r <= rows; ++r) {
            const Spell *spell = spellAt(*list, r);
            m_spell[b][r - 1]->setText(spell ? qs(spell->name) : QString());
            m_req[b][r - 1]->setText(spell ? QString::number(spell->level) : QString());
        }
        m_boxContent[b] = content;
    }
    if (list->spells.size() >= std::size_t(kRows) && !m_row13)
        showRowThirteen(true);
}

void PlanView::showRowThirteen(bool on)
{
    m_row13 = on;
    if (m_spell[2][kRows - 1]) {
        m_spell[2][kRows - 1]->setVisible(on);
        m_req[2][kRows - 1]->setVisible(on);
    }
}

void PlanView::hideRowThirteen()
{
    if (m_row13)
        showRowThirteen(false);
}

// ---------------------------------------------------------------------------------------------
// Experience box

void PlanView::resetExperience(const QStringList &lines)
{
    {
        const QSignalBlocker block(m_infobox);
        m_infobox->clear();
        m_infobox->addItems(lines);
        m_infobox->setCurrentIndex(0);
    }
    Infobox_Click();
}

int PlanView::experienceLine() const { return m_infobox->currentIndex(); }

void PlanView::showExperience(const std::vector<std::string> &lines, std::optional<int> line)
{
    const int position = line.value_or(m_infobox->currentIndex());
    bool selected = false;
    {
        const QSignalBlocker block(m_infobox);
        if (int(lines.size()) == m_infobox->count()) {
            // The same number of lines: rewriting them in place leaves the box as a refill
            // would, without the combo box measuring and laying out its list again.
            for (int i = 0; i < m_infobox->count(); ++i) {
                const QString text = QString::fromStdString(lines[i]);
                if (m_infobox->itemText(i) != text)
                    m_infobox->setItemText(i, text);
            }
        } else {
            m_infobox->clear();
            for (const std::string &text : lines)
                m_infobox->addItem(QString::fromStdString(text));
        }
        // A position that the new lines do not have (level 0, or the one line of level 31)
        // leaves the box with nothing selected.
        selected = position >= 0 && position < m_infobox->count();
        m_infobox->setCurrentIndex(selected ? position : -1);
    }
    if (selected)
        Infobox_Click();
}

void PlanView::Infobox_Click() { setHelp(kInfoboxHelp); }

// ---------------------------------------------------------------------------------------------
// Help line and the player's clicks

void PlanView::setHelp(const QString &text)
{
    if (m_helper->text() == text)
        return;
    m_helper->setText(text);
    // The help line grows downwards to fit its text.
    const int height = text.isEmpty() ? 25 : std::max(25, m_helper->heightForWidth(386));
    m_helper->resize(386, height);
}

std::optional<QString> PlanView::helpTextFor(QObject *watched) const
{
    if (watched == m_profession)
        return QStringLiteral("This is what class you are planning");
    if (watched == m_currentLevel)
        return QStringLiteral("This is what level your ") + m_profession->text() +
               QStringLiteral(" is right now");
    if (watched == m_research)
        return QStringLiteral("Click here to research the current spell.");
    if (watched == m_box[0])
        return QStringLiteral("This is a list of the spells in the spell list you have chosen, "
                              "the numbers are the required level for that spell");
    for (int i = 0; i < kSlots; ++i)
        if (watched == m_list[i] || watched == m_check[i])
            return kListHelp;
    return std::nullopt; // the help line stays as it is
}

void PlanView::mouseMoveEvent(QMouseEvent *event)
{
    setHelp(QString());
    QWidget::mouseMoveEvent(event);
}

bool PlanView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (const std::optional<QString> text = helpTextFor(watched))
            setHelp(*text);
        return true; // controls keep their moves from the background
    case QEvent::MouseButtonRelease: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (watched == m_research && m_research->rect().contains(pos)) {
            emit researchClicked();
            return true;
        }
        for (int i = 0; i < kSlots; ++i)
            if (watched == m_list[i] && m_list[i]->rect().contains(pos)) {
                emit listClicked(i + 1);
                return true;
            }
        break;
    }
    case QEvent::KeyPress: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if ((enter && std::find(m_check.begin(), m_check.end(), watched) != m_check.end()) ||
            (watched == m_research && (enter || ke->key() == Qt::Key_Space))) {
            emit researchClicked();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == m_infobox)
            setHelp(kInfoboxHelp);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmark
