// The plan as a document: its name and unsaved mark in the title, the questions asked only when
// work would be lost, new plans that one undo takes back, the recent plans and plans dropped on
// the window.

#include "window_fixture.h"

#include "app/plan_document.h"
#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "support/plan_builders.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <functional>

using namespace quillmark;
using dialogs::Answer;
using test::planOf;

namespace {

// Both texts are compared whole with what the dialogs showed, so they must match the window's
// wording to the letter. The test of the questions also uses them to choose between File > Open
// and closing the window.
const QString kExitQuestion = QStringLiteral("Do you want to save before you exit?");
const QString kOpenQuestion = QStringLiteral("Do you want to save before you open another plan?");

// Drives the window as a player would, with the answer to each dialog queued before the action
// that shows it, because trigger() runs the whole action before it returns.
class DocumentTest : public WindowTest {
protected:
    // Read from the native window, where Qt has already put the unsaved mark in place of any [*]
    // in the widget's title. windowHandle() is null until the window has been created, so open()
    // must come first.
    QString title() const { return window->windowHandle()->title(); }
    // A plan file named `name` beside the program, holding `plan`.
    QString writePlan(const QString &name, const PlanState &plan)
    {
        const QString path = QDir(programDir()).filePath(name + QStringLiteral(".txt"));
        QFile file(path);
        const QByteArray bytes = planFileText(plan, name);
        // Comparing the count with bytes.size() catches a short write. This is EXPECT because
        // ASSERT cannot be used in a function that returns a value. The file is flushed and closed
        // when `file` goes out of scope, before the caller opens the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    void openFile(const QString &path)
    {
        dialogs.queuePickedFile(path);
        action("FileOpen")->trigger();
    }
    void save(const QString &name)
    {
        dialogs.queueText(name);
        action("FileSave")->trigger();
    }
    // Shortcuts reach the window only while it is active.
    void press(QKeySequence keys)
    {
        // A failed ASSERT leaves only this helper: the keys are not sent, and the calling test
        // goes on to its next check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
    }
};

// The cases are one session in order, not separate runs: each starts from the plan, name and
// history the one before it left, so moving or dropping a case changes what the later ones should
// show.
TEST_F(DocumentTest, TitleShowsTheNameAndTheUnsavedMark)
{
    open();
    const QString bob = writePlan(QStringLiteral("Bob"), planOf(Profession::Cleric, {1, 2}));
    struct Case {
        const char *action;
        std::function<void()> run;
        QString title;
    };
    // The mark follows the steps, not the number of actions: after the save as Ann, one research
    // gives "Ann*" and its undo gives "Ann" again. Choosing a list leaves the mark off. F2 drops
    // the name, and undoing the new plan brings the name back with the plan.
    const Case cases[] = {
        {"start", [] {}, "Quillmark 1.0"},
        {"research", [&] { research(); }, "Quillmark 1.0*"},
        {"undo to the new plan", [&] { press(Qt::CTRL | Qt::Key_Z); }, "Quillmark 1.0"},
        {"redo", [&] { press(Qt::CTRL | Qt::Key_Y); }, "Quillmark 1.0*"},
        {"save as Ann", [&] { save(QStringLiteral("Ann")); }, "Ann - Quillmark 1.0"},
        {"research", [&] { research(); }, "Ann* - Quillmark 1.0"},
        {"undo to the saved steps", [&] { press(Qt::CTRL | Qt::Key_Z); }, "Ann - Quillmark 1.0"},
        {"a list chosen", [&] { click(label(QStringLiteral("List3"))); }, "Ann - Quillmark 1.0"},
        {"F2", [&] { press(Qt::Key_F2); }, "Quillmark 1.0"},
        {"undo the new plan", [&] { press(Qt::CTRL | Qt::Key_Z); }, "Ann - Quillmark 1.0"},
        {"open Bob", [&] { openFile(bob); }, "Bob - Quillmark 1.0"},
        {"research", [&] { research(); }, "Bob* - Quillmark 1.0"},
        {"paste Cid",
         [&] {
             // planFileText gives Windows-1252 bytes while the clipboard holds text, hence the
             // conversion. The pasted plan brings its name along but counts as unsaved, so the
             // title becomes "Cid*".
             QGuiApplication::clipboard()->setText(fromWindows1252(
                 planFileText(planOf(Profession::Arcanist, {3}), QStringLiteral("Cid"))));
             action("EditPastePlan")->trigger();
         },
         "Cid* - Quillmark 1.0"},
        {"save as Dee", [&] { save(QStringLiteral("Dee")); }, "Dee - Quillmark 1.0"},
    };
    for (const Case &c : cases) {
        c.run();
        EXPECT_EQ(title(), c.title) << c.action;
        // The modified flag is checked against the star in the expected title, so the two cannot
        // drift apart: "Ann* - Quillmark 1.0" needs true, "Ann - Quillmark 1.0" needs false.
        EXPECT_EQ(window->isWindowModified(), c.title.contains('*')) << c.action;
    }
    // Only "Dee" was typed in the last case, so the .txt ending was added by the save.
    EXPECT_EQ(QFileInfo(window->windowFilePath()).fileName(), "Dee.txt");
}

// Runs each case twice, once for opening another plan and once for closing the window, and
// compares the complete list of questions. A question too many fails just as a missing one does.
TEST_F(DocumentTest, QuestionsComeOnlyWhenUnsavedWorkWouldBeLost)
{
    const PlanState nine = planOf(Profession::Magician, {1, 1, 1, 2, 2, 2, 4, 4, 4});
    // A case's make() runs once for each question, so the counter names the first save Cy1 and the
    // second Cy2, and neither run saves over the other's file.
    int saves = 0;
    struct Case {
        const char *plan;
        std::function<void()> make;
        bool asks;
    };
    const Case cases[] = {
        {"opened at level 9", [&] { openFile(writePlan(QStringLiteral("Ann"), nine)); }, false},
        {"opened at level 9, one step more",
         [&] {
             openFile(writePlan(QStringLiteral("Ann"), nine));
             research();
         },
         true},
        {"by hand at level 9",
         [&] {
             researchSlots({1, 1, 1, 2, 2, 2, 4, 4, 4});
         },
         true},
        {"by hand at level 9, saved",
         [&] {
             researchSlots({1, 1, 1, 2, 2, 2, 4, 4, 4});
             save(QStringLiteral("Cy%1").arg(++saves));
         },
         false},
        {"pasted at level 9",
         [&] {
             QGuiApplication::clipboard()->setText(
                 fromWindows1252(planFileText(nine, QStringLiteral("Bo"))));
             action("EditPastePlan")->trigger();
         },
         true},
    };
    for (const Case &c : cases) {
        for (const QString &question : {kOpenQuestion, kExitQuestion}) {
            // A new window for each run, since the one before may have been closed or still hold
            // the last case's plan.
            open();
            c.make();
            // Cleared only after make(), whose own file and name dialogs would otherwise be
            // counted among the questions.
            dialogs.clear(); // the question, if any, is answered Cancel
            if (question == kOpenQuestion)
                action("FileOpen")->trigger();
            else
                window->close();
            const std::vector<QString> asked =
                c.asks ? std::vector<QString>{question} : std::vector<QString>{};
            std::vector<QString> shown = dialogs.texts();
            // When nothing is asked, File > Open goes straight on to its file dialog, which is
            // recorded under its filter text. Removing that leaves the questions alone to compare;
            // where it was not shown, nothing is removed.
            std::erase(shown, QStringLiteral("Plans (*.txt)")); // the file dialog
            EXPECT_EQ(shown, asked) << c.plan;
            // Cancel keeps the window open; with nothing to ask it closes at once.
            if (question == kExitQuestion) {
                EXPECT_EQ(window->isVisible(), c.asks) << c.plan;
            }
        }
    }
}

TEST_F(DocumentTest, OneUndoBringsBackThePlanANewPlanTookThePlaceOf)
{
    open();
    researchSlots({1, 1, 2, 4, 4, 4, 3, 3, 1, 2});
    const PlanState before = window->plan();
    // The look of the window is kept beside the plan, so the undo must restore what is displayed
    // as well as the data.
    const QStringList shown = look();

    // No question even above level 7 with unsaved work: nothing is lost.
    press(Qt::Key_F2);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(window->plan().profession, Profession::Cleric);
    EXPECT_EQ(window->plan().level, 0);

    // Forgets the sounds of the research and of F2, so that the count below is the undo's alone:
    // one sound for the whole plan brought back.
    sound.clear();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(window->plan(), before);
    EXPECT_EQ(difference(look(), shown), "");
    EXPECT_EQ(sound.paths().size(), 1u);

    // Its redo: the new plan again; the plan before it still steps back by the game's rule.
    press(Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(window->plan(), planOf(Profession::Cleric, std::span<const int>{}));
    EXPECT_FALSE(action("EditRedo")->isEnabled());
    press(Qt::CTRL | Qt::Key_Z);
    // The first undo takes back the new plan and returns the ten researched steps; this second one
    // takes back the tenth step, which leaves level 9.
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(window->plan().level, 9);
    EXPECT_EQ(window->plan().profession, Profession::Magician);
}

TEST_F(DocumentTest, RecentPlansKeepTheLastEightOpenedOrSavedAndDropWhatIsGone)
{
    open();
    auto recent = [&] {
        QStringList out;
        // Takes the second word of each entry, the file name after its leading label. This works
        // only because the names used here hold no spaces.
        for (QAction *a : get<QMenu>(QStringLiteral("FileRecent"))->actions())
            out << a->text().section(' ', 1, 1);
        return out;
    };
    EXPECT_FALSE(action("FileRecent")->isEnabled());
    QStringList opened;
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        openFile(writePlan(name, planOf(Profession::Cleric, {1})));
        opened.prepend(name + QStringLiteral(".txt"));
    }
    save(QStringLiteral("Saved"));
    opened.prepend(QStringLiteral("Saved.txt"));
    // Nine plans opened and one saved make ten names; the newest eight stay, from Saved, P9 and P8
    // down to P3.
    opened = opened.mid(0, 8);
    EXPECT_EQ(recent(), opened);
    // Opening one again moves it to the top; the next start finds the same list.
    action("FileRecent3")->trigger();
    EXPECT_EQ(title(), "P8 - Quillmark 1.0");
    // The third entry, index 2, was P8. With it on top the list begins P8, Saved, P9, so the third
    // entry is now P9, the file removed below.
    opened.move(2, 0);
    open();
    EXPECT_EQ(recent(), opened);

    ASSERT_TRUE(QFile::remove(QDir(programDir()).filePath(QStringLiteral("P9.txt"))));
    dialogs.clear();
    action("FileRecent3")->trigger();
    // ASSERT, because the next lines index the first text and there would be none to read if no
    // message came.
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("The plan file "))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("P9.txt is no longer there"));
    opened.removeAt(2);
    EXPECT_EQ(recent(), opened);
    EXPECT_EQ(title(), "Quillmark 1.0") << "the plan stays";
}

