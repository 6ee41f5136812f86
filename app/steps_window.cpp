#include "app/steps_window.h"

#include "app/accessibility.h"
#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/plain_label.h"
#include "app/plan_document.h"
#include "app/step_texts.h"
#include "io/utf8.h"
#include "plan/steps.h"

#include <QAction>
#include <QApplication>
#include <QCache>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

namespace quillmark {
namespace {

constexpr int kLevelColumn = 0;
constexpr int kListColumn = 1;
constexpr int kSlotRole = Qt::UserRole + 1;
constexpr int kComparingWidth = 900;

// Keeps the size of each text it has measured and the laid-out text of each cell it has drawn.
// Sizing a column measures every cell of it, and a refresh sizes the columns again though few
// texts are new; the style lays out a cell's text five times each time it draws the cell (three
// times to place its parts, once to see whether it must be cut short, once to draw it). A cell
// of one line that fits is drawn here from one layout, kept, exactly where and as the style draws
// it; the style draws the rest of the cell, and the cells it alone knows how to draw: a text cut
// short, on several lines, or a cell with the focus, an icon or an open editor.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont font = option.font;
        if (const QVariant own = index.data(Qt::FontRole); own.isValid())
            font = qvariant_cast<QFont>(own).resolve(font);
        const SizeKey key{index.data(Qt::DisplayRole).toString(), font};
        if (const auto found = m_sizes.constFind(key); found != m_sizes.cend())
            return *found;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_sizes.insert(key, size);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        constexpr auto byStyle = QStyleOptionViewItem::WrapText |
                                 QStyleOptionViewItem::HasCheckIndicator |
                                 QStyleOptionViewItem::HasDecoration;
        const LaidOut *text = nullptr;
        QStyleOptionViewItem bare = opt;
        bare.text.clear();
        bare.features &= ~QStyleOptionViewItem::HasDisplay;
        QRect textRect;
        if (!opt.text.isEmpty() && !(opt.features & byStyle) &&
            !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
            textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget);
            text = laidOut(opt, style, textRect);
        }
        if (!text) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
        // The text in the pen the style gives it.
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        text->layout.draw(painter, QPointF(textRect.x() + text->margin, textRect.y() + text->top));
        painter->restore();
    }

private:
    struct SizeKey {
        QString text;
        QFont font;
        bool operator==(const SizeKey &) const = default;
        friend size_t qHash(const SizeKey &k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.text, k.font);
        }
    };
    struct LayoutKey {
        QString text;
        QFont font;
        QSize room;
        int alignment;
        int direction;
        bool operator==(const LayoutKey &) const = default;
        friend size_t qHash(const LayoutKey &k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.text, k.font, k.room.width(), k.room.height(), k.alignment,
                              k.direction);
        }
    };
    struct LaidOut {
        QTextLayout layout;
        int margin = 0; // from the left of the text's room
        int top = 0;    // from the top of the text's room
        bool fits = false;
    };

    // The text of `opt` laid out as the style lays it out in `textRect`; nullptr when it takes
    // more than one line or does not fit.
    const LaidOut *laidOut(const QStyleOptionViewItem &opt, const QStyle *style,
                           const QRect &textRect) const
    {
        const LayoutKey key{opt.text, opt.font, textRect.size(), int(opt.displayAlignment),
                            int(opt.direction)};
        if (const LaidOut *found = m_layouts.object(key))
            return found->fits ? found : nullptr;
        auto *laid = new LaidOut;
        laid->margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect room = textRect.adjusted(laid->margin, 0, -laid->margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLayout &layout = laid->layout;
        // The shaped glyphs kept too, or every draw shapes the text again.
        layout.setCacheEnabled(true);
        layout.setText(opt.text);
        layout.setFont(opt.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(room.width());
            line.setPosition(QPointF(0, 0));
        }
        const bool oneLine = line.isValid() && !layout.createLine().isValid();
        layout.endLayout();
        laid->fits = oneLine && line.naturalTextWidth() <= room.width() &&
                     !opt.text.contains(QChar::LineSeparator);
        laid->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                        layout.boundingRect().size().toSize(), room)
                        .top() -
                    textRect.top();
        const bool fits = laid->fits;
        m_layouts.insert(key, laid);
        return fits ? m_layouts.object(key) : nullptr;
    }

    mutable QHash<SizeKey, QSize> m_sizes;
    // The cells of both tables twice over, and room for the widths of a window being resized.
    mutable QCache<LayoutKey, LaidOut> m_layouts{4096};
};

