// The Plan menu and File, Save Picture: the steps window beside the main window, edits of the
// whole plan in the history, comparison, the spell planner and the plan's picture.

#include "window_fixture.h"

#include "app/plan_picture.h"
#include "app/reach_dialog.h"
#include "app/steps_window.h"
#include "io/cp1252.h"
#include "io/forum_copy.h"
#include "io/plan_code.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "plan/edits.h"
#include "plan/replay.h"
#include "support/plan_builders.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace quillmark;
using test::planOf;
using test::randomPlan;
using Kind = dialogs::Shown::Kind;
using namespace Qt::StringLiterals;

namespace {

// The access key of a caption, lower case; none for a caption without one.
QChar accessKey(const QString &caption)
{
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toLower() : QChar();
}

// What a player sees of Reach Spells as it opens: where it is, one line for each of its
// controls, where the focus is, and its picture.
struct ReachLook {
    QPointer<ReachDialog> dialog;
    QStringList lines;
    QImage picture;
};

ReachLook lookAt(ReachDialog *dialog)
{
    // A dialog counts as active as soon as the window it belongs to is (QWindow::isActive): wait
    // until it is the application's active window, with the focus given.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
    ReachLook look{dialog, {}, dialog->grab().toImage()};
    auto rect = [](const QRect &r) {
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QWidget *focus = dialog->focusWidget();
    look.lines << u"at "_s + rect(dialog->geometry())
               << u"focus "_s + (focus ? focus->objectName() : QString())
               << (dialog->appliedPlan() ? u"applied"_s : u"nothing applied"_s);
    for (const QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(u"qt_"_s))
            continue;
        QString line =
            u"%1 %2 policy %3 sheet \"%4\" tip \"%5\" about \"%6\""_s
                .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                               : w->objectName(),
                     rect(w->geometry()))
                .arg(int(w->focusPolicy()))
                .arg(w->styleSheet(), w->toolTip(), w->accessibleDescription());
        if (auto *label = qobject_cast<const QLabel *>(w))
            line += u" \"%1\""_s.arg(label->text());
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            line +=
                u" \"%1\"%2%3"_s.arg(button->text(), button->isChecked() ? u" ticked"_s : QString(),
                                     button->isEnabled() ? QString() : u" disabled"_s);
        if (auto *button = qobject_cast<const QPushButton *>(w); button && button->isDefault())
            line += u" default"_s;
        if (auto *spin = qobject_cast<const QSpinBox *>(w))
            line += u" "_s + spin->text();
        if (auto *scroll = qobject_cast<const QScrollArea *>(w))
            line += u" scrolled %1 of %2, %3 of %4"_s.arg(scroll->horizontalScrollBar()->value())
                        .arg(scroll->horizontalScrollBar()->maximum())
                        .arg(scroll->verticalScrollBar()->value())
                        .arg(scroll->verticalScrollBar()->maximum());
        look.lines << line;
    }
    return look;
}

} // namespace

