#include "app/dialogs.h"
#include "app/parchment.h"
#include "app/plain_label.h"
#include "app/plan_document.h"
#include "app/plan_picture.h"
#include "app/reach_dialog.h"
#include "app/step_texts.h"
#include "app/steps_window.h"
#include "plan/replay.h"
#include "qt_printers.h"
#include "support/plan_builders.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

using namespace quillmark;
using test::planOf;
using test::randomPlan;

namespace {

const QColor kDarkRed(192, 0, 0);

// Fire Law to the top (12 steps), Earth Law to the top (11), then Ice Law to level `level`.
std::vector<int> longPath(int level)
{
    std::vector<int> path(12, 1);
    path.insert(path.end(), 11, 2);
    path.resize(std::size_t(level), 4);
    return path;
}

// Brings the tab holding the table `name` (StepsTable, SpellsTable) on show, as a click on it
// does: a tab is filled while it is on show, and catches up as it comes on show.
void showTabOf(const StepsWindow &window, const char *name)
{
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("StepsTabs"));
    tabs->setCurrentWidget(window.findChild<QTableWidget *>(QLatin1String(name))->parentWidget());
}

// A steps window on a plan document holding a Magician plan, with every edit it puts into the
// document recorded.
class StepsWindowTest : public ::testing::Test {
protected:
    const std::vector<int> path{1, 1, 1, 2, 2, 4, 1, 1, 3, 3};

    void SetUp() override
    {
        setPlan(planOf(Profession::Magician, path));
        QObject::connect(&document, &PlanDocument::changed, &window,
                         [this](PlanDocument::Changes what) {
                             if (what & PlanDocument::Change::WholePlan)
                                 edited.push_back(document.plan());
                         });
        window.show();
    }

    QTableWidget *table(const char *name = "StepsTable") const
    {
        auto *t = window.findChild<QTableWidget *>(QLatin1String(name));
        EXPECT_NE(t, nullptr);
        return t;
    }
    QStringList row(int r, const char *name = "StepsTable") const
    {
        QStringList out;
        for (int c = 0; c < table(name)->columnCount(); ++c)
            out << table(name)->item(r, c)->text();
        return out;
    }
    QPushButton *button(const char *name) const
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }
    // As the player does it: the cell's drop-down opens, the list is picked with Enter.
    void chooseList(int level, int slot)
    {
        table()->editItem(table()->item(level - 1, 1));
        auto *combo = table()->findChild<QComboBox *>(QStringLiteral("StepList"));
        ASSERT_NE(combo, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(combo->view()->isVisible());
        combo->view()->setCurrentIndex(combo->model()->index(combo->findData(slot), 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the change runs once the drop-down has closed
    }
    void insertList(int slot)
    {
        QMenu *menu = button("InsertStep")->menu();
        emit menu->aboutToShow();
        menu->findChild<QAction *>(QStringLiteral("InsertList%1").arg(slot))->trigger();
    }

    void setPlan(const PlanState &plan) { document.setPlan(plan, {}, PlanDocument::Source::Hand); }

    dialogs::TestSeam dialogs;
    PlanDocument document;
    StepsWindow window{document};
    std::vector<PlanState> edited;
};

TEST_F(StepsWindowTest, ShowsEveryLevelAndEverySpell)
{
    EXPECT_EQ(window.windowTitle(), "Quillmark - Steps");
    ASSERT_EQ(table()->rowCount(), 10);
    EXPECT_EQ(row(0), QStringList({"1", "Fire Law", "Fire Arrow 1", "0 Exp", "1 Wall"}));
    EXPECT_EQ(row(7), QStringList({"8", "Fire Law", "nothing", "120,000 Exp", "2 Walls"}));
    EXPECT_EQ(row(9), QStringList({"10", "Elemental Shields", "Resist Light, Target Resist 1",
                                   "230,000 Exp", "3 Walls"}));

    showTabOf(window, "SpellsTable");
    const QTableWidget *spells = table("SpellsTable");
    QStringList fireLaw;
    for (int r = 0; r < spells->rowCount(); ++r)
        if (spells->item(r, 0)->text() == "Fire Law")
            fireLaw << spells->item(r, 1)->text() + ": " + spells->item(r, 3)->text();
    EXPECT_EQ(fireLaw.mid(0, 3), QStringList({"Burn: from the start", "Fire Arrow 1: level 1",
                                              "Fire Arrow 2: level 2"}));
    EXPECT_EQ(fireLaw.last(), "Maelstrom: not in this plan");

    // Kept in step with the plan it is given.
    setPlan(planOf(Profession::Cleric, {2}));
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(row(0).mid(1, 1), QStringList({"Protections"}));
    EXPECT_EQ(row(0).last(), "2 Walls");
}

// Everything a cell shows, and its header's text and width, one string a cell.
QStringList cells(const QTableWidget *t)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << QStringLiteral("header %1: %2, %3")
                   .arg(c)
                   .arg(t->horizontalHeaderItem(c)->text())
                   // The width of a column sized to its texts; the others share what is left.
                   .arg(t->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch
                            ? -1
                            : t->columnWidth(c));
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *i = t->item(r, c);
            QString look = QStringLiteral("(%1,%2)").arg(r).arg(c);
            if (i)
                look += QStringLiteral(" %1|%2|%3|%4|%5|%6|%7")
                            .arg(i->text(), i->toolTip(),
                                 i->data(Qt::ForegroundRole).value<QBrush>().color().name(),
                                 i->data(Qt::FontRole).value<QFont>().toString(),
                                 QString::number(i->data(Qt::TextAlignmentRole).toInt()),
                                 QString::number(int(i->flags())),
                                 QString::number(i->data(Qt::UserRole + 1).toInt()));
            out << look;
        }
    return out;
}

