#include "app/steps_window.h"

#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/plan_document.h"
#include "app/step_texts.h"
#include "plan/steps.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace quillmark {
namespace {

constexpr int kLevelColumn = 0;
constexpr int kListColumn = 1;
constexpr int kSlotRole = Qt::UserRole + 1;
constexpr int kComparingWidth = 900;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The list cell of a level: shows a drop-down arrow and opens a drop-down of the profession's
// lists. Choosing one asks for the change; the cell itself is only redrawn from the plan.
class ListDelegate : public QStyledItemDelegate {
public:
    ListDelegate(const PlanState &plan, std::function<void(int level, int slot)> chosen,
                 QObject *parent)
        : QStyledItemDelegate(parent)
        , m_plan(plan)
        , m_chosen(std::move(chosen))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(index.flags() & Qt::ItemIsEditable))
            return;
        // A small arrow says the cell can be changed.
        const QRect r = option.rect;
        const QPointF c(r.right() - 8, r.center().y() + 1);
        const QPointF arrow[3] = {c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 2.5)};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush((option.state & QStyle::State_Selected) ? QColor(Qt::white)
                                                                  : parchment::kRule);
        painter->drawPolygon(arrow, 3);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(16, 0);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("StepList"));
        if (const ProfessionInfo *info = professionInfo(m_plan.profession))
            for (int slot = 1; slot <= info->listCount; ++slot)
                combo->addItem(qs(listName(m_plan.profession, slot)), slot);
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto *self = const_cast<ListDelegate *>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // One click on the cell and the lists are on show.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(combo->findData(index.data(kSlotRole)));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        const int slot = static_cast<QComboBox *>(editor)->currentData().toInt();
        if (slot == 0 || slot == index.data(kSlotRole).toInt())
            return;
        // The edit replaces the plan and so the table under the closing editor: after it.
        const int level = index.row() + 1;
        QMetaObject::invokeMethod(
            parent(), [chosen = m_chosen, level, slot] { chosen(level, slot); },
            Qt::QueuedConnection);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    const PlanState &m_plan;
    std::function<void(int, int)> m_chosen;
};

QTableWidgetItem *cell(const QString &text, bool faded = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (faded)
        item->setForeground(parchment::kFaded);
    return item;
}

QTableWidgetItem *numberCell(int n)
{
    QTableWidgetItem *item = cell(QString::number(n));
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Dark red and bold: a row where the two plans part ways.
void markRow(QTableWidget *table, int row)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (QTableWidgetItem *item = table->item(row, c)) {
            item->setForeground(parchment::kDarkRed);
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
}

QString gainedAt(const std::optional<int> &level)
{
    if (!level)
        return QStringLiteral("not in this plan");
    if (*level == 0)
        return QStringLiteral("from the start");
    return QStringLiteral("level %1").arg(*level);
}

QTableWidget *newTable(const char *name, QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return table;
}

// Columns `stretch` share the room left by the others, which are as wide as their texts.
void setColumns(QTableWidget *table, const QStringList &headers, std::initializer_list<int> stretch)
{
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < headers.size(); ++c)
        header->setSectionResizeMode(c, std::count(stretch.begin(), stretch.end(), c)
                                            ? QHeaderView::Stretch
                                            : QHeaderView::ResizeToContents);
}

} // namespace

StepsWindow::StepsWindow(PlanDocument &document, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_document(document)
    , m_plan(document.plan())
{
    setObjectName(QStringLiteral("StepsWindow"));
    setWindowTitle(QStringLiteral("Quillmark - Steps"));
    setAttribute(Qt::WA_StyledBackground);
    parchment::apply(this);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("StepsCaption"));
    m_caption->setFont(parchment::font(12, true));
    m_caption->setWordWrap(true);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("StepsTabs"));
    m_tabs->setDocumentMode(false);
    buildLevelsTab();
    buildSpellsTab();

    m_stopComparing = new QPushButton(QStringLiteral("&Stop Comparing"), this);
    m_stopComparing->setObjectName(QStringLiteral("StopComparing"));
    m_stopComparing->setAutoDefault(false);
    connect(m_stopComparing, &QPushButton::clicked, this, &StepsWindow::clearComparison);

    auto *top = new QHBoxLayout;
    top->addWidget(m_caption, 1);
    top->addWidget(m_stopComparing, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    resize(620, 600);
    refresh();
    connect(&m_document, &PlanDocument::changed, this, [this](PlanDocument::Changes what) {
        if (what & PlanDocument::Change::Plan)
            setPlan(m_document.plan());
    });
}

