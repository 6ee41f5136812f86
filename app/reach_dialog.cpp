#include "app/reach_dialog.h"

#include "app/active_paint.h"
#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/step_texts.h"
#include "io/utf8.h"
#include "plan/steps.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace quillmark {
namespace {

// A scroll area as large as what it holds, which can still be made smaller.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        // Its tick boxes take the focus, and bring themselves into sight when they do.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override { return {160, 120}; }
};

// A spell list: its frame and title, the "Needs" caption, and a tick box and level figure for
// each spell, some thirty widgets painted through the style sheet, which lays out and shapes
// every text again each time. A dialog shown again is painted whole; a list that looks as it
// did when last painted whole is drawn from a copy of the pixels it had then, taken from the
// window's backing store once its last child had painted, and its children paint nothing.
class ListBox : public parchment::GroupBox {
public:
    using parchment::GroupBox::GroupBox;

    // Whether the list was just drawn from its pixels: its children paint nothing.
    bool drawnFromCopy() const { return m_drawnFromCopy; }
    // Called by each child after it painted; the last child of a list painted whole keeps the
    // list's pixels.
    void childPainted(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything of the list and its children that their pixels follow.
    struct Looks {
        QSize size;
        QPoint inWindow; // the window's background picture is tiled from its corner
        qreal ratio = 1;
        bool keyboardFocus = false;
        std::vector<QString> texts;
        // Visible, enabled, checked, pressed, hovered, focused, and active where that changes the
        // colours (where it does not, Qt does not repaint a widget as its window is activated).
        std::vector<int> states;
        std::vector<QRect> places;
        std::vector<QString> sheets;
        std::vector<qint64> palettes;
        std::vector<QFont> fonts;
        const QStyle *style = nullptr;
        bool operator==(const Looks &) const = default;
    };
    Looks looks() const;
    // The part of the window's backing store that `painter`, painting on it, paints `area` into;
    // nothing when it paints elsewhere (QWidget::grab) or not on whole device pixels.
    std::optional<QRect> inBackingStore(QPainter &painter, const QRectF &area) const;

    QImage m_copy;
    Looks m_copyLooks;
    std::optional<Looks> m_toKeep; // painted whole with these looks: kept after its last child
    bool m_drawnFromCopy = false;
};

QImage *backingStoreImage(const QWidget *w)
{
    QBackingStore *store = w->window()->backingStore();
    return store ? dynamic_cast<QImage *>(store->paintDevice()) : nullptr;
}

std::optional<QRect> ListBox::inBackingStore(QPainter &painter, const QRectF &area) const
{
    QImage *image = backingStoreImage(this);
    if (!image || painter.paintEngine()->paintDevice() != image)
        return std::nullopt;
    const QRectF device = painter.deviceTransform().mapRect(area);
    const QRect whole = device.toRect();
    if (QRectF(whole) != device || !image->rect().contains(whole))
        return std::nullopt;
    return whole;
}

ListBox::Looks ListBox::looks() const
{
    Looks l;
    l.size = size();
    l.inWindow = mapTo(window(), QPoint());
    l.ratio = devicePixelRatioF();
    l.keyboardFocus = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    auto active = [](const QWidget *w) {
        return w->isActiveWindow() && !w->palette().isEqual(QPalette::Active, QPalette::Inactive);
    };
    l.texts.push_back(title());
    l.states.push_back(active(this));
    l.palettes.push_back(palette().cacheKey());
    l.fonts.push_back(font());
    l.style = style();
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        auto *button = qobject_cast<QAbstractButton *>(w);
        auto *label = qobject_cast<QLabel *>(w);
        l.texts.push_back(button ? button->text() : label ? label->text() : QString());
        l.states.push_back(int(w->isVisible()) | int(w->isEnabled()) << 1 |
                           int(button && button->isChecked()) << 2 |
                           int(button && button->isDown()) << 3 | int(w->underMouse()) << 4 |
                           int(w->hasFocus()) << 5 | int(active(w)) << 6);
        l.places.push_back(w->geometry());
        l.sheets.push_back(w->styleSheet());
        l.palettes.push_back(w->palette().cacheKey());
        l.fonts.push_back(w->font());
    }
    return l;
}