class PlanMenuTest : public WindowTest {
protected:
    StepsWindow *steps() const { return window->findChild<StepsWindow *>(); }
    QTableWidget *stepsTable() const
    {
        return steps()->findChild<QTableWidget *>(QStringLiteral("StepsTable"));
    }
    QStringList headers() const
    {
        QStringList out;
        for (int c = 0; c < stepsTable()->columnCount(); ++c)
            out << stepsTable()->horizontalHeaderItem(c)->text();
        return out;
    }
    // Runs `answer` on the next modal dialog while `trigger` waits in it; gives up after a few
    // seconds, so that a dialog that never comes fails instead of hanging.
    void withModal(const std::function<void()> &trigger,
                   const std::function<void(QWidget *)> &answer)
    {
        QTimer timer;
        int waited = 0;
        bool answered = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget(); modal && !answered) {
                answered = true;
                answer(modal);
            }
            if (answered || ++waited > 300)
                timer.stop();
        });
        timer.start(10);
        trigger();
        EXPECT_TRUE(answered) << "no dialog came";
    }
    QString programFile(const QString &name) const { return QDir(programDir()).filePath(name); }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(PlanMenuTest, PlanMenuAfterEditAndSavePictureInFile)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto names = [this](const char *menu) {
        QStringList out;
        for (QAction *a : get<QMenu>(QLatin1String(menu))->actions())
            out << a->objectName();
        return out;
    };
    EXPECT_EQ(names("Plan"), (QStringList{"PlanSteps", "PlanCompare", "PlanReach", "PlanSep1",
                                          "PlanCopyPicture"}));
    const QStringList file = names("File");
    ASSERT_TRUE(file.contains("FileSavePicture"));
    EXPECT_EQ(file[file.indexOf("FileSavePicture") - 1], "FilePrint");
    EXPECT_TRUE(action("PlanSep1")->isSeparator());

    // In the menu bar and in the menus that gained items each access key leads to one item (the
    // game's own Information and Help menus share some); no shortcut runs two items.
    QList<QKeySequence> shortcuts;
    auto uniqueKeys = [](const QList<QAction *> &actions) {
        QSet<QChar> keys;
        for (QAction *a : actions) {
            const QChar key = accessKey(a->text());
            if (key.isNull())
                continue;
            EXPECT_FALSE(keys.contains(key)) << a->objectName().toStdString();
            keys.insert(key);
        }
    };
    uniqueKeys(window->menuBar()->actions());
    for (const char *menu : {"File", "Edit", "Plan"})
        uniqueKeys(get<QMenu>(QLatin1String(menu))->actions());
    for (QAction *a : window->findChildren<QAction *>())
        for (const QKeySequence &k : a->shortcuts()) {
            EXPECT_FALSE(shortcuts.contains(k)) << k.toString().toStdString();
            shortcuts << k;
        }

    // Ctrl+T opens the steps window; Steps again raises the same one.
    EXPECT_EQ(steps(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(steps(), nullptr);
    EXPECT_TRUE(steps()->isVisible());
    EXPECT_TRUE(steps()->isWindow());
    steps()->close();
    action("PlanSteps")->trigger();
    EXPECT_TRUE(steps()->isVisible());
    EXPECT_EQ(window->findChildren<StepsWindow *>().size(), 1);
}

TEST_F(PlanMenuTest, StepsWindowFollowsResearchUndoRedoAndNewPlans)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchSlots({1});
    action("PlanSteps")->trigger();
    ASSERT_NE(steps(), nullptr);
    EXPECT_EQ(steps()->plan(), window->plan());
    EXPECT_EQ(stepsTable()->rowCount(), 1);

    struct Case {
        const char *what;
        std::function<void()> act;
        int rows;
    } cases[] = {
        {"research",
         [&] {
             researchSlots({2, 2});
         },
         3},
        {"undo", [&] { action("EditUndo")->trigger(); }, 2},
        {"a list chosen", [&] { click(label("List4")); }, 2},
        {"redo", [&] { action("EditRedo")->trigger(); }, 3},
        {"Research List", [&] { action("EditResearchList")->trigger(); }, 4},
        {"new plan", [&] { action("FileNewCleric")->trigger(); }, 0},
        {"a plan put in place",
         [&] {
             window->setPlan(planOf(Profession::Arcanist, {4, 4}));
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(steps()->plan(), window->plan());
        EXPECT_EQ(stepsTable()->rowCount(), c.rows);
    }
    EXPECT_EQ(stepsTable()->item(1, 1)->text(), "Arcane Protection");

    // Undo and Redo keys work in the steps window too.
    steps()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == steps(); }));
    QTest::keyClick(steps(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->plan().level, 1);
    EXPECT_EQ(stepsTable()->rowCount(), 1);
    QTest::keyClick(steps(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stepsTable()->rowCount(), 2);

    // Closed, it keeps following, and opens on the plan as it is.
    steps()->close();
    researchSlots({1});
    action("PlanSteps")->trigger();
    EXPECT_EQ(steps()->plan(), window->plan());
    EXPECT_EQ(stepsTable()->rowCount(), 3);
}

TEST_F(PlanMenuTest, AnEditIsOneHistoryEntryDrawnAsIfResearchedByHand)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchSlots({1, 1, 2, 4});
    click(label("List3")); // chosen after the last step: the edit's undo gives it back
    const QStringList lookBefore = look();
    const PlanState before = window->plan();
    action("PlanSteps")->trigger();
    sound.clear();

    // Level 2 goes into Ice Law instead of Fire Law.
    steps()->changeList(2, 4);
    const PlanState edited = planOf(Profession::Magician, {1, 4, 2, 4});
    EXPECT_EQ(window->plan(), edited);
    EXPECT_EQ(steps()->plan(), edited);
    EXPECT_EQ(shownBox(), 4); // the last step's list, as after researching by hand
    EXPECT_EQ(text("CurrentLevel"), "4");
    EXPECT_EQ(sound.paths().size(), 1);
    EXPECT_FALSE(action("EditRedo")->isEnabled());
    const QStringList lookEdited = look();

    // Undo takes the whole edit back, exactly; redo does it again.
    action("EditUndo")->trigger();
    EXPECT_EQ(window->plan(), before);
    EXPECT_EQ(steps()->plan(), before);
    EXPECT_EQ(difference(look(), lookBefore), "");
    EXPECT_TRUE(action("EditRedo")->isEnabled());
    action("EditRedo")->trigger();
    EXPECT_EQ(window->plan(), edited);
    EXPECT_EQ(difference(look(), lookEdited), "");

    // A step after the edit comes off by itself first, then the edit, then the steps before it.
    researchSlots({1});
    action("EditUndo")->trigger();
    EXPECT_EQ(window->plan().recorder, edited.recorder);
    action("EditUndo")->trigger();
    EXPECT_EQ(window->plan(), before);
    action("EditUndo")->trigger();
    EXPECT_EQ(window->plan().recorder, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(steps()->plan(), window->plan());
    action("EditRedo")->trigger();
    action("EditRedo")->trigger();
    EXPECT_EQ(window->plan().recorder, edited.recorder);

    // A refused edit says why and puts nothing in the history.
    std::vector<int> fireFull(12, 1);
    fireFull.push_back(2);
    window->setPlan(planOf(Profession::Magician, fireFull));
    const PlanState full = window->plan();
    dialogs.clear();
    steps()->changeList(13, 1); // Fire Law has no room for a thirteenth step
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QString::fromStdString(
                  refusalText(Profession::Magician, *changeStep(full, 13, 1).refusal)));
    EXPECT_EQ(window->plan(), full);
    action("EditUndo")->trigger(); // the plan's last research step, by the game's rule
    EXPECT_EQ(window->plan().recorder, std::vector<int>(12, 1));

    // What the edit drew is what researching its steps by hand draws.
    window->setPlan(before);
    click(label("List3"));
    steps()->changeList(2, 4);
    const QStringList lookAgain = look();
    action("FileNewMagician")->trigger();
    researchSlots({1, 4, 2, 4});
    EXPECT_EQ(difference(look(), lookAgain), "");
}