// The list cell of a level: shows a drop-down arrow and opens a drop-down of the profession's
// lists. Choosing one asks for the change; the cell itself is only redrawn from the plan.
class ListDelegate : public CellDelegate {
public:
    ListDelegate(const PlanState &plan, std::function<void(int level, int slot)> chosen,
                 QObject *parent)
        : CellDelegate(parent)
        , m_plan(plan)
        , m_chosen(std::move(chosen))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        CellDelegate::paint(painter, option, index);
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
        return CellDelegate::sizeHint(option, index) + QSize(16, 0);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("StepList"));
        const QString name = QStringLiteral("List of level %1").arg(index.row() + 1);
        combo->setAccessibleName(name);
        combo->view()->setAccessibleName(name);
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

// What one cell shows. The tables are brought in line with these cell by cell, so that a
// refresh touches only the cells whose text or look changed: the view then measures and repaints
// just those.
struct Cell {
    QString text;
    bool faded = false;   // "nothing", "not in this plan"
    bool centred = false; // numbers
    bool marked = false;  // dark red and bold: a row where the two plans part ways
    int slot = 0;         // a step's list cell: its list, and the cell opens a drop-down
    int level = 0;        // with `slot`: the step's level, for the tool tip
};

Cell number(int n) { return {QString::number(n), false, true}; }

void put(QTableWidget *table, int row, int column, const Cell &c)
{
    QTableWidgetItem *item = table->item(row, column);
    const bool made = !item;
    if (made)
        item = new QTableWidgetItem;
    // What differs, set all at once: the view hears of a changed cell once, however many of its
    // roles changed, and of an unchanged one not at all.
    QMap<int, QVariant> changed;
    auto want = [&](int role, QVariant &&value) {
        if (item->data(role) != value)
            changed.insert(role, std::move(value));
    };
    want(Qt::DisplayRole, c.text);
    want(kSlotRole, c.slot ? QVariant(c.slot) : QVariant());
    want(Qt::ToolTipRole,
         c.slot
             ? QVariant(
                   QStringLiteral("Double-click to research another list at level %1").arg(c.level))
             : QVariant());
    want(Qt::TextAlignmentRole, c.centred ? QVariant(int(Qt::AlignCenter)) : QVariant());
    want(Qt::ForegroundRole, c.marked  ? QVariant(QBrush(parchment::kDarkRed))
                             : c.faded ? QVariant(QBrush(parchment::kFaded))
                                       : QVariant());
    auto bold = [] {
        QFont font;
        font.setBold(true);
        return QVariant(font);
    };
    want(Qt::FontRole, c.marked ? bold() : QVariant());
    const Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | (c.slot ? Qt::ItemIsEditable : Qt::NoItemFlags);
    if (made) {
        // Made whole before it goes in.
        item->setFlags(flags);
        for (auto i = changed.cbegin(); i != changed.cend(); ++i)
            item->setData(i.key(), i.value());
        table->setItem(row, column, item);
        return;
    }
    if (item->flags() != flags)
        item->setFlags(flags);
    if (!changed.isEmpty())
        table->model()->setItemData(table->model()->index(row, column), changed);
}