void StepsWindow::buildLevelsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("LevelsPage"));
    page->setAttribute(Qt::WA_TranslucentBackground);

    m_levels = newTable("StepsTable", page);
    m_levels->setItemDelegateForColumn(
        kListColumn, new ListDelegate(
                         m_plan, [this](int level, int slot) { changeList(level, slot); }, this));
    m_levels->setEditTriggers(QAbstractItemView::DoubleClicked |
                              QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
    connect(m_levels, &QTableWidget::itemSelectionChanged, this, &StepsWindow::updateButtons);

    m_insertMenu = new QMenu(this);
    m_insertMenu->setObjectName(QStringLiteral("InsertMenu"));
    connect(m_insertMenu, &QMenu::aboutToShow, this, &StepsWindow::fillInsertMenu);

    m_insert = new QPushButton(QStringLiteral("&Insert Step"), page);
    m_insert->setObjectName(QStringLiteral("InsertStep"));
    m_insert->setMenu(m_insertMenu);
    m_insert->setProperty("menuButton", true); // room for the menu's arrow in the style sheet

    auto button = [&](const char *name, const QString &text, const QKeySequence &keys,
                      void (StepsWindow::*edit)(), QAction *&action) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, edit);
        action = new QAction(this);
        action->setObjectName(QLatin1String(name) + QLatin1String("Key"));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, edit);
        addAction(action);
        return b;
    };
    m_delete = button("DeleteStep", QStringLiteral("&Delete Step"), QKeySequence::Delete,
                      &StepsWindow::deleteStep, m_deleteAction);
    m_up = button("MoveUp", QStringLiteral("Move &Up"), QKeySequence(Qt::ALT | Qt::Key_Up),
                  &StepsWindow::moveUp, m_upAction);
    m_down = button("MoveDown", QStringLiteral("Move Do&wn"), QKeySequence(Qt::ALT | Qt::Key_Down),
                    &StepsWindow::moveDown, m_downAction);

    auto *hint = new QLabel(
        QStringLiteral("Double-click a list to change it; Alt+Up and Alt+Down move the selected "
                       "step. Every later step is researched again."),
        page);
    hint->setObjectName(QStringLiteral("StepsHint"));
    hint->setWordWrap(true);
    hint->setFont(parchment::font(8.25, false));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_insert);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_levels, 1);
    layout->addLayout(buttons);
    layout->addWidget(hint);
    m_tabs->addTab(page, QStringLiteral("&Levels"));
}

void StepsWindow::buildSpellsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SpellsPage"));
    m_spells = newTable("SpellsTable", page);
    m_spells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_spellsNote = new QLabel(page);
    m_spellsNote->setObjectName(QStringLiteral("SpellsNote"));
    m_spellsNote->setWordWrap(true);
    m_spellsNote->hide();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_spellsNote);
    layout->addWidget(m_spells, 1);
    m_tabs->addTab(page, QStringLiteral("S&pells"));
}

void StepsWindow::setPlan(const PlanState &plan)
{
    if (plan == m_plan)
        return;
    m_plan = plan;
    refresh();
}

void StepsWindow::setComparison(const PlanState &other, const QString &otherName)
{
    m_other = other;
    m_otherName = otherName;
    refresh();
    // Two plans side by side need the room of two.
    if (width() < kComparingWidth)
        resize(kComparingWidth, height());
}

void StepsWindow::clearComparison()
{
    m_other.reset();
    m_otherName.clear();
    refresh();
}

int StepsWindow::selectedLevel() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_levels->selectedRanges();
    if (ranges.isEmpty())
        return 0;
    const int level = ranges.front().topRow() + 1;
    return level <= m_plan.level ? level : 0;
}

void StepsWindow::selectLevel(int level)
{
    if (level >= 1 && level <= m_levels->rowCount())
        m_levels->selectRow(level - 1);
    else
        m_levels->clearSelection();
}

