// What a screen reader and the keyboard alone get from the windows: names and roles in the
// player's words, the spell rows' states, the news after a step, and Tab, Enter, Space, F2 and
// Escape reaching every control.
#include "app/plan_document.h"
#include "app/reach_dialog.h"
#include "app/steps_window.h"
#include "support/plan_builders.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>

using namespace quillmark;
using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *accessible(QObject *o) { return QAccessible::queryAccessibleInterface(o); }

QString nameOf(QObject *o) { return accessible(o)->text(QAccessible::Name); }

// The names of an interface's children, as a screen reader walks them.
QStringList childNames(QAccessibleInterface *parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(QAccessible::Name);
    return out;
}

// Where Tab goes from `from`, `steps` times, inside `window`.
QStringList tabWalk(QWidget *window, QWidget *from, int steps)
{
    from->setFocus();
    QStringList out;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        out << window->focusWidget()->objectName();
    }
    return out;
}

} // namespace

class AccessTest : public WindowTest {};

TEST_F(AccessTest, EveryControlHasTheRoleAndNameOfWhatItIs)
{
    open();
    struct Case {
        const char *control;
        QAccessible::Role role;
        const char *name;
    };
    const Case cases[] = {
        {"CurrentLevel", QAccessible::StaticText, "Level 0, Magician"},
        {"ListCheck1", QAccessible::RadioButton, "Fire Law, 1 known, selected"},
        {"ListCheck2", QAccessible::RadioButton, "Earth Law, 1 known"},
        {"ListCheck3", QAccessible::RadioButton, "Elemental Shields, 1 known"},
        {"Known4", QAccessible::StaticText, "Ice Law: 1 known"},
        {"Research", QAccessible::Button, "Research list"},
        {"SpellBox1", QAccessible::List, "Fire Law spells"},
        {"SB1Spell1(1)", QAccessible::ListItem, "Burn, level 1, known"},
        {"SB1Spell1(2)", QAccessible::ListItem, "Fire Arrow 1, level 3, in reach"},
        {"SB1Spell1(4)", QAccessible::ListItem, "Fire Bolt 1, level 6, out of reach"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        QAccessibleInterface *iface = accessible(get(QLatin1String(c.control)));
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), QLatin1String(c.name));
    }
    EXPECT_TRUE(accessible(get(u"Research"_s))->state().focusable);
    EXPECT_TRUE(accessible(get(u"Research"_s))
                    ->actionInterface()
                    ->actionNames()
                    .contains(QAccessibleActionInterface::pressAction()));

    // The form holds what a player sees: no record boxes, no game-directory label below its edge,
    // no boxes of lists not on show, no fifth list for a Magician; the spell box holds its rows
    // with spells, each once.
    QAccessibleInterface *form = accessible(window->centralWidget());
    QStringList controls;
    for (int i = 0; i < form->childCount(); ++i)
        controls << form->child(i)->object()->objectName();
    for (const char *hidden : {"Recorder", "Spellgot1", "msdir", "SpellBox2", "ListCheck5"})
        EXPECT_FALSE(controls.contains(QLatin1String(hidden))) << hidden;
    for (const char *shown : {"CurrentLevel", "ListCheck4", "Research", "Infobox", "SpellBox1"})
        EXPECT_TRUE(controls.contains(QLatin1String(shown))) << shown;
    const QStringList rows = childNames(accessible(get(u"SpellBox1"_s)));
    EXPECT_EQ(rows.value(0), u"Burn, level 1, known"_s);
    EXPECT_EQ(rows.value(1), u"Fire Arrow 1, level 3, in reach"_s);
    for (const QString &row : rows)
        EXPECT_TRUE(row.contains(u", level "_s)) << row.toStdString();
    // The experience box is named where the platform names a combo box by its own words, and
    // described everywhere.
    QAccessibleInterface *exp = accessible(infobox());
    EXPECT_EQ(exp->role(), QAccessible::ComboBox);
    EXPECT_TRUE(exp->text(QAccessible::Description).startsWith(u"Experience"_s));
}