// A window kept up to date through many changes, some of them while it is hidden, shows exactly
// what a window made afresh for the last of them shows: no mark, tool tip or drop-down of an
// earlier plan or comparison stays behind.
TEST(StepsWindowRefresh, AnUpdatedWindowShowsWhatAFreshOneShows)
{
    std::mt19937 rng(22);
    const std::vector<int> fullLevels = longPath(31);
    const PlanState full = planOf(Profession::Magician, fullLevels);
    const PlanState other = planOf(Profession::Magician, {2, 1, 1, 3, 4, 4});
    const PlanState cleric = planOf(Profession::Cleric, {2, 2, 1});
    struct Change {
        PlanState plan;
        std::optional<PlanState> compared; // nullopt: not comparing
        bool shown;
    };
    const std::vector<Change> changes = {
        {full, std::nullopt, true},
        {full, other, true},
        {other, other, true}, // no level differs: every mark goes
        {test::randomPlan(Profession::Magician, rng, 31), full, true},
        {full, cleric, true},
        {planOf(Profession::Magician, {1}), std::nullopt, false},
        {full, other, false},
        {test::randomPlan(Profession::Arcanist, rng, 20), std::nullopt, true},
        {PlanState{}, std::nullopt, true},
        {full, std::nullopt, true},
    };
    PlanDocument updatedPlan;
    StepsWindow updated(updatedPlan);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const Change &change = changes[i];
        updated.setVisible(change.shown);
        updatedPlan.setPlan(change.plan, {}, PlanDocument::Source::Hand);
        if (change.compared)
            updated.setComparison(*change.compared, QStringLiteral("ann.txt"));
        else
            updated.clearComparison();
        updated.show();

        PlanDocument freshPlan;
        freshPlan.setPlan(change.plan, {}, PlanDocument::Source::Hand);
        StepsWindow fresh(freshPlan);
        if (change.compared)
            fresh.setComparison(*change.compared, QStringLiteral("ann.txt"));
        fresh.show();
        // Each tab as it comes on show; the next change finds the Levels tab on show.
        for (const char *name : {"SpellsTable", "StepsTable"}) {
            showTabOf(updated, name);
            showTabOf(fresh, name);
            QCoreApplication::processEvents(); // the columns are sized on the next round
            const auto *a = updated.findChild<QTableWidget *>(QLatin1String(name));
            const auto *b = fresh.findChild<QTableWidget *>(QLatin1String(name));
            if (a->isHidden() || b->isHidden()) {
                EXPECT_EQ(a->isHidden(), b->isHidden()) << name << " after change " << i;
                continue;
            }
            const QStringList got = cells(a), wanted = cells(b);
            const auto first = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
            EXPECT_TRUE(first.first == got.end() && first.second == wanted.end())
                << name << " after change " << i << ": "
                << (first.first == got.end() ? "nothing" : first.first->toStdString())
                << " where a fresh window shows "
                << (first.second == wanted.end() ? "nothing" : first.second->toStdString());
        }
    }
}