TEST_F(PlanMenuTest, CompareWithAFileOrTheClipboard)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchSlots({1, 1, 2});
    writeFile(programFile("Ann.txt"),
              planFileText(planOf(Profession::Magician, {1, 2, 2, 4}), QStringLiteral("Ann")));

    // From a file: a choice of source, then the file dialog in the plans folder.
    dialogs.queueChoice(0);
    dialogs.queuePickedFile(programFile("Ann.txt"));
    action("PlanCompare")->trigger();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const dialogs::Shown &choice = dialogs.shown()[0];
    EXPECT_EQ(choice.kind, Kind::Choice);
    EXPECT_EQ(choice.title, "Quillmark");
    EXPECT_EQ(choice.choices, (QStringList{"A Plan &File...", "The &Clipboard"}));
    const dialogs::Shown &picker = dialogs.shown()[1];
    EXPECT_EQ(picker.kind, Kind::PickFile);
    EXPECT_EQ(picker.title, "Compare With");
    EXPECT_EQ(picker.text, "Plans (*.txt)");
    EXPECT_EQ(picker.proposed, programDir());
    ASSERT_NE(steps(), nullptr);
    EXPECT_TRUE(steps()->isVisible());
    EXPECT_TRUE(steps()->comparing());
    EXPECT_TRUE(headers().contains("List (Ann.txt)"));
    EXPECT_EQ(stepsTable()->rowCount(), 4); // the longer plan's levels
    auto *stop = steps()->findChild<QPushButton *>(QStringLiteral("StopComparing"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());

    // The comparison stays while the plan changes.
    researchSlots({4, 4});
    EXPECT_TRUE(steps()->comparing());
    EXPECT_EQ(stepsTable()->rowCount(), 5);

    // A forum copy and a plan code compare as the plan they carry; a second plan is told of.
    const PlanState cy = planOf(Profession::Mentalist, {1, 2});
    const struct {
        QString text;
        QString header;
        std::vector<QString> told;
    } posted[] = {
        {forumCopy(cy, QStringLiteral("Cy"), ForumMarkup::Markdown), "List (Cy)", {}},
        {QStringLiteral("mine: ") + planCode(cy), "List (Clipboard)", {}},
        {planCode(cy) + QStringLiteral(" or ") + planCode(planOf(Profession::Cleric, {1})),
         "List (Clipboard)",
         {"The clipboard holds more than one plan; the first one, from line 1, was taken."}},
    };
    for (const auto &post : posted) {
        SCOPED_TRACE(post.text.toStdString());
        QGuiApplication::clipboard()->setText(post.text);
        dialogs.clear();
        dialogs.queueChoice(1);
        action("PlanCompare")->trigger();
        EXPECT_TRUE(headers().contains(post.header));
        std::vector<QString> told;
        for (const dialogs::Shown &shown : dialogs.shown())
            if (shown.kind == Kind::Information)
                told.push_back(shown.text);
        EXPECT_EQ(told, post.told);
    }

    // From the clipboard, named by the plan's name.
    QGuiApplication::clipboard()->setText(
        fromWindows1252(planFileText(planOf(Profession::Cleric, {5}), QStringLiteral("Bob"))));
    dialogs.clear();
    dialogs.queueChoice(1);
    action("PlanCompare")->trigger();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(headers().contains("List (Bob)"));

    // What cannot be read is said as the reader says it, and the comparison stays as it was.
    writeFile(programFile("Broken.txt"), "Ann the Magician\r\nLevel 2  -  Fire Law  -  x\r\n");
    struct Case {
        const char *what;
        std::optional<int> choice;
        std::optional<QString> file;
        QString clipboard;
        QString message; // empty: nothing is said
    } cases[] = {
        {"broken file",
         0,
         programFile("Broken.txt"),
         {},
         readPlanFile(programFile("Broken.txt")).error},
        {"missing file",
         0,
         programFile("Gone.txt"),
         {},
         readPlanFile(programFile("Gone.txt")).error},
        {"empty clipboard", 1, {}, QString(), readPlanFromClipboardText(QString()).error},
        {"text that is no plan", 1, {}, "hello", readPlanFromClipboardText("hello").error},
        {"choice cancelled", std::nullopt, {}, {}, {}},
        {"file dialog cancelled", 0, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        dialogs.queueChoice(c.choice);
        dialogs.queuePickedFile(c.file);
        QGuiApplication::clipboard()->setText(c.clipboard);
        action("PlanCompare")->trigger();
        const std::vector<QString> texts = dialogs.texts();
        ASSERT_FALSE(texts.empty());
        if (c.message.isEmpty()) {
            EXPECT_NE(dialogs.shown().back().kind, Kind::Information);
        } else {
            EXPECT_EQ(dialogs.shown().back().kind, Kind::Information);
            EXPECT_EQ(texts.back(), c.message);
        }
        EXPECT_TRUE(headers().contains("List (Bob)"));
    }
    EXPECT_TRUE(readPlanFile(programFile("Broken.txt")).error.startsWith("Broken.txt, line 2"));

    stop->click();
    EXPECT_FALSE(steps()->comparing());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(headers().contains("List (Bob)"));
}

// The steps window brought forward for a comparison draws it once it is active, in the look of
// an active window (its current cell framed): on X11 the news of the activation comes a few
// milliseconds after the request, and the table was drawn twice, inactive and then active. A
// plan that cannot be read leaves the steps window where it was, hidden or behind this one, for
// the message over this window.
TEST_F(PlanMenuTest, AComparisonIsDrawnActiveAndAFailedOneLeavesTheStepsWindowAlone)
{
    open();
    researchSlots({1, 1, 2, 4, 3});
    action("PlanSteps")->trigger();
    QTRY_VERIFY(steps()->isActiveWindow());
    struct PaintCounter : QObject {
        int active = 0;
        int inactive = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++(static_cast<QWidget *>(watched)->isActiveWindow() ? active : inactive);
            return false;
        }
    } paints;
    stepsTable()->viewport()->installEventFilter(&paints);
    for (const char *name : {"Ann", "Bob"}) {
        SCOPED_TRACE(name);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(!steps()->isActiveWindow());
        // The steps window's paint as an inactive window done.
        QTRY_VERIFY(paints.inactive > 0);
        paints.active = paints.inactive = 0;
        QGuiApplication::clipboard()->setText(fromWindows1252(
            planFileText(planOf(Profession::Magician, {2, 2, 1, 3}), QLatin1String(name))));
        dialogs.queueChoice(1);
        action("PlanCompare")->trigger();
        // (qWaitForWindowActive counts a window active when the window it belongs to is.)
        QTRY_VERIFY(steps()->isActiveWindow());
        QTRY_VERIFY(paints.active > 0);
        EXPECT_EQ(paints.inactive, 0);
        EXPECT_TRUE(headers().contains(QStringLiteral("List (%1)").arg(QLatin1String(name))));
    }

    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "steps window behind" : "steps window hidden");
        steps()->setVisible(shown);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
        dialogs.clear();
        dialogs.queueChoice(1);
        action("PlanCompare")->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.shown().back().kind, Kind::Information);
        EXPECT_EQ(steps()->isVisible(), shown);
        EXPECT_EQ(QApplication::activeWindow(), window.get());
    }
}