TEST_F(DocumentTest, ADroppedPlanOpensAsFileOpenWould)
{
    const PlanState nine = planOf(Profession::Magician, {1, 1, 1, 2, 2, 2, 4, 4, 4});
    const QString ann = writePlan(QStringLiteral("Ann"), planOf(Profession::Cleric, {1, 2}));
    const QString bob = fromWindows1252(planFileText(nine, QStringLiteral("Bob")));
    struct Case {
        const char *dropped;
        std::function<void(QMimeData &)> fill;
        bool unsavedWork; // a plan at level 9 with unsaved changes is on show
        std::vector<QString> boxes;
        QString title;
    };
    const QString noPlan = QStringLiteral("Meet at the north gate.");
    // Dropped text, like pasted text, opens under its own name but unsaved, hence "Bob*". The last
    // case has unsaved work too, yet expects just the reader's error: text that cannot be read as
    // a plan brings no question about saving.
    const Case cases[] = {
        {"a plan file",
         [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(ann)}); },
         false,
         {},
         "Ann - Quillmark 1.0"},
        {"a plan text", [&](QMimeData &m) { m.setText(bob); }, false, {}, "Bob* - Quillmark 1.0"},
        {"a plan file over unsaved work",
         [&](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(ann)}); },
         true,
         {kOpenQuestion},
         "Quillmark 1.0*"},
        {"a text that is no plan",
         [&](QMimeData &m) { m.setText(noPlan); },
         true,
         {readPlanText(noPlan.toUtf8(), QStringLiteral("The dropped text")).error},
         "Quillmark 1.0*"},
    };
    for (const Case &c : cases) {
        open();
        if (c.unsavedWork)
            window->setPlan(nine);
        dialogs.clear(); // a question is answered Cancel
        QMimeData data;
        c.fill(data);
        const QPoint at(100, 100);
        // The window must accept the drag before the drop is sent, as in a real drag. sendEvent
        // returns once the event is handled, so boxes and title can be checked straight away.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted()) << c.dropped;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        EXPECT_EQ(dialogs.texts(), c.boxes) << c.dropped;
        EXPECT_EQ(title(), c.title) << c.dropped;
    }
    // The case above takes its expected message from readPlanText itself, so this checks
    // separately that the message names the dropped text.
    EXPECT_TRUE(readPlanText(noPlan.toUtf8(), QStringLiteral("The dropped text"))
                    .error.startsWith("The dropped text"));
}