void ListBox::paintEvent(QPaintEvent *event)
{
    m_drawnFromCopy = false;
    m_toKeep.reset();
    const bool whole = event->region() == QRegion(rect());
    if (!whole) {
        parchment::GroupBox::paintEvent(event);
        return;
    }
    Looks now = looks();
    if (!m_copy.isNull() && now == m_copyLooks) {
        QPainter painter(this);
        if (const std::optional<QRect> at = inBackingStore(painter, rect());
            at && at->size() == m_copy.size()) {
            painter.drawImage(QPointF(), m_copy);
            m_drawnFromCopy = true;
            return;
        }
    }
    parchment::GroupBox::paintEvent(event);
    m_toKeep = std::move(now);
}

void ListBox::childPainted(QWidget *child)
{
    if (!m_toKeep)
        return;
    // Children paint in the order they were made; the list's pixels are complete after the last
    // one that shows.
    const QObjectList &all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto *w = qobject_cast<QWidget *>(*it);
        if (!w || !w->isVisible())
            continue;
        if (w != child)
            return;
        break;
    }
    QPainter painter(child);
    const std::optional<QRect> at = inBackingStore(painter, QRectF(QRect(-child->pos(), size())));
    if (at && *m_toKeep == looks()) {
        m_copy = backingStoreImage(this)->copy(*at);
        m_copy.setDevicePixelRatio(devicePixelRatioF());
        m_copyLooks = std::move(*m_toKeep);
    }
    m_toKeep.reset();
}

// A child of a spell list: paints nothing when the list was drawn from its pixels.
template <class Widget> class InList : public Widget {
public:
    using Widget::Widget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        auto *list = static_cast<ListBox *>(this->parentWidget());
        if (list->drawnFromCopy())
            return;
        Widget::paintEvent(event);
        list->childPainted(this);
    }
};