// Fills `table` with `rows` rows of `columns` cells from `cellAt(row, column)`, touching only
// cells that change. The columns that do not stretch are then made as wide as their texts, all
// at once: a column that follows its contents while it is filled measures all its cells again
// for every cell set. `newColumns`: setColumns() has just changed the columns.
template <typename CellAt>
void fill(QTableWidget *table, int rows, int columns, bool newColumns, CellAt cellAt)
{
    const bool reshaped = newColumns || table->rowCount() != rows;
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < columns; ++c)
        if (header->sectionResizeMode(c) == QHeaderView::ResizeToContents)
            header->setSectionResizeMode(c, QHeaderView::Interactive);
    if (table->rowCount() != rows)
        table->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            put(table, r, c, cellAt(r, c));
    for (int c = 0; c < columns; ++c)
        if (header->sectionResizeMode(c) != QHeaderView::Stretch)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The columns sized (the header's length() sizes what waits to be sized) and, when rows or
    // columns came or went, the rows laid out now rather than on the view's timers, which run
    // after the first paint and would draw the table a second and a third time.
    header->length();
    if (reshaped)
        table->doItemsLayout();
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
    // One Tab stop: the arrow keys move between cells, Tab goes on to the buttons.
    table->setTabKeyNavigation(false);
    table->setItemDelegate(new CellDelegate(table));
    return table;
}

// Columns `stretch` share the room left by the others, which fill() makes as wide as their texts.
// Headers that stay as they are are left alone; true when they changed.
bool setColumns(QTableWidget *table, const QStringList &headers, std::initializer_list<int> stretch)
{
    const auto columns = int(headers.size());
    bool same = table->columnCount() == columns;
    for (int c = 0; same && c < columns; ++c)
        same =
            table->horizontalHeaderItem(c) && table->horizontalHeaderItem(c)->text() == headers[c];
    if (same)
        return false;
    // No column follows its contents or stretches while the headers change, or each new header
    // sizes the columns again.
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < table->columnCount(); ++c)
        if (header->sectionResizeMode(c) != QHeaderView::Interactive)
            header->setSectionResizeMode(c, QHeaderView::Interactive);
    table->setColumnCount(columns);
    table->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < columns; ++c)
        header->setSectionResizeMode(c, std::count(stretch.begin(), stretch.end(), c)
                                            ? QHeaderView::Stretch
                                            : QHeaderView::Interactive);
    return true;
}

} // namespace

StepsWindow::StepsWindow(PlanDocument &document, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_document(document)
    , m_plan(document.plan())
{
    // A steps window made on its own (in tests) is a window to screen readers too.
    accessibility::install();
    setObjectName(QStringLiteral("StepsWindow"));
    setWindowTitle(QStringLiteral("Quillmark - Steps"));
    setAttribute(Qt::WA_StyledBackground);
    parchment::apply(this);

    m_caption = new WrappedLabel(this);
    m_caption->setObjectName(QStringLiteral("StepsCaption"));
    m_caption->setFont(parchment::font(12, true));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("StepsTabs"));
    m_tabs->setDocumentMode(false);
    buildLevelsTab();
    buildSpellsTab();
    // The Spells tab catches up with the plan as it comes on show.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_spellsStale && !m_stale && m_tabs->currentWidget() == m_spellsPage)
            settleColumnsAfter([this] {
                m_spellsStale = false;
                fillSpells(comparison());
                setHeaderTips(m_spells);
            });
    });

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

    m_drawAnyway = new QTimer(this);
    m_drawAnyway->setSingleShot(true);
    m_drawAnyway->setInterval(kActivationPatienceMs);
    connect(m_drawAnyway, &QTimer::timeout, this, &StepsWindow::drawAgain);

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
    m_levels->setAccessibleName(QStringLiteral("Steps, one row per level"));
    // F2 and Enter change the row's list from whichever cell of the row is current.
    m_levels->installEventFilter(this);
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

    auto *hint = new WrappedLabel(
        QStringLiteral("Double-click a list or press F2 to change it; Alt+Up and Alt+Down move the "
                       "selected step. Every later step is researched again."),
        page);
    hint->setObjectName(QStringLiteral("StepsHint"));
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
    m_spellsPage = page;
    m_spells = newTable("SpellsTable", page);
    m_spells->setAccessibleName(QStringLiteral("Spells and the level that gains each"));
    m_spells->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_spellsNote = new WrappedLabel(page);
    m_spellsNote->setObjectName(QStringLiteral("SpellsNote"));
    m_spellsNote->hide();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_spellsNote);
    layout->addWidget(m_spells, 1);
    m_tabs->addTab(page, QStringLiteral("S&pells"));
}