void StepsWindow::refresh()
{
    std::optional<PlanComparison> compared;
    if (m_other)
        compared = comparePlans(m_plan, *m_other);
    QString caption = planCaption(m_plan);
    if (compared) {
        int differing = 0;
        for (const LevelPair &p : compared->levels)
            differing += p.differs;
        caption = QStringLiteral("This plan: %1\n%2: %3. %4")
                      .arg(caption, m_otherName, planCaption(*m_other),
                           differing == 0   ? QStringLiteral("No level differs.")
                           : differing == 1 ? QStringLiteral("1 level differs.")
                                            : QStringLiteral("%1 levels differ.").arg(differing));
    }
    m_caption->setText(caption);
    m_stopComparing->setVisible(m_other.has_value());
    fillLevels(compared);
    fillSpells(compared);
    updateButtons();
}

void StepsWindow::fillLevels(const std::optional<PlanComparison> &compared)
{
    const int keep = m_levels->currentRow();
    const std::vector<StepTexts> own = stepTexts(m_plan);

    if (compared)
        setColumns(m_levels,
                   {QStringLiteral("Level"), QStringLiteral("List"), QStringLiteral("Gained"),
                    QStringLiteral("List (%1)").arg(m_otherName),
                    QStringLiteral("Gained (%1)").arg(m_otherName), QStringLiteral("Experience")},
                   {2, 4});
    else
        setColumns(m_levels,
                   {QStringLiteral("Level"), QStringLiteral("List"), QStringLiteral("Gained"),
                    QStringLiteral("Experience"), QStringLiteral("Walls")},
                   {2});

    const int rows = compared ? int(compared->levels.size()) : int(own.size());
    m_levels->setRowCount(rows);
    auto gainedCell = [](const StepRow &r) {
        if (r.slot == 0)
            return cell({});
        return r.gained.empty() ? cell(kGainedNothing, true) : cell(qs(r.gained));
    };
    for (int r = 0; r < rows; ++r) {
        const int level = r + 1;
        m_levels->setItem(r, kLevelColumn, numberCell(level));
        QTableWidgetItem *list = cell(r < int(own.size()) ? own[r].list : QString());
        if (r < int(own.size())) {
            list->setData(kSlotRole, own[r].slot);
            list->setFlags(list->flags() | Qt::ItemIsEditable);
            list->setToolTip(
                QStringLiteral("Double-click to research another list at level %1").arg(level));
        }
        m_levels->setItem(r, kListColumn, list);
        if (compared) {
            const LevelPair &p = compared->levels[std::size_t(r)];
            m_levels->setItem(r, 2, gainedCell(p.first));
            m_levels->setItem(r, 3, cell(qs(p.second.list)));
            m_levels->setItem(r, 4, gainedCell(p.second));
            m_levels->setItem(r, 5, cell(experienceAt(level)));
            if (p.differs)
                markRow(m_levels, r);
        } else {
            const StepTexts &t = own[std::size_t(r)];
            m_levels->setItem(r, 2,
                              t.gained.isEmpty() ? cell(kGainedNothing, true) : cell(t.gained));
            m_levels->setItem(r, 3, cell(t.experience));
            m_levels->setItem(r, 4, cell(t.walls));
        }
    }
    if (keep >= 0 && rows > 0)
        selectLevel(std::min(keep, rows - 1) + 1);
}