// The game's texts separate lines with carriage returns.
QString lines(const std::string &text)
{
    return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

ReachDialog::ReachDialog(const PlanState &plan, QWidget *parent)
    : QDialog(parent)
    , m_plan(plan)
{
    setObjectName(QStringLiteral("ReachDialog"));
    setWindowTitle(QStringLiteral("Quillmark - Reach Spells"));
    setModal(true);
    parchment::apply(this);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("ReachCaption"));
    m_caption->setFont(parchment::font(10, true));
    m_caption->setWordWrap(true);

    // The lists scroll where the screen is too small for them (a high scale on a small screen).
    auto *scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("ReachLists"));
    m_lists = scroll;
    auto *sheet = new QWidget;
    auto *lists = new QHBoxLayout(sheet);
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(8);
    if (const ProfessionInfo *info = professionInfo(plan.profession))
        for (int slot = 1; slot <= info->listCount; ++slot) {
            const QString listCaption = qs(listName(plan.profession, slot));
            auto *group = new ListBox(listCaption, sheet);
            group->setObjectName(QStringLiteral("ReachList%1").arg(slot));
            auto *grid = new QGridLayout(group);
            grid->setContentsMargins(6, 8, 6, 6);
            grid->setHorizontalSpacing(10);
            grid->setVerticalSpacing(1);
            auto *needs = new InList<QLabel>(QStringLiteral("Needs"), group);
            needs->setFont(parchment::font(8.25, true));
            grid->addWidget(needs, 0, 1, Qt::AlignRight);
            const SpellList &list = *info->lists[slot - 1];
            std::vector<QCheckBox *> &boxes = m_groups.emplace_back();
            for (int row = 1; row <= int(list.spells.size()); ++row) {
                const Spell &spell = list.spells[row - 1];
                const QString name = qs(spell.name);
                auto *box = new InList<QCheckBox>(name, group);
                box->setObjectName(QStringLiteral("Reach%1_%2").arg(slot).arg(row));
                auto *level = new InList<QLabel>(QString::number(spell.level), group);
                level->setFont(parchment::font(9, true));
                level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The figure belongs to its spell.
                level->setBuddy(box);
                level->setAccessibleName(
                    QStringLiteral("%1 needs level %2").arg(name).arg(spell.level));
                box->installEventFilter(this);
                grid->addWidget(box, row, 0);
                grid->addWidget(level, row, 1);
                connect(box, &QCheckBox::toggled, this, &ReachDialog::update);
                const QString about =
                    QStringLiteral("%1, needs level %2").arg(listCaption).arg(spell.level);
                box->setAccessibleDescription(about);
                m_spells[{slot, row}] = {box, level, about};
                boxes.push_back(box);
            }
            grid->setRowStretch(int(list.spells.size()) + 1, 1);
            lists->addWidget(group, 0);
        }

    auto *byLabel = new QLabel(QStringLiteral("By &level:"), this);
    m_byLevel = new QSpinBox(this);
    m_byLevel->setObjectName(QStringLiteral("ReachByLevel"));
    m_byLevel->setRange(1, kMaxLevel);
    m_byLevel->setMinimumWidth(56);
    parchment::applyToSpinBox(m_byLevel);
    byLabel->setBuddy(m_byLevel);
    connect(m_byLevel, &QSpinBox::valueChanged, this, &ReachDialog::update);

    auto *untick = new QPushButton(QStringLiteral("&Untick All"), this);
    untick->setObjectName(QStringLiteral("ReachUntick"));
    untick->setAutoDefault(false);
    connect(untick, &QPushButton::clicked, this, [this] {
        untickAll();
        update();
    });

    auto *by = new QHBoxLayout;
    by->addWidget(byLabel);
    by->addWidget(m_byLevel);
    by->addStretch(1);
    by->addWidget(untick);

    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("ReachVerdict"));
    m_verdict->setWordWrap(true);
    m_verdict->setFont(parchment::font(10, true));
    m_verdict->setTextFormat(Qt::PlainText);
    m_order = new QLabel(this);
    m_order->setObjectName(QStringLiteral("ReachOrder"));
    m_order->setWordWrap(true);
    m_order->setTextFormat(Qt::PlainText);
    m_order->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("ReachApply"));
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("ReachClose"));
    connect(m_apply, &QPushButton::clicked, this, &ReachDialog::apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_caption);
    scroll->setWidget(sheet);
    sheet->setAutoFillBackground(false); // the dialog's parchment shows through
    layout->addWidget(scroll);
    layout->addLayout(by);
    layout->addWidget(m_verdict);
    layout->addWidget(m_order, 1);
    layout->addWidget(buttons);
    new PaintOnceActive(this);

    startAgain(plan);
}