TEST_F(PlanMenuTest, ReachSpellsApplyIsOneHistoryEntry)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchSlots({1});
    action("PlanSteps")->trigger();
    const PlanState before = window->plan();
    const std::vector<SpellRef> wanted = {{1, 3}, {2, 2}}; // Fire Arrow 2, Stone Fist 1

    // The wanted spells ticked in Plan > Reach Spells, then the button `button` pressed.
    auto tickAndPress = [&](const char *button) {
        withModal([&] { action("PlanReach")->trigger(); },
                  [&](QWidget *modal) {
                      auto *dialog = qobject_cast<ReachDialog *>(modal);
                      ASSERT_NE(dialog, nullptr);
                      for (SpellRef s : wanted)
                          dialog->setTicked(s, true);
                      dialog->findChild<QPushButton *>(QLatin1String(button))->click();
                  });
    };

    // Closed without Apply: nothing changes.
    tickAndPress("ReachClose");
    EXPECT_EQ(window->plan(), before);

    // Applied: the steps the planner chose, as one entry.
    tickAndPress("ReachApply");
    const PlanState applied = applyReach(before, planReach(before, wanted)).plan;
    EXPECT_EQ(applied.level, 3);
    EXPECT_EQ(window->plan(), applied);
    EXPECT_EQ(steps()->plan(), applied);
    EXPECT_EQ(text("CurrentLevel"), "3");
    EXPECT_EQ(shownBox(), applied.recorder.back());
    EXPECT_EQ(listEntries("Recorder"), (QStringList{"1", QString::number(applied.recorder[1]),
                                                    QString::number(applied.recorder[2])}));

    action("EditUndo")->trigger();
    EXPECT_EQ(window->plan(), before);
    action("EditRedo")->trigger();
    EXPECT_EQ(window->plan(), applied);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Reach Spells is made once and kept while the profession stays: whatever was done in it, and
