/*
 * Drives the planner window from outside: the tests trigger menu actions, click labels and option
 * buttons, hover or send keys, then read back label texts, colours, visibility, focus, and the
 * sounds and dialogs that were recorded. The window tests share a fixture that owns the window,
 * the settings and both recorders, and each must call open() before it touches a widget, with
 * writeIni() before that if the settings matter. Sound and dialog records pile up until cleared,
 * so a test clears them just before the action it wants to count. One test stands apart from the
 * window and compares the compiled pictures with their sources.
 */
#include "window_fixture.h"

#include "app/pictures.h"
#include "plan/catalogue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

using namespace quillmark;

namespace {
// Compared letter for letter with the help line, at start-up and again after a research step, so a
// change to the wording in the program must be repeated here.
const QString kInfoboxHelp = QStringLiteral(
    "A list of exp, exp to level, exp for next level, and number of walls or ruins that may be "
    "casted");
// The sound path when no game directory is set: the directory part is empty, so only this suffix
// is left. The double slash is part of the expected text.
const QString kNoGameClick = quillmark::test::platformPath(QStringLiteral("/Sounds//empty.wav"));
} // namespace

// Checks the plan that is there at start-up, before any menu action. It differs from a new
// Magician plan in one visible way: the experience lines carry no numbers yet.
TEST_F(WindowTest, StartsWithAMagicianPlan)
{
    open();
    EXPECT_EQ(window->windowHandle()->title(), "Quillmark 1.0");
    EXPECT_EQ(window->centralWidget()->size(), QSize(390, 304));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // fixed size
    EXPECT_EQ(text("Profession"), "Magician");
    EXPECT_EQ(text("CurrentLevel"), "0");
    const QStringList names = {"  Fire Law", "  Earth Law", "  Elemental Shields", "  Ice Law"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(text(QStringLiteral("List%1").arg(n)), names[n - 1]);
        EXPECT_EQ(text(QStringLiteral("Known%1").arg(n)), "1");
        EXPECT_TRUE(label(QStringLiteral("List%1").arg(n))->isVisible());
    }
    // A Magician has four lists, so the name, count and button of the fifth slot stay hidden.
    EXPECT_FALSE(label("List5")->isVisible());
    EXPECT_FALSE(label("Known5")->isVisible());
    EXPECT_FALSE(check(5)->isVisible());
    EXPECT_TRUE(check(1)->isChecked());
    // Dark red marks the selected list on both its name and its count; the others keep the normal
    // text colour.
    EXPECT_EQ(colour("List1"), darkRed);
    EXPECT_EQ(colour("Known1"), darkRed);
    EXPECT_EQ(colour("List2"), windowText());

    // Box 1 shows Fire Law; every box has rows 1 to 12, row 13 hidden.
    EXPECT_EQ(shownBox(), 1);
    EXPECT_EQ(spell(1, 1), "Burn");
    EXPECT_EQ(req(1, 1), "1");
    EXPECT_EQ(spell(1, 11), "Maelstrom");
    EXPECT_EQ(req(1, 11), "25");
    EXPECT_EQ(spell(1, 12), "");
    EXPECT_EQ(req(1, 12), "");
    for (int b = 1; b <= 5; ++b) {
        for (int r = 1; r <= 13; ++r) {
            QLabel *l = label(QStringLiteral("SB%1Spell1(%2)").arg(b).arg(r));
            // isVisibleTo() asks whether the row would show if its box did. isVisible() would be
            // false for every row of a hidden box and could not tell row 13 from the rest.
            EXPECT_EQ(l->isVisibleTo(l->parentWidget()), r < 13) << b << " " << r;
            EXPECT_EQ(l->y(), 16 * r);
        }
    }
    // The three row colours at level 0: normal text for a spell already within reach, green for
    // one that the next step brings, gray for later ones.
    EXPECT_EQ(rowColour(1, 1), windowText());
    EXPECT_EQ(rowColour(1, 2), green);
    EXPECT_EQ(rowColour(1, 3), gray);

    EXPECT_EQ(infoboxLines(), (QStringList{"Exp", "Exp to level", "Exp for next level"}));
    EXPECT_EQ(infobox()->currentIndex(), 0);
    EXPECT_EQ(text("Helper"), kInfoboxHelp);
    EXPECT_EQ(text("msdir"), "");
    EXPECT_EQ(sound.paths(), QStringList{kNoGameClick}); // list 1's selection at start-up
    EXPECT_TRUE(listEntries("Recorder").isEmpty());
}