TEST(StepTexts, WallsByLevel)
{
    const struct {
        Profession profession;
        int level;
        const char *walls;
    } cases[] = {
        {Profession::Magician, 1, "1 Wall"},
        {Profession::Magician, 4, "1 Wall"},
        {Profession::Magician, 5, "2 Walls"},
        {Profession::Magician, 30, "7 Walls"},
        {Profession::Cleric, 29, "7 Walls"},
        {Profession::Arcanist, 14, "4 Walls/Signs"},
        {Profession::Mentalist, 12, "No Walls/Signs"},
        {Profession::Magician, 31, ""}, // the table has no line for the highest level
        {Profession::None, 3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wallsAt(c.profession, c.level), QLatin1StringView(c.walls))
            << int(c.profession) << " level " << c.level;
}

TEST_F(StepsWindowTest, EditsEmitTheReplayedPlan)
{
    std::vector<int> expected = path;

    chooseList(2, 4); // level 2 researches Ice Law instead
    expected[1] = 4;
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited.back(), planOf(Profession::Magician, expected));
    EXPECT_EQ(table()->item(1, 1)->text(), "Ice Law");

    window.selectLevel(3);
    insertList(2); // Earth Law before the step of level 3
    expected.insert(expected.begin() + 2, 2);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited.back(), planOf(Profession::Magician, expected));
    EXPECT_EQ(window.selectedLevel(), 3);

    window.selectLevel(5);
    QTest::mouseClick(button("DeleteStep"), Qt::LeftButton);
    expected.erase(expected.begin() + 4);
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited.back(), planOf(Profession::Magician, expected));

    window.selectLevel(4);
    QTest::mouseClick(button("MoveUp"), Qt::LeftButton);
    std::swap(expected[3], expected[2]);
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_EQ(edited.back(), planOf(Profession::Magician, expected));
    EXPECT_EQ(window.selectedLevel(), 3); // the selection goes with the step

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table()->setFocus();
    window.selectLevel(6);
    QTest::keyClick(table(), Qt::Key_Down, Qt::AltModifier);
    std::swap(expected[5], expected[6]);
    ASSERT_EQ(edited.size(), 5u);
    EXPECT_EQ(edited.back(), planOf(Profession::Magician, expected));
    EXPECT_EQ(window.selectedLevel(), 7);

    // The plan goes past no end: no step after the last, none before the first.
    window.selectLevel(window.plan().level);
    EXPECT_FALSE(button("MoveDown")->isEnabled());
    window.selectLevel(1);
    EXPECT_FALSE(button("MoveUp")->isEnabled());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StepsWindowTest, RefusedEditsSayWhyAndChangeNothing)
{
    // Fire Law is full after 12 steps: one more at the front leaves the last with nowhere to go.
    std::vector<int> full(12, 1);
    full.insert(full.begin(), 2);
    const PlanState fullFire = planOf(Profession::Magician, full);
    const PlanState top = planOf(Profession::Magician, longPath(31));

    struct {
        const PlanState &plan;
        std::function<void()> edit;
        const char *text;
    } cases[] = {
        {fullFire, [this] { chooseList(1, 1); },
         "Level 13 cannot research \"Fire Law\": the list is full by then."},
        {top,
         [this] {
             window.selectLevel(5);
             insertList(4);
         },
         "The plan cannot go past level 31."},
    };
    for (const auto &c : cases) {
        setPlan(c.plan);
        dialogs.clear();
        c.edit();
        EXPECT_TRUE(edited.empty()) << c.text;
        EXPECT_EQ(window.plan(), c.plan);
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.text;
        EXPECT_EQ(dialogs.shown()[0].kind, dialogs::Shown::Information);
        EXPECT_EQ(dialogs.shown()[0].title, "Quillmark");
        EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.text));
    }
}