void StepsWindow::fillSpells(const std::optional<PlanComparison> &compared)
{
    if (compared && !compared->sameProfession) {
        m_spellsNote->setText(
            QStringLiteral("%1 is a %2 plan and this one a %3 plan: only their levels can be "
                           "compared.")
                .arg(m_otherName, qs(professionName(m_other->profession)),
                     qs(professionName(m_plan.profession))));
        m_spellsNote->show();
        m_spells->hide();
        return;
    }
    m_spells->show();
    if (compared) {
        m_spellsNote->setText(
            QStringLiteral("Difference: the level in %1 less the level in this plan, the largest "
                           "first.")
                .arg(m_otherName));
        m_spellsNote->show();
        setColumns(m_spells,
                   {QStringLiteral("List"), QStringLiteral("Spell"), QStringLiteral("Needs"),
                    QStringLiteral("This plan"), m_otherName, QStringLiteral("Difference")},
                   {1});
        m_spells->setRowCount(int(compared->spells.size()));
        for (int r = 0; r < int(compared->spells.size()); ++r) {
            const SpellPair &p = compared->spells[std::size_t(r)];
            m_spells->setItem(r, 0, cell(qs(listName(m_plan.profession, p.slot))));
            m_spells->setItem(r, 1, cell(qs(p.spell->name)));
            m_spells->setItem(r, 2, numberCell(p.spell->level));
            m_spells->setItem(r, 3, cell(gainedAt(p.first), !p.first));
            m_spells->setItem(r, 4, cell(gainedAt(p.second), !p.second));
            QTableWidgetItem *diff =
                cell(p.difference ? (*p.difference > 0 ? QStringLiteral("+%1").arg(*p.difference)
                                                       : QString::number(*p.difference))
                                  : QString());
            diff->setTextAlignment(Qt::AlignCenter);
            m_spells->setItem(r, 5, diff);
            if (p.first.has_value() != p.second.has_value() || (p.difference && *p.difference != 0))
                markRow(m_spells, r);
        }
        return;
    }
    m_spellsNote->hide();
    setColumns(m_spells,
               {QStringLiteral("List"), QStringLiteral("Spell"), QStringLiteral("Needs"),
                QStringLiteral("Gained at")},
               {1});
    const std::vector<SpellLevel> levels = spellLevels(m_plan);
    m_spells->setRowCount(int(levels.size()));
    for (int r = 0; r < int(levels.size()); ++r) {
        const SpellLevel &l = levels[std::size_t(r)];
        m_spells->setItem(r, 0, cell(qs(listName(m_plan.profession, l.slot))));
        m_spells->setItem(r, 1, cell(qs(l.spell->name)));
        m_spells->setItem(r, 2, numberCell(l.spell->level));
        m_spells->setItem(r, 3, cell(gainedAt(l.level), !l.level));
    }
}

void StepsWindow::updateButtons()
{
    const int level = selectedLevel();
    const bool plan = professionInfo(m_plan.profession) != nullptr;
    m_insert->setEnabled(plan);
    m_delete->setEnabled(level > 0);
    m_up->setEnabled(level > 1);
    m_down->setEnabled(level > 0 && level < m_plan.level);
    m_deleteAction->setEnabled(m_delete->isEnabled());
    m_upAction->setEnabled(m_up->isEnabled());
    m_downAction->setEnabled(m_down->isEnabled());
}

int StepsWindow::insertLevel() const
{
    const int selected = selectedLevel();
    return selected ? selected : m_plan.level + 1;
}

void StepsWindow::fillInsertMenu()
{
    m_insertMenu->clear();
    const int level = insertLevel();
    QAction *title = m_insertMenu->addAction(
        selectedLevel() ? QStringLiteral("Before the step of level %1:").arg(level)
                        : QStringLiteral("After the last step, at level %1:").arg(level));
    title->setEnabled(false);
    if (const ProfessionInfo *info = professionInfo(m_plan.profession))
        for (int slot = 1; slot <= info->listCount; ++slot) {
            QAction *a = m_insertMenu->addAction(qs(listName(m_plan.profession, slot)));
            a->setObjectName(QStringLiteral("InsertList%1").arg(slot));
            connect(a, &QAction::triggered, this, [this, slot] { insertStep(slot); });
        }
}

void StepsWindow::finish(const EditResult &result, int selectAfter)
{
    if (!result.ok()) {
        dialogs::information(this, qs(refusalText(m_plan.profession, *result.refusal)));
        return;
    }
    // Two steps of one list changing places leave the plan as it was: nothing to record.
    if (result.plan.recorder != m_plan.recorder)
        m_document.commitEdit(result.plan);
    selectLevel(selectAfter);
}

void StepsWindow::changeList(int level, int slot)
{
    finish(quillmark::changeStep(m_plan, level, slot), level);
}

void StepsWindow::insertStep(int slot)
{
    const int level = insertLevel();
    finish(quillmark::insertStep(m_plan, level, slot), level);
}

void StepsWindow::deleteStep()
{
    const int level = selectedLevel();
    if (level == 0)
        return;
    finish(quillmark::deleteStep(m_plan, level), std::min(level, m_plan.level - 1));
}

void StepsWindow::moveUp()
{
    const int level = selectedLevel();
    if (level <= 1)
        return;
    finish(moveStepUp(m_plan, level), level - 1);
}

void StepsWindow::moveDown()
{
    const int level = selectedLevel();
    if (level == 0 || level >= m_plan.level)
        return;
    finish(moveStepDown(m_plan, level), level + 1);
}

} // namespace quillmark
