// Edit, Redo and Edit, Copy Plan.

#include "window_fixture.h"

#include "io/cp1252.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>

using namespace quillmark;

namespace {

// Without the game the click sound is looked for under the root of the current drive.
const QString kNoGameClick = test::platformPath(QStringLiteral("/Sounds//empty.wav"));

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

} // namespace

class EditTest : public WindowTest {
protected:
    bool redoEnabled() const { return action("EditRedo")->isEnabled(); }
};

TEST_F(EditTest, RedoAfterUndoLeavesTheWindowAsTheStepDid)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<QStringList> looks{look()};
    std::vector<PlanState> plans{window->plan()};
    for (int slot : {1, 2, 2, 3}) {
        researchSlots({slot});
        looks.push_back(look());
        plans.push_back(window->plan());
    }
    click(label("List4")); // the player goes on choosing after the last step

    // Back two steps, another list chosen in between, then forward again by menu and keys.
    action("EditUndo")->trigger();
    action("EditUndo")->trigger();
    EXPECT_EQ(text("CurrentLevel"), "2");
    click(label("List1"));
    sound.clear();
    action("EditRedo")->trigger();
    EXPECT_EQ(difference(look(), looks[3]), "");
    EXPECT_EQ(window->plan(), plans[3]);
    // List 2 became selected again, with its sound, and the step clicked as research does.
    EXPECT_EQ(sound.paths(), (QStringList{kNoGameClick, kNoGameClick}));
    EXPECT_TRUE(redoEnabled());

    sound.clear();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(difference(look(), looks[4]), "");
    EXPECT_EQ(window->plan(), plans[4]);
    EXPECT_EQ(sound.paths(), (QStringList{kNoGameClick, kNoGameClick}));
    EXPECT_FALSE(redoEnabled());

    // All the way down and up again with the other keys; the step's list already selected
    // clicks once.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->plan().level, 0);
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        sound.clear();
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(difference(look(), looks[std::size_t(level)]), "");
        EXPECT_EQ(window->plan(), plans[std::size_t(level)]);
        const bool listChanged = level > 1 && plans[level].selected != plans[level - 1].selected;
        EXPECT_EQ(sound.paths().size(), listChanged ? 2 : 1);
    }
    const QStringList top = look();
    sound.clear();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier); // nothing left to redo
    EXPECT_EQ(difference(look(), top), "");
    EXPECT_TRUE(sound.paths().isEmpty());
}

TEST_F(EditTest, RedoIsForgottenByAResearchStepAndANewPlan)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(redoEnabled());
    researchSlots({1, 2});
    EXPECT_FALSE(redoEnabled());
    action("EditUndo")->trigger();
    EXPECT_TRUE(redoEnabled());

    // A step taken by hand, even the one undone, replaces what could be redone.
    research();
    EXPECT_FALSE(redoEnabled());
    const PlanState plan = window->plan();
    sound.clear();
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window->plan(), plan);
    EXPECT_TRUE(sound.paths().isEmpty());

    // Choosing lists keeps it; an undo with nothing left to take back keeps it; a new plan or a
    // whole plan put in place forgets it.
    struct Case {
        const char *what;
        std::function<void()> act;
        bool kept;
    } cases[] = {
        {"a list chosen", [&] { click(label("List3")); }, true},
        {"File, New", [&] { action("FileNewCleric")->trigger(); }, false},
        {"a plan put in place", [&] { window->setPlan(window->plan()); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        researchSlots({1});
        action("EditUndo")->trigger();
        ASSERT_TRUE(redoEnabled());
        c.act();
        EXPECT_EQ(redoEnabled(), c.kept);
    }
    action("FileNewMagician")->trigger();
    research();
    action("EditUndo")->trigger();
    action("EditUndo")->trigger(); // level 0 already
    EXPECT_TRUE(redoEnabled());
}

TEST_F(EditTest, EditMenuHoldsRedoAfterUndoAndCopyPlan)
{
    open();
    QStringList items;
    for (QAction *a : get<QMenu>("Edit")->actions())
        items << a->objectName();
    EXPECT_EQ(items,
              (QStringList{"EditUndo", "EditRedo", "EditResearchList", "EditSep1", "EditCopyPlan",
                           "EditCopyPlanCode", "EditCopyForum", "EditPastePlan"}));
    QAction *redo = action("EditRedo");
    EXPECT_EQ(redo->text(), "&Redo");
    EXPECT_EQ(redo->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    EXPECT_TRUE(action("EditSep1")->isSeparator());
    EXPECT_EQ(action("EditCopyPlan")->text(), "&Copy Plan");
    EXPECT_EQ(action("EditCopyPlan")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(action("EditCopyPlanCode")->text(), "Copy Plan Co&de");
    EXPECT_EQ(get<QMenu>("EditCopyForum")->title(), "Copy for &Forum");
    QStringList forum;
    for (QAction *a : get<QMenu>("EditCopyForum")->actions())
        forum << a->objectName() + u' ' + a->text();
    EXPECT_EQ(forum,
              (QStringList{"EditCopyForumBBCode &BBCode", "EditCopyForumMarkdown &Markdown"}));
    EXPECT_FALSE(action("Fileview")->isEnabled()); // Ctrl+V stays the disabled View Spell
}

TEST_F(EditTest, CopyPlanPutsThePlanFileTextOnTheClipboard)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QGuiApplication::clipboard()->clear();

    // No name yet: the name the name box proposes.
    researchSlots({1, 1, 4});
    const PlanState plan = window->plan();
    sound.clear();
    action("EditCopyPlan")->trigger();
    EXPECT_EQ(clipboardText(), "Magician the Magician\r\n"
                               "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                               "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                               "Level 3  -  Ice Law  -  Ice Dart 2\r\n"
                               "\r\n");
    EXPECT_EQ(window->plan(), plan);
    EXPECT_TRUE(sound.paths().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());

    // After a save: the name saved under, and exactly what the file holds.
    for (const QString &name : {QStringLiteral("Christopher"), QStringLiteral("Zoë")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs.clear();
        dialogs.queueText(name);
        action("FileSave")->trigger();
        ASSERT_EQ(dialogs.shown().size(), 2u);
        ASSERT_TRUE(dialogs.shown()[1].text.startsWith("Saved as "));
        QFile file(QDir::fromNativeSeparators(dialogs.shown()[1].text.mid(9)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboardText(), fromWindows1252(file.readAll()));
        EXPECT_TRUE(clipboardText().startsWith(name + " the Magician\r\n"));
    }

    // A save that wrote nothing keeps the name; undo keeps it too.
    dialogs.clear();
    dialogs.queueText(std::nullopt);
    action("FileSave")->trigger();
    action("EditUndo")->trigger();
    action("EditCopyPlan")->trigger();
    EXPECT_EQ(clipboardText(), "Zoë the Magician\r\n"
                               "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                               "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                               "\r\n");

    // A new plan has no name of its own yet; a plan put in place with a name carries it.
    action("FileNewMentalist")->trigger();
    action("EditCopyPlan")->trigger();
    EXPECT_EQ(clipboardText(), "Mentalis the Mentalist\r\n\r\n");
    window->setPlan(plan, QStringLiteral("Ann"));
    action("EditCopyPlan")->trigger();
    EXPECT_TRUE(clipboardText().startsWith("Ann the Magician\r\nLevel 1  -  Fire Law"));
}