TEST_F(StepsWindowTest, ComparisonMarksTheLevelsThatDiffer)
{
    setPlan(planOf(Profession::Magician, {1, 2, 1, 3}));
    window.setComparison(planOf(Profession::Magician, {2, 1, 1, 3, 4}), QStringLiteral("ann.txt"));

    ASSERT_EQ(table()->rowCount(), 5);
    EXPECT_EQ(row(0).mid(0, 5),
              QStringList({"1", "Fire Law", "Fire Arrow 1", "Earth Law", "Stone Fist 1"}));
    EXPECT_EQ(row(4).mid(0, 5), QStringList({"5", "", "", "Ice Law", "Ice Dart 2"}));
    for (int r = 0; r < 5; ++r) {
        const bool differs = r == 0 || r == 1 || r == 4; // levels 3 and 4 are alike
        for (int c = 0; c < table()->columnCount(); ++c)
            EXPECT_EQ(table()->item(r, c)->foreground().color() == kDarkRed, differs)
                << "level " << r + 1 << " column " << c;
    }
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("StepsCaption"))
                    ->text()
                    .endsWith("3 levels differ."));

    // Spells: each plan's level and the difference, the spells only one plan gains first.
    showTabOf(window, "SpellsTable");
    const QTableWidget *spells = table("SpellsTable");
    EXPECT_EQ(row(0, "SpellsTable"),
              QStringList({"Ice Law", "Ice Dart 2", "2", "not in this plan", "level 5", ""}));

    // Plans of two professions: the levels only.
    window.setComparison(planOf(Profession::Cleric, {2, 2}), QStringLiteral("Bob"));
    EXPECT_TRUE(spells->isHidden());
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("SpellsNote"))->text().contains("only"));
    EXPECT_TRUE(table()->item(0, 0)->foreground().color() == kDarkRed);

    window.clearComparison();
    EXPECT_FALSE(window.comparing());
    EXPECT_EQ(table()->columnCount(), 5);
    EXPECT_EQ(table()->rowCount(), 4);
    EXPECT_FALSE(spells->isHidden());
}

// A tab is filled while it is on show. The Spells tab, left behind while the Levels tab is on
// show, catches up as it comes on show: after a comparison, an edit, an undo, a comparison of
// two professions, the end of the comparison and a new plan it shows, cell for cell and pixel
// for pixel, what it shows in a window opened on the Spells tab afresh; the same when the change
// comes with the Spells tab on show. Going from tab to tab leaves the selected step alone.
TEST_F(StepsWindowTest, TheSpellsTabCatchesUpAsItComesOnShow)
{
    window.resize(900, 600);
    const PlanState ann = planOf(Profession::Magician, {2, 1, 1, 3, 4, 4});
    const PlanState bob = planOf(Profession::Cleric, {2, 2, 1});
    struct {
        const char *what;
        std::function<void()> change;
        const PlanState *compared; // afterwards; nullptr: not comparing
    } cases[] = {
        {"a comparison", [&] { window.setComparison(ann, QStringLiteral("ann.txt")); }, &ann},
        {"an edit", [&] { window.moveDown(); }, &ann},
        {"an undo", [&] { document.undo(); }, &ann},
        {"two professions", [&] { window.setComparison(bob, QStringLiteral("bob.txt")); }, &bob},
        {"the comparison ended", [&] { window.clearComparison(); }, nullptr},
        {"a new plan",
         [&] {
             setPlan(planOf(Profession::Arcanist, {1, 2, 3, 3}));
         },
         nullptr},
    };
    auto *note = window.findChild<QLabel *>(QStringLiteral("SpellsNote"));
    for (const char *onShow : {"StepsTable", "SpellsTable"}) {
        setPlan(planOf(Profession::Magician, longPath(31)));
        window.selectLevel(12); // Fire Law, then Earth Law: moved down, the plan changes
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " with the tab of " + onShow + " on show");
            showTabOf(window, onShow);
            QCoreApplication::processEvents();
            c.change();
            const int selected = window.selectedLevel();
            showTabOf(window, "SpellsTable");
            QCoreApplication::processEvents();

            PlanDocument freshPlan;
            freshPlan.setPlan(document.plan(), {}, PlanDocument::Source::Hand);
            StepsWindow fresh(freshPlan);
            fresh.resize(window.size());
            showTabOf(fresh, "SpellsTable");
            if (c.compared)
                fresh.setComparison(*c.compared, c.compared == &ann ? QStringLiteral("ann.txt")
                                                                    : QStringLiteral("bob.txt"));
            fresh.show();
            QCoreApplication::processEvents();
            // What is on show: a hidden note or table keeps what it last showed.
            const auto *freshNote = fresh.findChild<QLabel *>(QStringLiteral("SpellsNote"));
            ASSERT_EQ(note->isHidden(), freshNote->isHidden());
            if (!note->isHidden()) {
                EXPECT_EQ(note->text(), freshNote->text());
            }
            const auto *freshSpells =
                fresh.findChild<QTableWidget *>(QStringLiteral("SpellsTable"));
            ASSERT_EQ(table("SpellsTable")->isHidden(), freshSpells->isHidden());
            if (!freshSpells->isHidden()) {
                EXPECT_EQ(cells(table("SpellsTable")), cells(freshSpells));
            }
            const QImage shown =
                window.findChild<QWidget *>(QStringLiteral("SpellsPage"))->grab().toImage();
            EXPECT_TRUE(shown ==
                        fresh.findChild<QWidget *>(QStringLiteral("SpellsPage"))->grab().toImage());

            showTabOf(window, "StepsTable");
            EXPECT_EQ(window.selectedLevel(), selected);
        }
    }
}

