#include "app/reach_dialog.h"

#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/step_texts.h"
#include "io/utf8.h"
#include "plan/steps.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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
            auto *group = new parchment::GroupBox(listCaption, sheet);
            group->setObjectName(QStringLiteral("ReachList%1").arg(slot));
            auto *grid = new QGridLayout(group);
            grid->setContentsMargins(6, 8, 6, 6);
            grid->setHorizontalSpacing(10);
            grid->setVerticalSpacing(1);
            auto *needs = new QLabel(QStringLiteral("Needs"), group);
            needs->setFont(parchment::font(8.25, true));
            grid->addWidget(needs, 0, 1, Qt::AlignRight);
            const SpellList &list = *info->lists[slot - 1];
            std::vector<QCheckBox *> &boxes = m_groups.emplace_back();
            for (int row = 1; row <= int(list.spells.size()); ++row) {
                const Spell &spell = list.spells[row - 1];
                const QString name = qs(spell.name);
                auto *box = new QCheckBox(name, group);
                box->setObjectName(QStringLiteral("Reach%1_%2").arg(slot).arg(row));
                auto *level = new QLabel(QString::number(spell.level), group);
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