// Each pass starts from the profession the pass before left behind, beginning with the start-up
// Magician. Magician stands last in the table so that all four passes really change the
// profession; placed first, it would replace a Magician plan with another.
TEST_F(WindowTest, NewPlanOfEveryProfession)
{
    open();
    struct Case {
        const char *action;
        const char *name;
        QStringList lists;
        QString firstSpell;
    } cases[] = {
        {"FileNewCleric",
         "Cleric",
         {"  Lifegiving", "  Protections", "  Concussions Ways", "  Wounding", "  Barrier Law"},
         "Lifegiving"},
        {"FileNewMentalist",
         "Mentalist",
         {"  Movement", "  Mind Attack", "  Damage Resist", "  Brilliance"},
         "Leaping 1"},
        {"FileNewArcanist",
         "Arcanist",
         {"  Void Law", "  Mana Law", "  Arcane Signs", "  Arcane Protection"},
         "Void Spike 1"},
        {"FileNewMagician",
         "Magician",
         {"  Fire Law", "  Earth Law", "  Elemental Shields", "  Ice Law"},
         "Burn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leave a plan behind that the new one must clear: research, another list selected.
        research();
        check(2)->click();
        infobox()->setCurrentIndex(1);
        // Drops the sounds of the preparation, so the count below covers the new plan alone.
        sound.clear();

        action(QLatin1StringView(c.action))->trigger();
        EXPECT_EQ(text("Profession"), QLatin1StringView(c.name));
        EXPECT_EQ(text("CurrentLevel"), "0");
        for (int n = 1; n <= c.lists.size(); ++n) {
            EXPECT_EQ(text(QStringLiteral("List%1").arg(n)), c.lists[n - 1]);
            EXPECT_EQ(text(QStringLiteral("Known%1").arg(n)), "1");
        }
        // Only the Cleric has five lists; for the others the fifth slot must be hidden again,
        // which matters most for the pass right after the Cleric.
        EXPECT_EQ(check(5)->isVisible(), c.lists.size() == 5);
        EXPECT_EQ(label("List5")->isVisible(), c.lists.size() == 5);
        EXPECT_TRUE(check(1)->isChecked());
        EXPECT_EQ(colour("List1"), darkRed);
        EXPECT_EQ(colour("Known2"), windowText());
        EXPECT_EQ(shownBox(), 1);
        EXPECT_EQ(spell(1, 1), c.firstSpell);
        // A new plan writes the numbers after a colon, unlike the bare captions at start-up and
        // the number-first lines after a research step.
        EXPECT_EQ(infoboxLines(),
                  (QStringList{"Exp: 0", "Exp to level: 500", "Exp for level 2: 500"}));
        EXPECT_EQ(infobox()->currentIndex(), 0);
        EXPECT_TRUE(listEntries("Recorder").isEmpty());
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(listEntries(QStringLiteral("Spellgot%1").arg(n)).isEmpty());
        EXPECT_EQ(sound.paths().size(), 1); // list 2 was selected: list 1's selection sound

        // Starting colours follow each list's required levels.
        for (int slot = 1; slot <= 5; ++slot) {
            const SpellList *list = spellList(window->plan().profession, slot);
            for (int row = 1; row <= 12; ++row) {
                const Spell *s = list ? spellAt(*list, row) : nullptr;
                // A missing list or an empty row gives a null spell and must be gray; that test
                // comes first so that the level is not read through null. Otherwise level 1 is
                // normal text, levels 2 and 3 are green, and 4 or more is gray.
                const QColor expected = !s || s->level > 3 ? gray
                                        : s->level == 1    ? windowText()
                                                           : green;
                EXPECT_EQ(rowColour(slot, row), expected) << slot << " " << row;
            }
        }
    }
    // Mind Attack's first row needs level 2, so a Mentalist starts with it green.
    action("FileNewMentalist")->trigger();
    EXPECT_EQ(rowColour(2, 1), green);
}

// Selecting a list has to move five things together: the checked button, the dark red colour, the
// box on show, the keyboard focus and one click sound. The three ways of selecting are tried in
// turn, with the sound count running on from 1 to 3.
TEST_F(WindowTest, SelectingAListByNameButtonAndArrowKeys)
{
    open();
    // Focus is checked below and keys are sent to the focused widget, which is null while no
    // window of the program is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    sound.clear();

    click(label("List3"));
    EXPECT_TRUE(check(3)->isChecked());
    EXPECT_FALSE(check(1)->isChecked());
    EXPECT_EQ(colour("List3"), darkRed);
    EXPECT_EQ(colour("Known3"), darkRed);
    EXPECT_EQ(colour("List1"), windowText());
    EXPECT_EQ(colour("Known1"), windowText());
    EXPECT_EQ(shownBox(), 3);
    EXPECT_EQ(spell(3, 1), "Resist Cold");
    EXPECT_EQ(spell(3, 11), "Target Resist 5");
    EXPECT_EQ(sound.paths().size(), 1);
    EXPECT_TRUE(check(3)->hasFocus());

    click(label("List3")); // already selected: no second sound
    click(check(3), QPoint(6, 6));
    EXPECT_EQ(sound.paths().size(), 1);

    click(check(2), QPoint(6, 6));
    EXPECT_TRUE(check(2)->isChecked());
    EXPECT_EQ(shownBox(), 2);
    EXPECT_EQ(spell(2, 1), "Sharp Edges");
    EXPECT_EQ(sound.paths().size(), 2);

    QTest::keyClick(check(2), Qt::Key_Down);
    EXPECT_TRUE(check(3)->isChecked());
    EXPECT_EQ(shownBox(), 3);
    EXPECT_EQ(sound.paths().size(), 3);
    // The focus moves along with the selection, so each press goes to whichever button holds it
    // now. The first press goes from list 3 to 4; the second must stay on 4, neither wrapping to
    // list 1 nor reaching the hidden fifth button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // no fifth list for a Magician
    EXPECT_TRUE(check(4)->isChecked());
    EXPECT_EQ(shownBox(), 4);

    // A Cleric's fifth list.
    action("FileNewCleric")->trigger();
    click(label("List5"));
    EXPECT_EQ(shownBox(), 5);
    EXPECT_EQ(spell(5, 1), "Airwall");
    EXPECT_EQ(req(5, 9), "15");
    // The plan changes while box 5 is on show. A Magician has no fifth list, so the window must go
    // back to box 1.
    action("FileNewMagician")->trigger();
    EXPECT_EQ(shownBox(), 1);
}

// The button, the menu item and both Enter keys must do the same step, each adding one level, one
// spell and one sound.
TEST_F(WindowTest, ResearchByButtonMenuAndEnter)
{
    open();
    sound.clear();
    research();
    EXPECT_EQ(text("CurrentLevel"), "1");
    // One step takes the list from 1 to 3. Row 2 was green and is now learned, row 3 turns green
    // in its place, and row 4 is still out of reach.
    EXPECT_EQ(text("Known1"), "3");
    EXPECT_EQ(rowColour(1, 2), windowText());
    EXPECT_EQ(rowColour(1, 3), green);
    EXPECT_EQ(rowColour(1, 4), gray);
    EXPECT_EQ(listEntries("Recorder"), QStringList{"1"});
    EXPECT_EQ(listEntries("Spellgot1"), QStringList{"Fire Arrow 1"});
    EXPECT_EQ(infoboxLines(), (QStringList{"0 Exp", "500 Exp to lvl", "500 for level 2"}));
    EXPECT_EQ(infobox()->currentText(), "0 Exp");
    EXPECT_EQ(sound.paths(), QStringList{kNoGameClick});

    action("EditResearchList")->trigger();
    EXPECT_EQ(text("CurrentLevel"), "2");
    // The main Enter key and the one on the number pad are different key codes, so both are sent:
    // level 2 becomes 4.
    QTest::keyClick(check(1), Qt::Key_Return);
    QTest::keyClick(check(1), Qt::Key_Enter);
    EXPECT_EQ(text("CurrentLevel"), "4");
    EXPECT_EQ(listEntries("Spellgot1"),
              (QStringList{"Fire Arrow 1", "Fire Arrow 2", "Fire Bolt 1", "Fire Bolt 2"}));
    // Four steps since the clear, four sounds, whichever way the step was started.
    EXPECT_EQ(sound.paths().size(), 4);

    // A release outside the button (after pressing on it) is no click on it.
    QTest::mousePress(label("Research"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label("Research"), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(text("CurrentLevel"), "4");
}

// Three steps are laid down, one in list 1 and two in list 2, and then list 4 is selected. Undo
// must therefore find the list from the recorded step and not from the current selection.
TEST_F(WindowTest, UndoStepByStepBackToLevelZero)
{
    open();
    research();
    click(label("List2"));
    research();
    research();
    click(label("List4"));
    sound.clear();

    action("EditUndo")->trigger();
    EXPECT_TRUE(check(2)->isChecked());
    EXPECT_EQ(shownBox(), 2);
    EXPECT_EQ(text("Known2"), "3");
    EXPECT_EQ(text("CurrentLevel"), "2");
    // Only the later of the two spells in list 2 is taken back. The first stays, and row 3 is
    // green again because it is once more the next one to learn.
    EXPECT_EQ(listEntries("Spellgot2"), QStringList{"Stone Fist 1"});
    EXPECT_EQ(rowColour(2, 3), green);
    EXPECT_EQ(rowColour(2, 4), gray);
    EXPECT_EQ(sound.paths().size(), 2); // the selection of list 2, then the undo's click

    // The second undo removes the first step in list 2, the third goes back to list 1 and removes
    // the oldest step.
    action("EditUndo")->trigger();
    action("EditUndo")->trigger();
    EXPECT_TRUE(check(1)->isChecked());
    EXPECT_EQ(text("CurrentLevel"), "0");
    EXPECT_EQ(text("Known1"), "1");
    EXPECT_EQ(rowColour(1, 2), green);
    EXPECT_TRUE(listEntries("Recorder").isEmpty());
    EXPECT_EQ(infobox()->count(), 0); // level 0 has no experience lines
    EXPECT_EQ(infobox()->currentIndex(), -1);

    // The count is remembered rather than written as a number, so this check does not depend on
    // how many sounds the undos before it made.
    const qsizetype sounds = sound.paths().size();
    action("EditUndo")->trigger(); // nothing left: no sound, no change
    EXPECT_EQ(sound.paths().size(), sounds);
    EXPECT_EQ(text("CurrentLevel"), "0");
}

TEST_F(WindowTest, UndoGivesTheKeyboardBackToTheStepsList)
{
    // Undo into the list that is selected already still moves the focus to its option button,
    // so that Enter researches again instead of acting on the experience box.
    open();
    // The keys below go to the focused widget, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // No widget is focused by hand here: Enter has to research straight after start-up, which also
    // shows that an option button has the focus from the beginning.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(text("CurrentLevel"), "2");
    infobox()->setFocus();
    // Down moves the experience box to its second line. That choice must survive the undo and the
    // new step, so the same text is expected again once level 2 is reached for the second time.
    QTest::keyClick(infobox(), Qt::Key_Down);
    EXPECT_EQ(infobox()->currentText(), "4,500 Exp to lvl");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text("CurrentLevel"), "1");
    EXPECT_EQ(QApplication::focusWidget(), check(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(text("CurrentLevel"), "2");
    EXPECT_EQ(infobox()->currentText(), "4,500 Exp to lvl");
}

TEST_F(WindowTest, KeyboardShortcutsAndDisabledItems)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The order F2, F4, F3, F1 makes each key change the profession. F1 comes last because the
    // window starts with a Magician, where it would show nothing.
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(text("Profession"), "Cleric");
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(text("Profession"), "Arcanist");
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(text("Profession"), "Mentalist");
    research();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text("CurrentLevel"), "0");
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(text("Profession"), "Magician");

    EXPECT_FALSE(action("Infospell")->isEnabled());
    EXPECT_FALSE(action("Fileview")->isEnabled());
    // Every profession has its guide.
    for (const char *guide :
         {"GeneralClericGuide", "GeneralMentGuide", "GeneralArcGuide", "GeneralGuideMage"})
        EXPECT_TRUE(action(QLatin1String(guide))->isEnabled()) << guide;
}

// Objects are looked up by name, so the names in this table are as binding as the captions:
// renaming an action breaks the lookup.
TEST_F(WindowTest, MenuTreeCaptionsAndShortcuts)
{
    open();
    // Top-level menus in order, then every item: object name, caption, shortcut.
    QStringList top;
    for (QAction *a : window->menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Edit", "&Plan", "&Information", "&Help"}));
    struct Item {
        const char *name, *caption, *shortcut;
    } items[] = {
        {"FileNew", "&New", ""},
        {"FileNewMagician", "Magician", "F1"},
        {"FileNewCleric", "Cleric", "F2"},
        {"FileNewMentalist", "Mentalist", "F3"},
        {"FileNewArcanist", "Arcanist", "F4"},
        {"FileOpen", "&Open...", "Ctrl+O"},
        {"FileSave", "&Save", ""},
        {"FilePrint", "&Print", ""},
        {"FileSavePicture", "Save P&icture...", ""},
        {"FileExit", "E&xit", "Ctrl+Q"},
        {"EditUndo", "&Undo", "Ctrl+Z"},
        {"EditResearchList", "Research List", ""},
        {"EditPastePlan", "&Paste Plan", "Ctrl+Shift+V"},
        {"PlanSteps", "&Steps...", "Ctrl+T"},
        {"PlanCompare", "&Compare With...", ""},
        {"PlanReach", "&Reach Spells...", ""},
        {"PlanCopyPicture", "Copy &Picture", ""},
        {"InfoProfession", "&Profession", "Ctrl+P"},
        {"infolist", "Spell &List", "Ctrl+L"},
        {"InfoListen", "&Hear Spell", "Ctrl+H"},
        {"Infostats", "&Stats", "Ctrl+S"},
        {"rapid", "&Rapid", "Ctrl+R"},
        {"Infowalls", "&Walls and Ruins", "Ctrl+W"},
        {"Infospell", "Info on &Spell", "Ctrl+I"},
        {"Fileview", "&View Spell", "Ctrl+V"},
        {"Infoguide", "&Guides", ""},
        {"HelpHow", "&How to use this program", ""},
        {"helphacks", "What can i do about &hackers?", ""},
        {"HelpSuck", "&Why do I suck at Magestorm?", ""},
        {"HelpLingo", "&Magestorm Lingo", ""},
        {"HelpAbout", "&About", ""},
        {"Notes", "&Note", ""},
        {"ms2", "Magestorm &2?", ""},
        {"nextver", "Next &Version", ""},
        {"helpweb", "We&b Sites", ""},
        {"SPweb", "Zidod Aziv", ""},
        {"msofical", "Magestorm:The Offical Site", ""},
        {"everything", "Everything Magestorm", ""},
        {"Web3", "Gamestorm Login", ""},
    };
    for (const Item &it : items) {
        QAction *a = action(QLatin1String(it.name));
        // Stops the test before the null pointer is used, and names the item that was not found.
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(it.caption));
        // toString() gives the portable form, such as Ctrl+O, on all platforms, and an empty
        // string for an action without a shortcut.
        EXPECT_EQ(a->shortcut().toString(), QString::fromUtf8(it.shortcut)) << it.name;
    }
    // Only the end of this caption is checked; what stands before it is left open.
    EXPECT_TRUE(action("website1")->text().endsWith("Magestorm Info Center"));
    EXPECT_TRUE(action("FileSep1")->isSeparator());
    EXPECT_TRUE(action("helpsep")->isSeparator());
    // The separator in Help stands before "&About".
    const QList<QAction *> help = get<QMenu>("help")->actions();
    const auto about = std::find(help.begin(), help.end(), action("HelpAbout"));
    // Stepping back one place is valid only if the item is not the first in the menu.
    ASSERT_NE(about, help.begin());
    EXPECT_TRUE((*(about - 1))->isSeparator());
}

// The box remembers the position of the chosen line, not its text, since the text changes with
// each level. The test follows this up to the highest level, where the list shrinks to one line.
TEST_F(WindowTest, ExperienceBoxKeepsTheChosenLine)
{
    open();
    action("FileNewMagician")->trigger();
    for (int i = 0; i < 9; ++i)
        research();
    // The lines belong together: 170,000 so far plus 60,000 to go makes the 230,000 needed for
    // level 10.
    EXPECT_EQ(infoboxLines(),
              (QStringList{"170,000 Exp", "60,000 Exp to lvl", "230,000 for level 10"}));
    infobox()->setCurrentIndex(2);
    EXPECT_EQ(infobox()->currentText(), "230,000 for level 10");
    research();
    EXPECT_EQ(infobox()->currentText(), "300,000 for level 11");
    action("EditUndo")->trigger();
    EXPECT_EQ(infobox()->currentText(), "230,000 for level 10");

    infobox()->setCurrentIndex(1);
    click(label("List2"));
    // Each turn researches in the selected list, then selects the list for the next turn. List 2
    // is used until its value reaches 23 and list 4 after that, so the plan gets to level 30
    // without asking too much of one list.
    while (window->plan().level < 30)
        research(), click(label(window->plan().known[1] < 23 ? "List2" : "List4"));
    EXPECT_EQ(infobox()->currentText(), "270,000 Exp to lvl");
    research(); // level 31: one line, and the second line no longer exists
    EXPECT_EQ(text("CurrentLevel"), "31");
    EXPECT_EQ(infoboxLines(), QStringList{"3,800,000 Exp"});
    EXPECT_EQ(infobox()->currentIndex(), -1);

    // At 31 the button still clicks and refills, says so, and changes nothing else.
    sound.clear();
    dialogs.clear();
    research();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{"You can't level any higher then 31!"});
    EXPECT_EQ(dialogs.shown()[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(dialogs.shown()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(dialogs.shown()[0].title, "Quillmark");
    EXPECT_EQ(text("CurrentLevel"), "31");
    EXPECT_EQ(sound.paths().size(), 1);
    EXPECT_EQ(infoboxLines(), QStringList{"3,800,000 Exp"});
    action("EditResearchList")->trigger();
    // The dialogs were not cleared in between, so 2 means the menu item showed the same kind of
    // message once more.
    EXPECT_EQ(dialogs.shown().size(), 2u);

    // Opening the list clicks; choosing a line writes the help line.
    sound.clear();
    infobox()->showPopup();
    infobox()->hidePopup();
    EXPECT_EQ(sound.paths().size(), 1);
}

// The pictures go into the program in a form that decodes faster than their source files, with
// exactly the same pixels.
TEST(Pictures, EveryCompiledPictureHoldsItsSourcesPixels)
{
    const QStringList sources = QDir(QStringLiteral(":/source")).entryList(QDir::Files);
    // With an empty folder the loop would check nothing and the test would still pass.
    ASSERT_FALSE(sources.isEmpty());
    for (const QString &name : sources) {
        const QImage compiled(QStringLiteral(":/") + name);
        const QImage source(QStringLiteral(":/source/") + name);
        // Two null images compare equal, so a source that failed to load must stop the test before
        // the comparisons.
        ASSERT_FALSE(source.isNull()) << name.toStdString();
        EXPECT_EQ(compiled.format(), source.format()) << name.toStdString();
        EXPECT_TRUE(compiled == source) << name.toStdString();
        // What the window shows at 100 %: for most, the pixels compiled in beside the resource.
        const QImage shown = quillmark::picture(QStringLiteral(":/") + name);
        EXPECT_EQ(shown.format(), source.format()) << name.toStdString();
        EXPECT_TRUE(shown == source) << name.toStdString();
    }
}

// The sizes are multiples of 0.75 points, which are whole pixels at 96 dots per inch: 19.5 points
// is 26 pixels, 18 is 24, 9.75 is 13 and 8.25 is 11.
TEST_F(WindowTest, FontWeightsOfTheControls)
{
    open();
    struct Case {
        const char *name;
        qreal points;
        bool bold;
    } cases[] = {
        {"CurrentLevel", 19.5, true}, {"Profession", 18, true},     {"SpellLists", 9.75, true},
        {"Known", 9.75, true},        {"List1", 9.75, true},        {"Known3", 9.75, true},
        {"Infobox", 8.25, true},      {"SB1Spell1(2)", 8.25, true}, {"SB4Req1(5)", 8.25, true},
        {"Helper", 8.25, false},
    };
    for (const Case &c : cases) {
        const QFont font = get(QLatin1String(c.name))->font();
        EXPECT_EQ(font.bold(), c.bold) << c.name;
        EXPECT_EQ(font.pointSizeF(), c.points) << c.name;
        // Compares the families the system really uses, so the check also holds where Arial is
        // missing and another font takes its place.
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(QFont("Arial")).family()) << c.name;
    }
    // The experience box's list, made when first wanted, in the box's font.
    auto *infobox = qobject_cast<QComboBox *>(get(QStringLiteral("Infobox")));
    ASSERT_TRUE(infobox);
    EXPECT_EQ(infobox->view()->font(), infobox->font());
}

// Moving onto a control with help text writes the line, and moving onto the bare window area
// empties it. Some controls do neither, and the line then keeps what the last one wrote.
TEST_F(WindowTest, HelpLineFollowsTheMouse)
{
    open();
    hover(label("Profession"));
    EXPECT_EQ(text("Helper"), "This is what class you are planning");
    hover(window->centralWidget());
    EXPECT_EQ(text("Helper"), "");
    action("FileNewCleric")->trigger();
    hover(label("CurrentLevel"));
    // This text contains the profession's name, so a Cleric plan is made first to show that it
    // follows the plan.
    EXPECT_EQ(text("Helper"), "This is what level your Cleric is right now");
    hover(label("List4"));
    EXPECT_EQ(text("Helper"), "Click there to select that spell list");
    // Empties the line first. List names and option buttons share one text, so without this the
    // next check would pass on what was left from the label.
    hover(window->centralWidget());
    hover(check(2));
    EXPECT_EQ(text("Helper"), "Click there to select that spell list");
    hover(label("Research"));
    EXPECT_EQ(text("Helper"), "Click here to research the current spell.");
    hover(get("SpellBox1"));
    EXPECT_EQ(text("Helper"),
              "This is a list of the spells in the spell list you have chosen, the numbers are the "
              "required level for that spell");
    // The help line grows to hold its text.
    EXPECT_GE(label("Helper")->height(), label("Helper")->heightForWidth(386));

    // Headings, counts, spell rows and the other boxes leave the line as it is.
    for (const char *name : {"Known", "SpellLists", "Known2", "SB1Spell1(3)", "SB1Req1(3)"}) {
        hover(get(QLatin1String(name)));
        EXPECT_TRUE(text("Helper").startsWith("This is a list")) << name;
    }
    // Box 2 is now on show, yet hovering over it must leave the line alone; it is box 1 that
    // writes the text.
    click(label("List2"));
    hover(get("SpellBox2"));
    EXPECT_TRUE(text("Helper").startsWith("This is a list"));

    // Research and undo end on the experience box's help text.
    research();
    EXPECT_EQ(text("Helper"), kInfoboxHelp);
}

// Row 13 is the last label of a box and is used by just one list shown here. The same label is
// kept across the plan changes, so it has to be hidden again each time.
TEST_F(WindowTest, RowThirteenBelongsToArcaneSigns)
{
    open();
    action("FileNewArcanist")->trigger();
    click(label("List3"));
    QLabel *row13 = label("SB3Spell1(13)");
    EXPECT_TRUE(row13->isVisible());
    EXPECT_EQ(row13->text(), "Sign Expl 2");
    EXPECT_EQ(req(3, 13), "17");
    // Rows are 16 apart, so row 13 lies at 16 * 13 = 208.
    EXPECT_EQ(row13->y(), 208);
    for (const char *plan : {"FileNewMagician", "FileNewCleric", "FileNewMentalist"}) {
        action(QLatin1StringView(plan))->trigger();
        // Selects the list in the same slot, so box 3 itself is on show and the hidden row is
        // really due to the row, not to its box.
        click(label("List3"));
        EXPECT_FALSE(row13->isVisible()) << plan;
        EXPECT_EQ(spell(3, 12), "") << plan;
    }
}

TEST_F(WindowTest, ClickSoundComesFromTheGameDirectory)
{
    // Must be written before open(), because the start-up selection already plays a sound from
    // this directory. The spaces around the path are there to show that they are trimmed.
    writeIni("[IMAGESTORM]\r\nSTARTIN=  C:\\Games\\Magestorm  \r\n");
    open();
    const QString dir = settings.onDriveC(QStringLiteral("Games/Magestorm"));
    EXPECT_EQ(window->gameDirectory(), dir);
    EXPECT_EQ(text("msdir"), dir);
    // The directory is put in front of the same suffix that is used alone when no game is set.
    EXPECT_EQ(sound.paths(), QStringList{dir + quillmark::test::platformPath(
                                                   QStringLiteral("/Sounds//empty.wav"))});
}

// None of these files gives a usable setting in the normal form: one is empty, one holds zero
// bytes, one is a single line of over 200,000 characters with section and key run together, and
// one has a key without an equals sign.
TEST_F(WindowTest, BrokenSettingsFileStillStarts)
{
    QByteArray noLineEnds(200000, 'x');
    noLineEnds.prepend("[IMAGESTORM]STARTIN=C:\\x");
    static const char binary[] = "\0\x01\xff[IMAGESTORM]\0STARTIN=\0\xfe";
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray(binary, sizeof binary - 1),
        noLineEnds,
        QByteArray("[IMAGESTORM]\nSTARTIN\n"),
    };
    for (const QByteArray &content : cases) {
        writeIni(content);
        open();
        EXPECT_EQ(text("Profession"), "Magician");
        // A zero byte from the file must not end up in the path.
        EXPECT_FALSE(window->gameDirectory().contains(QChar(0)));
        // One step shows that the window not only opens but also works.
        research();
        EXPECT_EQ(text("CurrentLevel"), "1");
    }
}