// The cells draw their text from laid-out text they keep: pixel for pixel what the style draws,
// for plain, faded, bold red and centred cells, the selected row, the cell with the focus and
// texts too long for their column.
TEST_F(StepsWindowTest, CellsAreDrawnAsTheStyleDrawsThem)
{
    setPlan(planOf(Profession::Magician, longPath(31)));
    window.setComparison(planOf(Profession::Magician, {2, 1, 1, 3, 4}), QStringLiteral("ann.txt"));
    for (const QSize size : {QSize(900, 600), QSize(520, 400)}) {
        window.resize(size);
        showTabOf(window, "StepsTable");
        window.selectLevel(3);
        table()->setFocus();
        for (const char *name : {"StepsTable", "SpellsTable"}) {
            showTabOf(window, name);
            QTableWidget *t = table(name);
            QAbstractItemDelegate *own = t->itemDelegate();
            QCoreApplication::processEvents();
            const QImage kept = t->viewport()->grab().toImage();
            QStyledItemDelegate style;
            t->setItemDelegate(&style);
            const QImage drawn = t->viewport()->grab().toImage();
            t->setItemDelegate(own);
            EXPECT_FALSE(kept.isNull());
            EXPECT_TRUE(kept == drawn) << name << " at " << size.width() << " x " << size.height();
        }
    }
}

// The name of the other plan (a whole clipboard line, say) is cut with an ellipsis and shown
// whole in the tooltips: the window no longer grows with it (1,307 px for 100 letters).
TEST_F(StepsWindowTest, LongNameOfTheOtherPlanIsCutAndTheWindowKeepsItsWidth)
{
    const PlanState other = planOf(Profession::Magician, {2, 1});
    window.setComparison(other, QStringLiteral("Bob"));
    QCoreApplication::processEvents();
    const int width = window.width();
    const int least = window.minimumSizeHint().width();
    auto *caption = window.findChild<QLabel *>(QStringLiteral("StepsCaption"));
    for (const qsizetype letters : {100, 60'000}) {
        SCOPED_TRACE(letters);
        const QString name(letters, QLatin1Char('W'));
        window.setComparison(other, name);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.width(), width);
        EXPECT_EQ(window.minimumSizeHint().width(), least);
        EXPECT_TRUE(caption->text().contains(QChar(0x2026))) << caption->text().size();
        EXPECT_EQ(caption->toolTip(), name);
        const QTableWidgetItem *header = table()->horizontalHeaderItem(3);
        EXPECT_TRUE(header->text().startsWith(QStringLiteral("List (WWW")));
        EXPECT_EQ(header->toolTip(), name);
    }
    window.setComparison(other, QStringLiteral("Bob"));
    EXPECT_TRUE(caption->toolTip().isEmpty()) << "a name shown whole needs no tooltip";
}