TEST_F(AccessTest, AStepAndItsUndoAreToldWithTheNewLevelAndTheSpell)
{
    open();
    check(1)->setFocus();
    research();
    EXPECT_EQ(nameOf(get(u"CurrentLevel"_s)), u"Level 1, Magician"_s);
    EXPECT_EQ(nameOf(check(1)), u"Fire Law, 3 known, selected"_s);
    EXPECT_EQ(check(1)->accessibleDescription(),
              u"Level 1: Fire Law researched, Fire Arrow 1 gained."_s);
    EXPECT_EQ(nameOf(get(u"SB1Spell1(2)"_s)), u"Fire Arrow 1, level 3, known"_s);
    EXPECT_EQ(nameOf(get(u"SB1Spell1(3)"_s)), u"Fire Arrow 2, level 5, in reach"_s);
    EXPECT_EQ(nameOf(get(u"SB1Spell1(4)"_s)), u"Fire Bolt 1, level 6, out of reach"_s);

    click(label(u"List2"_s));
    EXPECT_EQ(nameOf(check(1)), u"Fire Law, 3 known"_s);
    EXPECT_EQ(nameOf(check(2)), u"Earth Law, 1 known, selected"_s);
    research();
    // The news goes with the focus, and the control told before is quiet again.
    EXPECT_TRUE(check(1)->accessibleDescription().isEmpty());
    EXPECT_TRUE(check(2)->accessibleDescription().startsWith(u"Level 2: Earth Law researched, "_s))
        << check(2)->accessibleDescription().toStdString();

    action(u"EditUndo"_s)->trigger();
    EXPECT_EQ(check(2)->accessibleDescription(),
              u"Back to level 1: the step of Earth Law undone."_s);
}

TEST_F(AccessTest, TabReachesTheResearchButtonWhichEnterAndSpacePress)
{
    open();
    EXPECT_EQ(tabWalk(window.get(), check(4), 3),
              (QStringList{u"Research"_s, u"Infobox"_s, u"ListCheck1"_s}));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        const int level = window->plan().level;
        get(u"Research"_s)->setFocus();
        QTest::keyClick(get(u"Research"_s), key);
        EXPECT_EQ(window->plan().level, level + 1) << key;
    }
    // A click on the picture leaves the focus on the list's button, so Enter researches on.
    check(1)->setFocus();
    research();
    EXPECT_EQ(window->focusWidget(), check(1));
}

TEST(StepsWindowKeys, OneTabStopForTheTableF2AndEnterChangeTheListEscapeCloses)
{
    PlanDocument document;
    document.setPlan(test::planOf(Profession::Magician, {1, 1, 2}), {}, PlanDocument::Source::Hand);
    StepsWindow steps(document);
    steps.show();
    auto *table = steps.findChild<QTableWidget *>(u"StepsTable"_s);
    EXPECT_EQ(accessible(&steps)->role(), QAccessible::Window);
    EXPECT_EQ(nameOf(table), u"Steps, one row per level"_s);

    table->setCurrentCell(1, 0);
    const QStringList walk = tabWalk(&steps, table, 2);
    EXPECT_EQ(walk.front(), u"InsertStep"_s);

    for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
        table->setFocus();
        table->setCurrentCell(1, 3); // the experience cell, not the list
        QTest::keyClick(table, key);
        auto *editor = table->findChild<QComboBox *>(u"StepList"_s);
        ASSERT_NE(editor, nullptr) << key;
        EXPECT_EQ(editor->currentText(), u"Fire Law"_s);
        editor->hidePopup();
        QTest::keyClick(editor, Qt::Key_Escape); // closes the drop-down only
        EXPECT_TRUE(steps.isVisible());
        QTRY_COMPARE(table->findChild<QComboBox *>(u"StepList"_s), nullptr);
    }
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(steps.isVisible());
}

TEST(ReachDialogKeys, EachListIsOneTabStopAndTheArrowsMoveWithinIt)
{
    ReachDialog dialog(test::planOf(Profession::Magician, {1, 1}));
    dialog.show();
    auto *first = dialog.findChild<QCheckBox *>(u"Reach1_1"_s);
    const QStringList walk = tabWalk(&dialog, first, 7);
    EXPECT_EQ(walk, (QStringList{u"Reach2_1"_s, u"Reach3_1"_s, u"Reach4_1"_s, u"ReachByLevel"_s,
                                 u"ReachUntick"_s, u"ReachClose"_s, u"Reach1_1"_s}));

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dialog.focusWidget()->objectName(), u"Reach1_3"_s);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog.findChild<QCheckBox *>(u"Reach1_3"_s)->isChecked());
    // Coming back to the list with Tab lands on the box last used.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(dialog.focusWidget()->objectName(), u"Reach2_1"_s);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(dialog.focusWidget()->objectName(), u"Reach1_3"_s);

    // A known spell says so; a spell still to gain is a plain choice.
    auto *known = dialog.findChild<QCheckBox *>(u"Reach1_2"_s);
    auto *open = dialog.findChild<QCheckBox *>(u"Reach1_4"_s);
    EXPECT_TRUE(known->accessibleDescription().endsWith(u"already gained in this plan"_s));
    EXPECT_EQ(open->accessibleDescription(), u"Fire Law, needs level 6"_s);
    EXPECT_TRUE(open->styleSheet().isEmpty());
}