// Follows the recovery record on disk from one window to the next. recordPath() is built from
// dataFolder, which SetUp sets before a test opens its first window.
class RecoveryTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        dataFolder = programRoot.filePath(QStringLiteral("data"));
    }
    QString recordPath() const { return dataFolder + QStringLiteral("/recovery.json"); }
    // The plan kept for a start after a crash, read as a new program would; nullopt for none.
    std::optional<PlanState> kept() const
    {
        QFile file(recordPath());
        PlanDocument document;
        // A missing file and a record that restore() refuses both give nullopt, so a caller can
        // poll this until the wanted plan appears. The separate PlanDocument leaves the window's
        // own plan untouched.
        if (!file.open(QIODevice::ReadOnly) || !document.restore(file.readAll()))
            return std::nullopt;
        return document.plan();
    }
    // The program ends without closing its window, as a crash or a kill ends it.
    void crash() { window.reset(); }
};

TEST_F(RecoveryTest, AStartAfterACrashOffersThePlanWithItsHistoryOnce)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        const QString name = answer == Answer::Yes ? QStringLiteral("Ann") : QStringLiteral("Bob");
        open();
        researchSlots({1, 1, 2, 4});
        save(name);
        // Four saved steps and two more make level 6, and the undo brings it to 5. The plan left
        // behind thus has a name, unsaved work and a step to redo, all of which the recovery must
        // bring back.
        researchSlots({3, 1});
        action("EditUndo")->trigger();
        const PlanState left = window->plan();
        // The record may reach the disk some time after the change. Crashing before it holds this
        // very plan would leave an older one, or none, to offer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return kept() == left; }, 10'000));
        crash();

        open();
        dialogs.clear();
        dialogs.queueAnswer(answer);
        window->offerRecovery();
        EXPECT_EQ(dialogs.texts(), std::vector<QString>{"Quillmark did not close normally. Bring "
                                                        "back the plan " +
                                                        name + " at level 5?"});
        EXPECT_EQ(dialogs.shown().at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        if (answer == Answer::Yes) {
            // The plan with its name, its unsaved mark and its undo and redo.
            EXPECT_EQ(window->plan(), left);
            EXPECT_EQ(text("CurrentLevel"), "5");
            EXPECT_EQ(title(), name + "* - Quillmark 1.0");
            action("EditRedo")->trigger();
            EXPECT_EQ(window->plan().recorder, (std::vector<int>{1, 1, 2, 4, 3, 1}));
            // The redo above restored the sixth step. Two undos take away steps six and five,
            // which leaves the four saved steps, so the unsaved mark must go.
            action("EditUndo")->trigger();
            action("EditUndo")->trigger();
            EXPECT_EQ(title(), name + " - Quillmark 1.0");
        } else {
            EXPECT_EQ(window->plan(), planOf(Profession::Magician, std::span<const int>{}));
            EXPECT_EQ(title(), "Quillmark 1.0");
            EXPECT_FALSE(QFile::exists(recordPath()));
        }
        // Offered once: a program closed normally leaves nothing to offer.
        window->close();
        EXPECT_FALSE(QFile::exists(recordPath()));
        open();
        dialogs.clear();
        window->offerRecovery();
        EXPECT_TRUE(dialogs.shown().empty());
        window->close();
    }
}