// The window's word-wrapped labels keep the sizes they have worked out: asked again, through
// changes of text (and back to an earlier one), font, margins, frame, alignment and wrapping,
// they give what QLabel works out afresh, at every width.
TEST(WrappedLabel, GivesTheSizesQLabelWorksOut)
{
    const QString hint = QStringLiteral(
        "Double-click a list or press F2 to change it; Alt+Up and Alt+Down move the selected "
        "step. Every later step is researched again.");
    const struct {
        const char *what;
        std::function<void(QLabel &)> change;
    } changes[] = {
        {"a text", [&](QLabel &l) { l.setText(hint); }},
        {"a text of two lines",
         [](QLabel &l) {
             l.setText(QStringLiteral("This plan: Magician plan, level 31\nann.txt: Magician plan, "
                                      "level 9. 31 levels differ."));
         }},
        {"the first text again", [&](QLabel &l) { l.setText(hint); }},
        {"a bold font", [](QLabel &l) { l.setFont(parchment::font(12, true)); }},
        {"a margin", [](QLabel &l) { l.setMargin(4); }},
        {"an indent", [](QLabel &l) { l.setIndent(10); }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(3, 1, 7, 2); }},
        {"a frame",
         [](QLabel &l) {
             l.setFrameStyle(QFrame::Box);
             l.setLineWidth(2);
         }},
        {"a least width", [](QLabel &l) { l.setMinimumWidth(200); }},
        {"centred", [](QLabel &l) { l.setAlignment(Qt::AlignCenter); }},
        {"not wrapped", [](QLabel &l) { l.setWordWrap(false); }},
        {"no text", [](QLabel &l) { l.clear(); }},
    };
    WrappedLabel kept;
    QLabel worked;
    worked.setWordWrap(true);
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change(kept);
        c.change(worked);
        for (int asked = 0; asked < 2; ++asked) {
            EXPECT_EQ(kept.sizeHint(), worked.sizeHint());
            EXPECT_EQ(kept.minimumSizeHint(), worked.minimumSizeHint());
            for (const int width : {0, 40, 120, 375, 584, 880, 3000})
                EXPECT_EQ(kept.heightForWidth(width), worked.heightForWidth(width)) << width;
        }
    }
}