void ReachDialog::startAgain(const PlanState &plan)
{
    m_plan = plan;
    m_applied.reset();
    setResult(0);
    m_caption->setText(
        QStringLiteral("%1. Tick the spells you want: the fewest further steps that gain them "
                       "all follow.")
            .arg(planCaption(plan)));

    // Every spell the plan does not gain yet is a choice, in plain ink; the ones it gains are
    // faded and slanted, and say so to a screen reader. A style sheet is set only where the look
    // changes, since setting one polishes the widget anew.
    bool restyled = false;
    for (const SpellLevel &l : spellLevels(plan)) {
        const auto it = m_spells.find({l.slot, l.row});
        if (it == m_spells.end())
            continue;
        SpellRow &spell = it->second;
        const bool faded = l.level.has_value();
        if (faded == spell.faded)
            continue;
        spell.faded = faded;
        restyled = true;
        const QString sheet =
            faded ? QStringLiteral("color: %1; font-style: italic;").arg(parchment::kFaded.name())
                  : QString();
        spell.box->setStyleSheet(sheet);
        spell.level->setStyleSheet(sheet);
        spell.box->setToolTip(faded ? QStringLiteral("This plan already gains it") : QString());
        spell.box->setAccessibleDescription(
            faded ? spell.about + QStringLiteral(", already gained in this plan") : spell.about);
    }

    if (restyled) {
        // A box takes its new size at once, but the lists and the scroll area above it keep the
        // sizes they had until their layouts next run, after the dialog has been sized.
        for (QWidget *group : m_lists->widget()->findChildren<QGroupBox *>())
            group->updateGeometry();
        m_lists->updateGeometry();
    }

    untickAll();
    // Each list is one Tab stop, its first spell; the arrow keys move within it.
    for (const std::vector<QCheckBox *> &boxes : m_groups)
        for (QCheckBox *box : boxes)
            box->setFocusPolicy(box == boxes.front() ? Qt::StrongFocus : Qt::ClickFocus);
    if (QWidget *focus = focusWidget())
        focus->clearFocus();
    {
        // Emptied first, so that the text is written anew even where it reads 31 already: the
        // cursor at its start, no selection and nothing to undo, as in a new spin box.
        const QSignalBlocker block(m_byLevel);
        m_byLevel->clear();
        m_byLevel->setValue(kMaxLevel);
    }
    update();
    m_lists->verticalScrollBar()->setValue(0);
    m_lists->horizontalScrollBar()->setValue(0);
}

void ReachDialog::untickAll()
{
    for (auto &[ref, spell] : m_spells) {
        const QSignalBlocker block(spell.box);
        spell.box->setChecked(false);
    }
}

bool ReachDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(watched, event);
    for (const std::vector<QCheckBox *> &boxes : m_groups) {
        const auto at = std::find(boxes.begin(), boxes.end(), watched);
        if (at == boxes.end())
            continue;
        // The box last used is the list's Tab stop.
        auto makeStop = [&boxes](QCheckBox *stop) {
            for (QCheckBox *box : boxes)
                box->setFocusPolicy(box == stop ? Qt::StrongFocus : Qt::ClickFocus);
        };
        if (event->type() == QEvent::FocusIn) {
            makeStop(*at);
            m_lists->ensureWidgetVisible(*at);
            break;
        }
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        if (!back && key != Qt::Key_Down && key != Qt::Key_Right)
            break;
        if (back ? at != boxes.begin() : at + 1 != boxes.end()) {
            QCheckBox *next = back ? *(at - 1) : *(at + 1);
            makeStop(next);
            next->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReachDialog::setTicked(SpellRef spell, bool ticked)
{
    const auto it = m_spells.find(spell);
    if (it != m_spells.end())
        it->second.box->setChecked(ticked);
}

std::vector<SpellRef> ReachDialog::ticked() const
{
    std::vector<SpellRef> out;
    for (const auto &[ref, spell] : m_spells)
        if (spell.box->isChecked())
            out.push_back(ref);
    return out;
}

void ReachDialog::setByLevel(int level) { m_byLevel->setValue(level); }

QString ReachDialog::verdict() const { return m_verdict->text(); }
QString ReachDialog::order() const { return m_order->text(); }

void ReachDialog::update()
{
    const std::vector<SpellRef> spells = ticked();
    m_reach = planReach(m_plan, spells);
    m_verdict->setText(lines(reachVerdict(m_plan.profession, m_reach, m_byLevel->value())));
    m_order->setText(lines(reachOrderText(m_plan.profession, m_reach)));
    m_verdict->setStyleSheet(m_reach.ticked && m_reach.reachLevel > m_byLevel->value()
                                 ? QStringLiteral("color: %1;").arg(parchment::kDarkRed.name())
                                 : QString());
    m_apply->setEnabled(!m_reach.steps.empty());
}

bool ReachDialog::apply()
{
    if (m_reach.steps.empty())
        return false;
    const EditResult result = applyReach(m_plan, m_reach);
    if (!result.ok()) {
        dialogs::information(this, qs(refusalText(m_plan.profession, *result.refusal)));
        return false;
    }
    m_applied = result.plan;
    accept();
    return true;
}

} // namespace quillmark