// whatever became of the plan, it opens again as a dialog made anew for the plan does.
TEST_F(PlanMenuTest, ReachSpellsOpensAgainAsIfMadeAnew)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // Opens Reach Spells on the window's plan and looks at it, then does `act` in it; closes it
    // if `act` did not.
    auto openReach = [&](const std::function<void(ReachDialog *)> &act) {
        ReachLook look;
        withModal([&] { action("PlanReach")->trigger(); },
                  [&](QWidget *modal) {
                      auto *dialog = qobject_cast<ReachDialog *>(modal);
                      ASSERT_NE(dialog, nullptr);
                      look = lookAt(dialog);
                      if (act)
                          act(dialog);
                      if (dialog->isVisible())
                          dialog->reject();
                  });
        return look;
    };
    // The same with a dialog made now: one of another profession opened first lets the kept one
    // go.
    auto madeAnew = [&] {
        const PlanState plan = window->plan();
        window->setPlan(planOf(
            plan.profession == Profession::Cleric ? Profession::Magician : Profession::Cleric, {}));
        openReach({});
        window->setPlan(plan);
        return openReach({});
    };
    auto box = [](ReachDialog *dialog, const char *name) {
        return dialog->findChild<QCheckBox *>(QLatin1String(name));
    };
    auto button = [](ReachDialog *dialog, const char *name) {
        return dialog->findChild<QPushButton *>(QLatin1String(name));
    };

    struct Case {
        const char *what;
        std::function<void(ReachDialog *)> inDialog;
        std::function<void()> after;
        bool planChanges = false;
        bool sameDialog = true;
    };
    const std::vector<Case> cases = {
        {"ticks and a level typed, moved and made larger, closed by Close",
         [&](ReachDialog *dialog) {
             dialog->setTicked({1, 4}, true);
             dialog->setGeometry(dialog->geometry().adjusted(40, 30, 90, 70));
             auto *byLevel = dialog->findChild<QSpinBox *>("ReachByLevel");
             byLevel->setFocus();
             QTest::keyClick(byLevel, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(byLevel, "5");
             ASSERT_EQ(byLevel->value(), 5);
             click(button(dialog, "ReachClose"));
         },
         {}},
        {"the keyboard in a list, the lists scrolled, Escape",
         [&](ReachDialog *dialog) {
             box(dialog, "Reach3_1")->setFocus();
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
             ASSERT_TRUE(box(dialog, "Reach3_3")->isChecked());
             QScrollBar *bar = dialog->findChild<QScrollArea *>("ReachLists")->verticalScrollBar();
             bar->setValue(bar->maximum());
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
         },
         {}},
        {"Apply: the plan gains two spells",
         [&](ReachDialog *dialog) {
             dialog->setTicked({1, 5}, true);
             dialog->setTicked({2, 2}, true);
             click(button(dialog, "ReachApply"));
             ASSERT_FALSE(dialog->isVisible());
         },
         {},
         true},
        {"Undo: the plan loses a spell", {}, [&] { action("EditUndo")->trigger(); }, true},
        {"another profession",
         [&](ReachDialog *dialog) {
             dialog->setTicked({2, 1}, true);
         },
         [&] {
             window->setPlan(planOf(Profession::Cleric, {5, 1}));
         },
         true, false},
    };
    window->setPlan(planOf(Profession::Magician, {1, 1, 3}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanState before = window->plan();
        const QPointer<ReachDialog> used = openReach(c.inDialog).dialog;
        if (c.after)
            c.after();
        EXPECT_EQ(window->plan() != before, c.planChanges);
        const ReachLook again = openReach({});
        EXPECT_EQ(again.dialog == used, c.sameDialog);
        const ReachLook fresh = madeAnew();
        EXPECT_EQ(difference(again.lines, fresh.lines), "");
        EXPECT_TRUE(again.picture == fresh.picture) << "the pictures differ";
        // Opened once more as it is: a dialog opens at the size its lists settle at.
        EXPECT_EQ(difference(openReach({}).lines, fresh.lines), "");
    }
}

TEST_F(PlanMenuTest, SavePictureWritesAPngAndCopyPicturePutsItOnTheClipboard)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchSlots({1, 2, 2});
    const QImage expected = planPicture(window->centralWidget(), window->plan());

    dialogs.queuePickedFile(programFile("Mine.png"));
    action("FileSavePicture")->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::PickFile);
    EXPECT_EQ(dialogs.shown()[0].title, "Save Picture");
    EXPECT_EQ(dialogs.shown()[0].text, "Pictures (*.png)");
    EXPECT_EQ(dialogs.shown()[0].proposed, programFile("Magician.png"));
    // The picture is made a PNG and written off the window's thread, whole or not at all. On
    // Windows the file can be there while the writer still holds it, and cannot be opened yet.
    QByteArray bytes;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile file(programFile("Mine.png"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        bytes = file.readAll();
        return true;
    }));
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QImage saved;
    ASSERT_TRUE(saved.loadFromData(bytes, "PNG"));
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));

    // The same picture on the clipboard.
    QGuiApplication::clipboard()->clear();
    action("PlanCopyPicture")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));

    // The name proposed is the plan's; a separator in it stays out of the path.
    struct Case {
        QString name, proposed;
    } cases[] = {{"Ann", "Ann.png"}, {"Al/Bo\\Cy", "Al_Bo_Cy.png"}};
    for (const Case &c : cases) {
        dialogs.clear();
        window->setPlan(window->plan(), c.name);
        action("FileSavePicture")->trigger(); // cancelled: nothing written, nothing said
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].proposed, programFile(c.proposed));
        EXPECT_FALSE(QFile::exists(programFile(c.proposed)));
    }

    // A file that cannot be written is said so, naming it.
    dialogs.clear();
    const QString nowhere = programFile("no such folder/Ann.png");
    dialogs.queuePickedFile(nowhere);
    action("FileSavePicture")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() == 2u; }));
    EXPECT_EQ(dialogs.shown()[1].kind, Kind::Information);
    EXPECT_TRUE(dialogs.shown()[1].text.startsWith("The picture could not be saved as " +
                                                   QDir::toNativeSeparators(nowhere) + " ("));
    EXPECT_FALSE(QFile::exists(nowhere));

    // A picture asked for just before the window goes is still written, whole.
    const QString last = programFile("Last.png");
    dialogs.queuePickedFile(last);
    action("FileSavePicture")->trigger();
    window.reset();
    QImage written;
    EXPECT_TRUE(written.load(last, "PNG"));
    EXPECT_EQ(written.size(), expected.size());
}

// As File > Save, Save Picture never writes through a link, to a file elsewhere or to nothing:
// the place it leads to is left as it was.
TEST_F(PlanMenuTest, SavePictureNeverWritesThroughALink)
{
    open();
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.png"));
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        QFile::remove(target);
        if (!dangling) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept\n");
        }
        const QString link =
            programFile(dangling ? QStringLiteral("Dangling.png") : QStringLiteral("Link.png"));
        const bool linked = test::makeSymbolicLink(target, link);
        if (test::kWindows && !linked)
            GTEST_SKIP() << test::kNoLinksHere;
        ASSERT_TRUE(linked);
        dialogs.clear();
        dialogs.queuePickedFile(link);
        action("FileSavePicture")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() == 2u; }));
        EXPECT_EQ(dialogs.shown()[1].text, linkRefusal(link, Written::Picture));
        EXPECT_EQ(QFileInfo::exists(target), !dangling);
        if (!dangling) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("kept\n"));
        }
        QFile::remove(link);
    }
}