// Each record must be passed over without a question and its file removed, so that it is not met
// again at the next start.
TEST_F(RecoveryTest, WhatIsNoRecordIsNotOffered)
{
    const QByteArray records[] = {
        "",
        "not json",
        "{}",
        R"({"plan": {"profession": "Magician", "steps": [1, 9], "selected": 1}})",
        R"({"plan": {"profession": "Bard", "steps": [], "selected": 1}})",
        R"({"plan": {"profession": "Cleric", "steps": [1], "selected": 6}})",
        // An untouched new plan: nothing to bring back.
        R"({"plan": {"profession": "Cleric", "steps": [], "selected": 1},
            "saved": {"profession": "Cleric", "steps": [], "selected": 1}})",
        R"({"plan": {"profession": "Cleric", "steps": [1], "selected": 1},
            "undone": [{"plan": {"profession": "Cleric", "steps": [], "selected": 1}}]})",
    };
    for (const QByteArray &record : records) {
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        QFile file(recordPath());
        // Opening for writing empties the file, so nothing of an earlier record remains. It is
        // closed before open() so that the bytes are on disk when the window looks for them.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
        file.close();
        open();
        dialogs.clear();
        window->offerRecovery();
        EXPECT_TRUE(dialogs.shown().empty()) << record.toStdString();
        EXPECT_FALSE(QFile::exists(recordPath())) << record.toStdString();
        // Magician is what a new window starts with. The last three records hold a Cleric, so
        // restoring one of them would show here.
        EXPECT_EQ(window->plan().profession, Profession::Magician);
    }
}

} // namespace