bool StepsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Keys reach the table itself only while no drop-down of a list is open in it.
    if (watched == m_levels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = m_levels->currentRow();
        if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0 &&
            row < m_plan.level) {
            m_levels->edit(m_levels->model()->index(row, kListColumn));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StepsWindow::keyPressEvent(QKeyEvent *event)
{
    // What no control wanted: Escape closes the window, as it does a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StepsWindow::setPlan(const PlanState &plan)
{
    if (plan == m_plan)
        return;
    m_plan = plan;
    refresh();
}

void StepsWindow::setComparison(const PlanState &other, const QString &otherName,
                                const std::function<void(const QSize &size)> &place)
{
    settleColumnsAfter([&] {
        m_other = other;
        // A long name (a whole line of a forum post, say) would make the window as wide as the
        // name: it is shown cut, and whole in the tooltips of where it is shown.
        m_otherName = m_caption->fontMetrics().elidedText(otherName, Qt::ElideRight, 240);
        m_otherWholeName = m_otherName == otherName ? QString() : otherName;
        refresh();
        // Two plans side by side need the room of two.
        const QSize wanted(std::max(width(), kComparingWidth), height());
        if (place)
            place(wanted);
        else if (wanted != size())
            resize(wanted);
    });
}

void StepsWindow::drawOnceActive()
{
    if (!isActiveWindow() && isVisible())
        m_drawAnyway->start();
}

void StepsWindow::drawAgain()
{
    m_drawAnyway->stop();
    if (m_drawHeld) {
        m_drawHeld = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool StepsWindow::event(QEvent *event)
{
    // The window's paint of what changed, asked for while drawOnceActive waits: held until then.
    if (event->type() == QEvent::UpdateRequest && m_drawAnyway->isActive()) {
        m_drawHeld = true;
        return true;
    }
    return QWidget::event(event);
}

void StepsWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_drawAnyway->isActive())
        drawAgain();
    QWidget::changeEvent(event);
}

void StepsWindow::settleColumnsAfter(const std::function<void()> &change)
{
    // A table repaints the columns that changed width from a zero timer (its columnResized slot),
    // which runs after the window's next paint and draws the table a second time. While the
    // columns change here, that slot is left out; the tables are then laid out once, before the
    // paint.
    const char *resized = SIGNAL(sectionResized(int, int, int));
    const char *slot = SLOT(columnResized(int, int, int));
    std::vector<QTableWidget *> held;
    for (QTableWidget *table : {m_levels, m_spells})
        if (QObject::disconnect(table->horizontalHeader(), resized, table, slot))
            held.push_back(table);
    change();
    if (layout())
        layout()->activate();
    for (QTableWidget *table : held) {
        QObject::connect(table->horizontalHeader(), resized, table, slot);
        table->doItemsLayout();
    }
}

void StepsWindow::clearComparison()
{
    settleColumnsAfter([this] {
        m_other.reset();
        m_otherName.clear();
        m_otherWholeName.clear();
        refresh();
    });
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

void StepsWindow::showEvent(QShowEvent *event)
{
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

void StepsWindow::refresh()
{
    // Nothing to draw while nobody looks: the window catches up when it is shown again.
    m_stale = !isVisible();
    if (m_stale)
        return;
    const std::optional<PlanComparison> compared = comparison();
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
    setHeaderTips(m_levels);
    m_spellsStale = m_tabs->currentWidget() != m_spellsPage;
    if (!m_spellsStale) {
        fillSpells(compared);
        setHeaderTips(m_spells);
    }
    m_caption->setToolTip(m_otherWholeName);
    updateButtons();
}

std::optional<PlanComparison> StepsWindow::comparison() const
{
    if (!m_other)
        return std::nullopt;
    return comparePlans(m_plan, *m_other);
}

void StepsWindow::setHeaderTips(QTableWidget *table)
{
    // A header's tool tip is set only when it changes: each change of a header sizes every
    // column again.
    for (int c = 0; c < table->columnCount(); ++c)
        if (QTableWidgetItem *header = table->horizontalHeaderItem(c)) {
            const QString tip = header->text().contains(m_otherName) ? m_otherWholeName : QString();
            if (header->toolTip() != tip)
                header->setToolTip(tip);
        }
}

void StepsWindow::fillLevels(const std::optional<PlanComparison> &compared)
{
    const int keep = m_levels->currentRow();
    const std::vector<StepTexts> own = stepTexts(m_plan);

    const bool newColumns =
        compared
            ? setColumns(m_levels,
                         {QStringLiteral("Level"), QStringLiteral("List"), QStringLiteral("Gained"),
                          QStringLiteral("List (%1)").arg(m_otherName),
                          QStringLiteral("Gained (%1)").arg(m_otherName),
                          QStringLiteral("Experience")},
                         {2, 4})
            : setColumns(m_levels,
                         {QStringLiteral("Level"), QStringLiteral("List"), QStringLiteral("Gained"),
                          QStringLiteral("Experience"), QStringLiteral("Walls")},
                         {2});

    const int rows = compared ? int(compared->levels.size()) : int(own.size());
    auto gained = [](const StepRow &r) {
        if (r.slot == 0)
            return Cell{};
        return r.gained.empty() ? Cell{kGainedNothing, true} : Cell{qs(r.gained)};
    };
    fill(m_levels, rows, m_levels->columnCount(), newColumns, [&](int r, int c) {
        const int level = r + 1;
        const bool ownStep = r < int(own.size());
        Cell cell;
        if (c == kLevelColumn) {
            cell = number(level);
        } else if (c == kListColumn) {
            if (ownStep)
                cell = {own[std::size_t(r)].list, false, false, false,
                        own[std::size_t(r)].slot, level};
        } else if (compared) {
            const LevelPair &p = compared->levels[std::size_t(r)];
            cell = c == 2   ? gained(p.first)
                   : c == 3 ? Cell{qs(p.second.list)}
                   : c == 4 ? gained(p.second)
                            : Cell{experienceAt(level)};
        } else {
            const StepTexts &t = own[std::size_t(r)];
            cell = c == 2   ? (t.gained.isEmpty() ? Cell{kGainedNothing, true} : Cell{t.gained})
                   : c == 3 ? Cell{t.experience}
                            : Cell{t.walls};
        }
        cell.marked = compared && compared->levels[std::size_t(r)].differs;
        return cell;
    });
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
        const bool newColumns =
            setColumns(m_spells,
                       {QStringLiteral("List"), QStringLiteral("Spell"), QStringLiteral("Needs"),
                        QStringLiteral("This plan"), m_otherName, QStringLiteral("Difference")},
                       {1});
        fill(m_spells, int(compared->spells.size()), 6, newColumns, [&](int r, int c) {
            const SpellPair &p = compared->spells[std::size_t(r)];
            Cell cell;
            switch (c) {
            case 0:
                cell = {qs(listName(m_plan.profession, p.slot))};
                break;
            case 1:
                cell = {qs(p.spell->name)};
                break;
            case 2:
                cell = number(p.spell->level);
                break;
            case 3:
                cell = {gainedAt(p.first), !p.first};
                break;
            case 4:
                cell = {gainedAt(p.second), !p.second};
                break;
            default:
                cell = {p.difference ? (*p.difference > 0 ? QStringLiteral("+%1").arg(*p.difference)
                                                          : QString::number(*p.difference))
                                     : QString(),
                        false, true};
            }
            cell.marked =
                p.first.has_value() != p.second.has_value() || (p.difference && *p.difference != 0);
            return cell;
        });
        return;
    }
    m_spellsNote->hide();
    const bool newColumns = setColumns(m_spells,
                                       {QStringLiteral("List"), QStringLiteral("Spell"),
                                        QStringLiteral("Needs"), QStringLiteral("Gained at")},
                                       {1});
    const std::vector<SpellLevel> levels = spellLevels(m_plan);
    fill(m_spells, int(levels.size()), 4, newColumns, [&](int r, int c) {
        const SpellLevel &l = levels[std::size_t(r)];
        switch (c) {
        case 0:
            return Cell{qs(listName(m_plan.profession, l.slot))};
        case 1:
            return Cell{qs(l.spell->name)};
        case 2:
            return number(l.spell->level);
        default:
            return Cell{gainedAt(l.level), !l.level};
        }
    });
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