TEST(ReachDialog, VerdictFollowsTheTicksAndApplyAppendsTheSteps)
{
    dialogs::TestSeam seam;
    const PlanState start = planOf(Profession::Magician, {});
    ReachDialog dialog(start);
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("ReachApply"));

    EXPECT_EQ(dialog.verdict(), "No spells are ticked: there is nothing to research.");
    EXPECT_FALSE(apply->isEnabled());

    dialog.setTicked({1, 3}, true); // Fire Arrow 2: two Fire Law steps
    dialog.setTicked({2, 2}, true); // Stone Fist 1: one Earth Law step
    EXPECT_EQ(dialog.verdict(), "All ticked spells by level 3: 28 levels to spare.");
    dialog.setByLevel(2);
    EXPECT_TRUE(dialog.verdict().startsWith("These need 3 levels, 1 more than level 2 allows.\n"));
    EXPECT_EQ(dialog.order(),
              QString::fromStdString(reachOrderText(Profession::Magician, dialog.reach()))
                  .replace('\r', '\n'));

    apply->click();
    // The cheapest list first.
    EXPECT_EQ(dialog.appliedPlan(), planOf(Profession::Magician, {2, 1, 1}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(seam.shown().empty());
}

TEST(ReachDialog, ApplyPastLevel31IsRefused)
{
    dialogs::TestSeam seam;
    const PlanState plan = planOf(Profession::Magician, longPath(30));
    ReachDialog dialog(plan);
    dialog.setTicked({4, 12}, true); // White Death: four more Ice Law steps
    EXPECT_TRUE(dialog.verdict().startsWith("These need 34 levels, 3 more than level 31 allows."));

    EXPECT_FALSE(dialog.apply());
    EXPECT_FALSE(dialog.appliedPlan());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(seam.texts().size(), 1u);
    EXPECT_EQ(seam.texts()[0], "The plan cannot go past level 31.");
}

// Shown at the size it asks for, the dialog shows its lists whole, without scroll bars: as made,
// and when opened again on plans that gain other spells (each spell gained is slanted, which
// changes its width).
TEST(ReachDialog, ShowsItsListsWholeAtTheSizeItAsksFor)
{
    ReachDialog dialog(planOf(Profession::Magician, {1, 1, 3}));
    auto *lists = dialog.findChild<QScrollArea *>(QStringLiteral("ReachLists"));
    for (const PlanState &plan :
         {planOf(Profession::Magician, {1, 1, 3}), planOf(Profession::Magician, longPath(31)),
          planOf(Profession::Magician, {2})}) {
        SCOPED_TRACE(plan.level);
        dialog.startAgain(plan);
        dialog.resize(dialog.sizeHint());
        dialog.show();
        QCoreApplication::processEvents(); // the layouts' requests
        EXPECT_EQ(dialog.size(), dialog.sizeHint());
        EXPECT_EQ(lists->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(lists->verticalScrollBar()->maximum(), 0);
        dialog.hide();
    }
}

// A dialog shown again paints what a dialog made for the plan paints, on the screen itself (the
// window's backing store), where a list that looks as it did when last painted whole is drawn
// from its kept pixels: shown again as it was, on plans that gain other spells, and painted whole
// again after ticks and the keyboard in a list.
TEST(ReachDialog, ShownAgainItsScreenShowsWhatANewOneShows)
{
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    // Shows `dialog` at the size it asks for, does `change` in it and returns its pixels once it
    // has been painted whole again.
    auto onScreen = [](ReachDialog &dialog, const std::function<void(ReachDialog &)> &change) {
        PaintCount count;
        dialog.installEventFilter(&count);
        dialog.resize(dialog.sizeHint());
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }));
        // Without the focus the window system gives a shown window in its own time.
        if (QWidget *focus = dialog.focusWidget())
            focus->clearFocus();
        if (change)
            change(dialog);
        const int before = count.paints;
        static_cast<QWidget &>(dialog).update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return count.paints > before; }));
        // What it shows, and what it paints afresh into a picture of its own (QWidget::grab).
        return std::pair{dialog.screen()
                             ->grabWindow(dialog.winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32),
                         dialog.grab().toImage().convertToFormat(QImage::Format_RGB32)};
    };
    auto box = [](ReachDialog &dialog, const char *name) {
        return dialog.findChild<QCheckBox *>(QLatin1String(name));
    };
    const PlanState first = planOf(Profession::Magician, {1, 1, 3});
    struct Case {
        const char *what;
        PlanState plan;
        std::function<void(ReachDialog &)> change;
    };
    const std::vector<Case> cases = {
        {"as it was", first, {}},
        {"ticked", first,
         [](ReachDialog &d) {
             d.setTicked({1, 4}, true);
         }},
        // The lists keep their places: one step either way.
        {"one spell ticked and painted, then another", first,
         [](ReachDialog &d) {
             d.setTicked({2, 2}, true);
             static_cast<QWidget &>(d).repaint();
             d.setTicked({2, 2}, false);
             d.setTicked({3, 2}, true);
         }},
        {"the keyboard in a list", first,
         [&](ReachDialog &d) {
             box(d, "Reach2_1")->setFocus();
             QTest::keyClick(d.focusWidget(), Qt::Key_Down);
             QTest::keyClick(d.focusWidget(), Qt::Key_Space);
         }},
        {"as it was again", first, {}},
        {"a plan that gains other spells", planOf(Profession::Magician, longPath(31)), {}},
        {"and back", first, {}},
        {"and back again", first, {}},
    };
    ReachDialog kept(first);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kept.startAgain(c.plan);
        const auto [again, painted] = onScreen(kept, c.change);
        kept.hide();
        EXPECT_TRUE(again == painted) << "the screen shows other pixels";
        ReachDialog made(c.plan);
        EXPECT_TRUE(again == onScreen(made, c.change).first) << "a new dialog shows other pixels";
    }
}

TEST(PlanPicture, TheWindowAndEveryLevelBesideIt)
{
    QLabel contents;
    contents.setFixedSize(200, 120);
    contents.setAutoFillBackground(true);
    QPalette p = contents.palette();
    p.setColor(QPalette::Window, QColor(10, 200, 30));
    contents.setPalette(p);

    const QImage shortPlan = planPicture(&contents, planOf(Profession::Magician, {1, 2}));
    const QImage longPlan = planPicture(&contents, planOf(Profession::Magician, longPath(31)));
    ASSERT_FALSE(shortPlan.isNull());
    EXPECT_GT(shortPlan.width(), 200 + 200); // the table stands beside the window
    EXPECT_GE(shortPlan.height(), 120);
    EXPECT_GT(longPlan.height(), shortPlan.height() + 29 * 12);   // one line for every level
    EXPECT_EQ(shortPlan.pixelColor(60, 60), QColor(10, 200, 30)); // the window as it stands

    QBuffer png;
    png.open(QIODevice::WriteOnly);
    EXPECT_TRUE(longPlan.save(&png, "PNG"));
}

} // namespace
