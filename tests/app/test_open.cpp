// File, Open, Edit, Paste Plan and the plan file named on the command line.

#include "window_fixture.h"

#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "plan/replay.h"
#include "support/forum_posts.h"
#include "support/plan_builders.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <map>
#include <random>

using namespace quillmark;
using dialogs::Answer;
using dialogs::Shown;
using test::planOf;
using test::randomPlan;

namespace {

// Both File, Open and Edit, Paste Plan are expected to ask with exactly this text, so a change of
// wording has to be made here as well.
const QString kQuestion = QStringLiteral("Do you want to save before you open another plan?");

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// Replaces what the file held, and writes the bytes as given: the file is not opened in text mode,
// so CR LF stays CR LF. An ASSERT that fails here returns from this helper only; the calling test
// is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell a failed read from a good one checks for bytes.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char *newPlanItem(Profession p)
{
    // Magician is reached through the default branch, as is any profession added without a case of
    // its own.
    switch (p) {
    case Profession::Cleric:
        return "FileNewCleric";
    case Profession::Mentalist:
        return "FileNewMentalist";
    case Profession::Arcanist:
        return "FileNewArcanist";
    default:
        return "FileNewMagician";
    }
}

} // namespace

// Drives the window through its menu items with prepared dialog answers. An answer has to be
// queued before the item is triggered, because the dialog is asked for while trigger() runs, and
// the tests read what was shown as soon as it returns.
class OpenTest : public WindowTest {
protected:
    // Names a place in the folder where the file dialog is expected to start. The file need not
    // exist, which the tests for missing files rely on.
    QString planPath(const QString &fileName) const
    {
        return QDir(programDir()).filePath(fileName);
    }
    // Opens `path` through File, Open, answering the file dialog with it.
    void openFile(const QString &path)
    {
        dialogs.queuePickedFile(path);
        action("FileOpen")->trigger();
    }
    // Overwrites the clipboard first. Tests that paste what a copy item has just put there trigger
    // EditPastePlan themselves instead.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        action("EditPastePlan")->trigger();
    }
    // A new plan of `p`, then research by hand into the lists `steps` names.
    void researchByHand(Profession p, const std::vector<int> &steps)
    {
        // Starting from a new plan makes the level afterwards the number of steps: {1, 1, 4} ends
        // at level 3, and an empty list leaves level 0.
        action(QLatin1StringView(newPlanItem(p)))->trigger();
        researchSlots(steps);
    }
    // Saves through File, Save under `name`, answering an overwrite question with Yes; returns
    // the bytes written.
    QByteArray save(const QString &name)
    {
        // Forgets earlier boxes, so that the last one shown below belongs to this save. The Yes is
        // queued whether or not the file exists already.
        dialogs.clear();
        dialogs.queueText(name);
        dialogs.queueAnswer(Answer::Yes);
        action("FileSave")->trigger();
        // The last box is taken because an overwrite question may come before it. "Saved as " is 9
        // characters, so mid(9) leaves the path. With no box at all the text is empty, the check
        // fails without ending the test, and the result is an empty array.
        const QString saved = dialogs.shown().empty() ? QString() : dialogs.shown().back().text;
        EXPECT_TRUE(saved.startsWith("Saved as ")) << saved.toStdString();
        return readFile(QDir::fromNativeSeparators(saved.mid(9)));
    }
    // Keeps the order in which the boxes came. It lets a test compare messages alone when the file
    // dialog is on record in one case and not in another.
    std::vector<QString> shownOfKind(Shown::Kind kind) const
    {
        std::vector<QString> out;
        for (const Shown &s : dialogs.shown())
            if (s.kind == kind)
                out.push_back(s.text);
        return out;
    }
    bool redoEnabled() const { return action("EditRedo")->isEnabled(); }
    // Cancels the name box, so nothing is written and the plan keeps its name. It also clears the
    // record of boxes, so checks on dialogs.shown() have to come before a call to it.
    QString proposedOnSave()
    {
        dialogs.clear();
        dialogs.queueText(std::nullopt);
        action("FileSave")->trigger();
        return dialogs.shown().empty() ? QStringLiteral("(no name box)")
                                       : dialogs.shown().front().proposed;
    }
};

TEST_F(OpenTest, MenusHoldOpenAfterNewAndPastePlanAfterCopyPlan)
{
    open();
    auto names = [&](const char *menu) {
        QStringList out;
        for (QAction *a : get<QMenu>(QLatin1String(menu))->actions())
            out << a->objectName();
        return out;
    };
    // The whole list is compared, order and separators included, so adding or moving a menu item
    // means changing this list too.
    EXPECT_EQ(names("File"), (QStringList{"FileNew", "FileOpen", "FileRecent", "FileSave",
                                          "FilePrint", "FileSavePicture", "FileSep1", "FileExit"}));
    EXPECT_EQ(names("Edit"),
              (QStringList{"EditUndo", "EditRedo", "EditResearchList", "EditSep1", "EditCopyPlan",
                           "EditCopyPlanCode", "EditCopyForum", "EditPastePlan"}));
    EXPECT_EQ(action("FileOpen")->text(), "&Open...");
    EXPECT_EQ(action("FileOpen")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(action("EditPastePlan")->text(), "&Paste Plan");
    EXPECT_EQ(action("EditPastePlan")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Ctrl+V belongs to this item even while it is disabled, which is why Paste Plan is expected
    // on Ctrl+Shift+V.
    EXPECT_EQ(action("Fileview")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_FALSE(action("Fileview")->isEnabled());

    // No two items of File or of Edit share an access key. (The Information and Help menus have
    // held pairs since the first version: "&Stats" and "Info on &Spell".)
    for (const char *menu : {"File", "Edit"}) {
        // Starts empty for each menu: the same letter may serve in File and in Edit, just not
        // twice within one of them.
        std::map<QChar, QString> taken;
        for (QAction *a : get<QMenu>(QLatin1String(menu))->actions()) {
            // The access key is the letter after the ampersand: "Copy Plan Co&de" has it at index
            // 12 and gives d, while "&Copy Plan" gives c. Items without an ampersand, separators
            // among them, are skipped, and so is one that ends in it, where there is no letter to
            // read.
            const qsizetype amp = a->text().indexOf(u'&');
            if (amp < 0 || amp + 1 >= a->text().size())
                continue;
            const QChar key = a->text().at(amp + 1).toLower();
            // The text after << is evaluated only when the check fails, so taken[key] adds no
            // blank entry for a free key.
            EXPECT_FALSE(taken.count(key))
                << menu << ": " << a->text().toStdString() << " and " << taken[key].toStdString();
            taken[key] = a->text();
        }
    }
}

TEST_F(OpenTest, OpenShowsThePlanAsResearchingItsStepsByHandDoes)
{
    struct Case {
        const char *what;
        Profession profession;
        // List numbers counted from 1, one for each level. The empty list is the edge case: the
        // undo and redo loops below do not run for it.
        std::vector<int> steps;
    } cases[] = {
        {"Magician, two lists", Profession::Magician, {1, 1, 4}},
        {"Magician, Elemental Shields", Profession::Magician, {3, 3, 3, 3, 1}},
        {"Cleric, the fifth list last", Profession::Cleric, {2, 1, 5, 5}},
        {"Mentalist at level 0", Profession::Mentalist, {}},
        {"Arcanist, Protection", Profession::Arcanist, {4, 2, 4, 4, 4}},
    };
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        researchByHand(c.profession, c.steps);
        // The look is taken before anything is opened and is the measure for both the opened plan
        // and the plan after all its steps were redone.
        const QStringList byHand = look();
        const PlanState plan = window->plan();
        const QString path = planPath(QStringLiteral("Ann.txt"));
        writeFile(path, planFileText(plan, QStringLiteral("Ann")));

        // From a plan of another profession, with a step to redo.
        researchByHand(c.profession == Profession::Cleric ? Profession::Mentalist
                                                          : Profession::Cleric,
                       {2, 1});
        // Leaves a step that could be redone, so that the check for a disabled Redo after opening
        // shows that opening forgot it.
        action("EditUndo")->trigger();
        dialogs.clear();
        // Drops the clicks made by the research above; opening a plan is expected to be silent.
        sound.clear();
        openFile(path);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const Shown &box = dialogs.shown()[0];
        EXPECT_EQ(box.kind, Shown::PickFile);
        EXPECT_EQ(box.proposed, programDir());
        EXPECT_EQ(box.text, "Plans (*.txt)");
        EXPECT_EQ(window->plan(), plan);
        EXPECT_EQ(difference(look(), byHand), "");
        EXPECT_FALSE(redoEnabled());
        EXPECT_TRUE(sound.paths().isEmpty());

        // Undo takes the steps back to level 0, redo brings them all back.
        for (int level = plan.level - 1; level >= 0; --level) {
            // For the steps {1, 1, 4} the first undo goes to level 2 and took back recorder[2],
            // which is list 4. The recorder counts from 0, so the step that led to level + 1 is at
            // index level.
            action("EditUndo")->trigger();
            // Undo leaves the list of the step it took back selected.
            PlanState expected = planAtLevel(plan, level);
            selectList(expected, plan.recorder[std::size_t(level)]);
            EXPECT_EQ(window->plan(), expected) << level;
        }
        for (int level = 1; level <= plan.level; ++level) {
            // No selection has to be corrected here as after undo: redo leaves the list of the
            // step it made selected, as planAtLevel does.
            action("EditRedo")->trigger();
            EXPECT_EQ(window->plan(), planAtLevel(plan, level)) << level;
        }
        EXPECT_EQ(difference(look(), byHand), "");
        EXPECT_FALSE(redoEnabled());
    }
}

TEST_F(OpenTest, OpenOverAPlanAboveLevelSevenAsksToSaveFirst)
{
    const QString other = planPath(QStringLiteral("Other.txt"));
    // A level 1 Cleric cannot be mistaken for the level 7 or 8 plan in the window, so profession
    // and level are enough to tell whether the file was opened.
    writeFile(other, "Bea the Cleric\r\nLevel 1  -  Lifegiving  -  Call Dead\r\n\r\n");
    struct Case {
        const char *what;
        int level;
        std::vector<Answer> answers;
        // Queued only when the first answer is Yes. An empty optional then stands for cancelling
        // the name box, which does not stop the opening, unlike a save that fails.
        std::optional<QString> name; // for the name box after Yes
        bool asked;
        bool opens;
        const char *savedFile; // written with the old plan, or nullptr
    } cases[] = {
        {"level 7: no question", 7, {}, {}, false, true, nullptr},
        {"Cancel", 8, {Answer::Cancel}, {}, true, false, nullptr},
        {"No", 8, {Answer::No}, {}, true, true, nullptr},
        {"Yes and a name", 8, {Answer::Yes}, QStringLiteral("Kept"), true, true, "Kept.txt"},
        {"Yes, name box cancelled", 8, {Answer::Yes}, std::nullopt, true, true, nullptr},
        {"Yes, the save fails", 8, {Answer::Yes}, QStringLiteral("../x"), true, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back the starting plan, so that the steps below end at exactly c.level and
        // nothing from the case before is left.
        open();
        for (int i = 0; i < c.level; ++i)
            action("EditResearchList")->trigger();
        const PlanState before = window->plan();
        const QStringList looked = look();
        dialogs.clear();
        for (Answer a : c.answers)
            dialogs.queueAnswer(a);
        // The test of c.asked has to come first: the case without a question has no answers, and
        // front() on an empty vector is undefined.
        if (c.asked && c.answers.front() == Answer::Yes)
            dialogs.queueText(c.name);
        // Queued even where the opening should be stopped. Were the window to go on by mistake, it
        // would get a file and the checks on the plan would notice.
        dialogs.queuePickedFile(other);
        action("FileOpen")->trigger();

        ASSERT_FALSE(dialogs.shown().empty());
        if (c.asked) {
            EXPECT_EQ(dialogs.shown()[0].text, kQuestion);
            EXPECT_EQ(dialogs.shown()[0].icon, QMessageBox::Question);
            EXPECT_EQ(dialogs.shown()[0].buttons,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        } else {
            EXPECT_EQ(dialogs.shown()[0].kind, Shown::PickFile);
        }
        // The file dialog is the last box exactly when the opening goes ahead. After Cancel the
        // question is last, and after a failed save some other box than the file dialog.
        EXPECT_EQ(dialogs.shown().back().kind == Shown::PickFile, c.opens);
        if (c.opens) {
            EXPECT_EQ(window->plan().profession, Profession::Cleric);
            EXPECT_EQ(window->plan().level, 1);
        } else {
            EXPECT_EQ(window->plan(), before);
            EXPECT_EQ(difference(look(), looked), "");
        }
        if (c.savedFile) {
            const QString saved = planPath(QLatin1String(c.savedFile));
            // The bytes are those of the old plan, which shows that the save came before the plan
            // was replaced. Only the case with a name has a savedFile, so *c.name holds a value
            // here.
            EXPECT_EQ(readFile(saved), planFileText(before, *c.name));
            QFile::remove(saved);
        }
    }

    // Cancelling the file dialog keeps everything, the answer to the question included.
    open();
    researchSlots({1, 2});
    // Level 1 is too low for the question, so the file dialog is the one box expected, and the
    // undone step shows whether cancelling keeps Redo.
    action("EditUndo")->trigger();
    const QStringList looked = look();
    dialogs.clear();
    dialogs.queuePickedFile(std::nullopt);
    action("FileOpen")->trigger();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(difference(look(), looked), "");
    EXPECT_TRUE(redoEnabled());
}

TEST_F(OpenTest, AFileThatFailsACheckChangesNothingAndSaysWhy)
{
    const QByteArray fireLaw = "Ann the Magician\r\n"
                               "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                               "Level 2  -  Fire Law  -  Fire Arrow 2\r\n";
    struct Case {
        const char *file;
        QByteArray bytes;    // empty: `file` is made a folder, or left missing
        const char *message; // exactly, or nullptr where only the reader's message is checked
    } cases[] = {
        {"Ann.txt", fireLaw + "Level 3  -  Fire Law  -  Fire Ball 2\r\n\r\n",
         "Ann.txt, line 4: \"Fire Law\" gains Fire Bolt 1 at this step, not Fire Ball 2."},
        {"Bard.txt", "Ann the Bard\r\n\r\n", nullptr},
        {"Gap.txt", fireLaw + "Level 4  -  Fire Law  -  Fire Bolt 1\r\n", nullptr},
        {"Mind.txt", fireLaw + "Level 3  -  Mind Attack  -  Jolts\r\n", nullptr},
        {"Big.txt", QByteArray(kMaxPlanBytes + 1, ' '), nullptr},
        {"Folder.txt", {}, nullptr},
        {"Gone.txt", {}, nullptr},
    };
    open();
    // Made once before the loop. Its case has no bytes, as has Gone.txt, which is not created at
    // all.
    QDir(programDir()).mkdir(QStringLiteral("Folder.txt"));
    researchSlots({1, 2, 2});
    dialogs.queueText(QStringLiteral("Mine"));
    action("FileSave")->trigger();
    // Now there is something of each kind to lose: a level 2 plan, the name it was saved under and
    // a step to redo.
    action("EditUndo")->trigger();
    const PlanState plan = window->plan();
    const QStringList looked = look();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = planPath(QLatin1String(c.file));
        // Writing without this check would create Gone.txt, and for Folder.txt would try to open a
        // folder as a file.
        if (!c.bytes.isEmpty())
            writeFile(path, c.bytes);
        dialogs.clear();
        openFile(path);
        ASSERT_EQ(dialogs.shown().size(), 2u);
        const Shown &box = dialogs.shown()[1];
        EXPECT_EQ(box.kind, Shown::Information);
        EXPECT_EQ(box.title, "Quillmark");
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        // The window has to pass on the reader's message unchanged. Since both sides come from the
        // reader, this alone would not notice a change of wording; the exact text is checked for
        // the first case.
        EXPECT_EQ(box.text, readPlanFile(path).error);
        EXPECT_TRUE(box.text.startsWith(QLatin1String(c.file))) << box.text.toStdString();
        if (c.message) {
            EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(window->plan(), plan);
        EXPECT_EQ(difference(look(), looked), "");
        EXPECT_TRUE(redoEnabled());
    }
    // The plan keeps its name too.
    EXPECT_EQ(proposedOnSave(), "Magician");
    // Copy takes the name from the last save, Mine, although the name box above still proposes the
    // profession's for a plan that was started in the window.
    action("EditCopyPlan")->trigger();
    EXPECT_TRUE(clipboardText().startsWith("Mine the Magician\r\n"));
}

TEST_F(OpenTest, SaveAndCopyUseTheOpenedPlansName)
{
    open();
    const QString path = planPath(QStringLiteral("Bold.txt"));
    writeFile(path, "Ann the Bold the Mentalist\r\nLevel 1  -  Movement  -  Leaping 2\r\n\r\n");
    openFile(path);
    ASSERT_EQ(window->plan().profession, Profession::Mentalist);
    // The line holds " the " twice and is split at the last one: "Ann the Bold" is the name and
    // Mentalist the profession.
    EXPECT_EQ(proposedOnSave(), "Ann the Bold");
    action("EditCopyPlan")->trigger();
    EXPECT_EQ(clipboardText(),
              "Ann the Bold the Mentalist\r\nLevel 1  -  Movement  -  Leaping 2\r\n"
              "\r\n");
    // Saved under another name, the plan goes on with that one.
    save(QStringLiteral("Cara"));
    // Saving changes the proposal for a plan that was opened from a file, but not for one begun
    // with New, as the end of this test shows with Dan.
    EXPECT_EQ(proposedOnSave(), "Cara");

    // A name line without a name proposes the profession's; a new plan does too, even after a
    // save.
    writeFile(path, " the Mentalist\r\n");
    openFile(path);
    ASSERT_EQ(window->plan().level, 0);
    EXPECT_EQ(proposedOnSave(), "Mentalis");
    action("FileNewArcanist")->trigger();
    EXPECT_EQ(proposedOnSave(), "Arcanist");
    save(QStringLiteral("Dan"));
    EXPECT_EQ(proposedOnSave(), "Arcanist");
}

TEST_F(OpenTest, TheFileDialogTakesATypedPath)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Lies outside the plans folder, so a full path has to be typed, and the second opening shows
    // that the dialog goes back to the plans folder after a file was taken from elsewhere.
    QTemporaryDir elsewhere;
    // From here the real file dialog appears, so no picked file is queued and the timer below has
    // to answer it.
    dialogs.showFileDialogs(true);

    // Each time: the plans folder, the plans filter, an empty name to type into; the window
    // shows the dialog it made the first time again, in the same window of the platform (closing
    // the dialog would destroy that window, and the next opening make a new one).
    QFileDialog *first = nullptr;
    WId firstWindow = 0;
    const struct {
        const char *file;
        Profession profession;
        const char *text;
    } cases[] = {
        {"plan from a friend.txt", Profession::Cleric,
         "Bea the Cleric\r\nLevel 1  -  Lifegiving  -  Call Dead\r\n\r\n"},
        {"another.txt", Profession::Magician,
         "Cy the Magician\r\nLevel 1  -  Fire Law  -  "
         "Fire Arrow 1\r\n\r\n"},
    };
    for (const auto &c : cases) {
        const QString path = elsewhere.filePath(QLatin1String(c.file));
        writeFile(path, c.text);
        // Filled in while the dialog is open and checked after trigger() has returned, when the
        // dialog is closed again.
        QString folder, typedBefore;
        QStringList filters;
        bool native = true;
        QFileDialog *shown = nullptr;
        WId shownWindow = 0;
        int tries = 0;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Gives up after 500 ticks of 10 ms, about 5 seconds, without a dialog; shown then
            // stays null and the ASSERT below reports it.
            if (++tries > 500 && !dialog) {
                answer.stop();
                return;
            }
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before typing, so that the dialog is answered once even if events are
            // handled meanwhile.
            answer.stop();
            shown = dialog;
            shownWindow = dialog->winId();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            // Qt's own dialog has this field; a dialog of the platform would have none. Rejecting
            // when it is missing lets trigger() return instead of waiting on.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            typedBefore = name->text();
            if (!typedBefore.isEmpty()) { // typing would add to it: a fault in itself
                dialog->reject();
                return;
            }
            // Typing into the field tidies the list's selection only while the field has the
            // focus, as it has for a player.
            QApplication::setActiveWindow(dialog);
            name->setFocus();
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) // the typed path was not taken
                dialog->reject();
        });
        // The timer has to run before the item is triggered, because trigger() does not return
        // until the dialog is closed.
        answer.start();
        action("FileOpen")->trigger();
        ASSERT_NE(shown, nullptr) << "no file dialog for " << c.file;
        // The first round compares the dialog with itself; the second one is what shows that
        // dialog and platform window are used again.
        if (!first) {
            first = shown;
            firstWindow = shownWindow;
        }
        EXPECT_EQ(shown, first);
        EXPECT_EQ(shownWindow, firstWindow);
        EXPECT_EQ(folder, QDir(programDir()).absolutePath());
        EXPECT_EQ(filters, QStringList{"Plans (*.txt)"});
        EXPECT_EQ(typedBefore, "");
        EXPECT_FALSE(native);
        EXPECT_EQ(window->plan().profession, c.profession) << c.file;
        EXPECT_EQ(window->plan().level, 1);
    }
}

TEST_F(OpenTest, TheCommandLineFileTakesTheStartingPlansPlace)
{
    // The start of a window without a file, to compare with.
    open();
    // Look and plan of an untouched window, which a file that cannot be read has to leave as they
    // are.
    const QStringList started = look();
    const PlanState magician = window->plan();

    const QString good = planPath(QStringLiteral("Ann.txt"));
    researchByHand(Profession::Arcanist, {4, 4, 1});
    const QStringList byHand = look();
    const PlanState arcanist = window->plan();
    writeFile(good, planFileText(arcanist, QStringLiteral("Ann")));

    struct Case {
        const char *what;
        QString path;
        bool opens;
    } cases[] = {
        {"a good file", good, true},
        {"a missing file", planPath(QStringLiteral("Nobody.txt")), false},
        {"no plan", planPath(QStringLiteral("Bad.txt")), false},
    };
    writeFile(planPath(QStringLiteral("Bad.txt")), "not a plan at all\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        // Clears what opening the window left on record, so that the checks below see
        // openAtStartup alone.
        dialogs.clear();
        sound.clear();
        window->openAtStartup(c.path);
        EXPECT_TRUE(sound.paths().isEmpty()); // start-up's own sound played before, as always
        if (c.opens) {
            EXPECT_TRUE(dialogs.shown().empty());
            EXPECT_EQ(window->plan(), arcanist);
            EXPECT_EQ(difference(look(), byHand), "");
            // Comes after the check for no boxes, since asking for the proposal puts the name box
            // on record.
            EXPECT_EQ(proposedOnSave(), "Ann");
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].kind, Shown::Information);
            // The second argument is the name the message uses. Without it the message begins with
            // the bare file name, as in the test of failing files.
            EXPECT_EQ(dialogs.shown()[0].text, readPlanFile(c.path, c.path).error);
            // Named as typed on the command line.
            EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QDir::toNativeSeparators(c.path)));
            EXPECT_EQ(window->plan(), magician);
            EXPECT_EQ(difference(look(), started), "");
        }
    }
}

TEST_F(OpenTest, PastePlanReadsTheClipboardAsOpenReadsAFile)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    researchByHand(Profession::Cleric, {1, 5, 5, 2});
    const QStringList byHand = look();
    const PlanState plan = window->plan();
    // Gives the plan a name other than the proposed one, so that the pasted plan can show that the
    // name came along.
    dialogs.queueText(QStringLiteral("Bea"));
    action("FileSave")->trigger();
    action("EditCopyPlan")->trigger();
    const QString copied = clipboardText();

    // Copy, then paste over another plan, by menu and by keys; a forum post with blank lines
    // around the plan and without CRs pastes the same.
    struct Case {
        const char *what;
        // The post is made from a copy of the text, because replace() works in place and the
        // original is needed for the comparison below.
        QString text;
        bool keys;
    } cases[] = {
        {"as copied", copied, false},
        {"by keys", copied, true},
        {"in a post", "\n\n  \n" + QString(copied).replace("\r\n", "\n") + "\n\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        researchByHand(Profession::Magician, {1});
        dialogs.clear();
        // Set anew in each round, since the Copy Plan at the end of a round overwrites the
        // clipboard.
        QGuiApplication::clipboard()->setText(c.text);
        if (c.keys)
            QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        else
            action("EditPastePlan")->trigger();
        EXPECT_TRUE(dialogs.shown().empty());
        EXPECT_EQ(window->plan(), plan);
        EXPECT_EQ(difference(look(), byHand), "");
        EXPECT_EQ(proposedOnSave(), "Bea");
        action("EditCopyPlan")->trigger();
        // The text is built from the plan and not handed back as pasted: the post had bare line
        // feeds, and CR LF comes out again.
        EXPECT_EQ(clipboardText(), copied);
    }
    // Ctrl+V is the disabled View Spell: nothing is pasted.
    researchByHand(Profession::Magician, {1});
    const PlanState magician = window->plan();
    // A good plan is on the clipboard, so an unchanged window means that the keys did not paste.
    QGuiApplication::clipboard()->setText(copied);
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->plan(), magician);
}

TEST_F(OpenTest, PasteAsksTheSameQuestionAndSaysWhatIsNoPlan)
{
    open();
    // Eight steps, the lowest level at which the question is asked.
    for (int i = 0; i < 8; ++i)
        action("EditResearchList")->trigger();
    const PlanState before = window->plan();
    const QString plan =
        QStringLiteral("Bea the Cleric\r\nLevel 1  -  Lifegiving  -  Call Dead\r\n\r\n");

    // What is no plan is said at once, without the question, and nothing changes.
    for (const QString &text :
         {QString(), QStringLiteral("See you at level 20, Ann"),
          QStringLiteral("Ann the Magician\nLevel 1  -  Fire Law  -  Fire Bolt 1\n")}) {
        // The third text is well formed but names the wrong spell: the first step in Fire Law
        // gains Fire Arrow 1, not Fire Bolt 1.
        SCOPED_TRACE(text.toStdString());
        dialogs.clear();
        paste(text);
        // One box at level 8 shows that the text is read before the question is asked. File, Open
        // works the other way round and asks before a file is even chosen.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].kind, Shown::Information);
        EXPECT_EQ(dialogs.shown()[0].text, readPlanFromClipboardText(text).error);
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith("The clipboard"));
        EXPECT_EQ(window->plan(), before);
    }

    // A plan asks first above level 7: Cancel keeps the plan, No replaces it.
    dialogs.clear();
    dialogs.queueAnswer(Answer::Cancel);
    paste(plan);
    EXPECT_EQ(shownOfKind(Shown::Question), std::vector<QString>{kQuestion});
    EXPECT_EQ(window->plan(), before);
    dialogs.clear();
    dialogs.queueAnswer(Answer::No);
    paste(plan);
    EXPECT_EQ(shownOfKind(Shown::Question), std::vector<QString>{kQuestion});
    EXPECT_EQ(window->plan().profession, Profession::Cleric);
}

TEST_F(OpenTest, RandomPlansComeBackThroughSaveOpenCopyAndPaste)
{
    // Chosen for their edges: a letter outside ASCII, a name longer than the eight letters of a
    // proposed one, and a name that itself holds " the ".
    const QString names[] = {QStringLiteral("Ann"), QStringLiteral("Zoë"),
                             QStringLiteral("Christopher"), QStringLiteral("Ann the Bold")};
    // The fixed seed gives the same plans in each run, so a failure can be repeated. Adding or
    // moving a call of rng changes the plans that follow.
    std::mt19937 rng(20261221);
    open();
    for (const ProfessionInfo &p : professions()) {
        for (int round = 0; round < 8; ++round) {
            // Two rounds go to the highest level; the others take any level from 0 to kMaxLevel,
            // both included because of the + 1.
            const int steps = round < 2 ? kMaxLevel : int(rng() % (kMaxLevel + 1));
            const PlanState plan = randomPlan(p.profession, rng, steps);
            const QString name = names[rng() % std::size(names)];
            SCOPED_TRACE(std::string(professionName(p.profession)) + " level " +
                         std::to_string(plan.level) + " as " + name.toStdString());
            window->setPlan(plan);

            // Save, open over another plan, save again: the same plan and the same bytes.
            const QByteArray first = save(name);
            // An empty result means that the save failed, and opening the file afterwards would
            // tell nothing.
            ASSERT_FALSE(first.isEmpty());
            action("FileNewMagician")->trigger();
            dialogs.clear();
            // The file name comes from checkPlanName, as it need not be the plan's name with an
            // ending added. The new plan before it is at level 0, so no question comes first.
            openFile(planPath(checkPlanName(name).fileName));
            ASSERT_EQ(window->plan(), plan);
            // Goes to the file written a moment ago, so this is where the Yes queued in save()
            // answers the overwrite question.
            const QByteArray second = save(name);
            EXPECT_EQ(second, first);

            // Copy, paste over another plan, copy again: the same plan and the same text.
            action("EditCopyPlan")->trigger();
            const QString copied = clipboardText();
            // The file holds Windows-1252 and the clipboard Unicode text, so the bytes are decoded
            // before the two are compared.
            EXPECT_EQ(copied, fromWindows1252(first));
            action("FileNewCleric")->trigger();
            dialogs.clear();
            action("EditPastePlan")->trigger();
            EXPECT_TRUE(dialogs.shown().empty());
            ASSERT_EQ(window->plan(), plan);
            action("EditCopyPlan")->trigger();
            EXPECT_EQ(clipboardText(), copied);
        }
    }
}

TEST_F(OpenTest, ForumPostsPasteAndOpenAsThePlanThatWasPosted)
{
    open();
    int file = 0;
    for (const test::ForumPost &post : test::forumPosts()) {
        SCOPED_TRACE(post.what);
        for (const bool pasted : {true, false}) {
            SCOPED_TRACE(pasted ? "pasted" : "opened");
            // Puts a known level 1 plan in place for each pass: too low for the question, and what
            // a post with a fault has to leave behind.
            researchByHand(Profession::Cleric, {1});
            const PlanState before = window->plan();
            dialogs.clear();
            // The messages begin with where the text came from: this name for a paste, the file's
            // name once it is set in the other branch.
            QString source = QLatin1String(kClipboardSource);
            if (pasted) {
                // The clipboard takes ownership in setMimeData, so the object must not be deleted
                // here.
                auto *data = new QMimeData;
                // An HTML post is put there as HTML alone, without a plain text beside it, so
                // pasting has to read the HTML.
                if (post.html)
                    data->setHtml(post.text);
                else
                    data->setText(post.text);
                QGuiApplication::clipboard()->setMimeData(data);
                action("EditPastePlan")->trigger();
            } else {
                source = QStringLiteral("Post%1.txt").arg(++file);
                // Written as UTF-8, unlike the Windows-1252 of saved plans, and with the HTML left
                // in, so opening has to cope with both.
                writeFile(planPath(source), post.text.toUtf8());
                openFile(planPath(source));
            }
            const std::vector<QString> told = shownOfKind(Shown::Information);
            // An empty fault means that the post can be read. It may still carry a note, which is
            // then the one message shown, although the plan is put in place.
            if (post.fault.isEmpty()) {
                EXPECT_EQ(window->plan(), test::planOf(post.profession, post.steps));
                EXPECT_EQ(told, post.note.isEmpty() ? std::vector<QString>{}
                                                    : std::vector<QString>{source + post.note});
                EXPECT_EQ(proposedOnSave(),
                          post.name.isEmpty() ? proposedPlanName(post.profession) : post.name);
            } else {
                EXPECT_EQ(window->plan(), before);
                // With the three texts passed in one arg() call, a percent sign inside one of them
                // is not taken for a place to fill in.
                EXPECT_EQ(told, std::vector<QString>{
                                    QStringLiteral("%1, line %2: %3")
                                        .arg(source, QString::number(post.line), post.fault)});
            }
        }
    }
}

TEST_F(OpenTest, EveryCopyOfThePlanPastesBackToIt)
{
    open();
    std::mt19937 rng(16);
    for (const ProfessionInfo &p : professions()) {
        for (int n = 0; n < 3; ++n) {
            // The first plan of each profession goes to the highest level and the other two to a
            // level from 1 to 31, so none is empty and a new plan differs from all of them.
            const PlanState random =
                randomPlan(p.profession, rng, n == 0 ? kMaxLevel : int(rng() % 31) + 1, n == 1);
            researchByHand(p.profession, random.recorder);
            const PlanState plan = window->plan();
            // Makes sure that research by hand took each step as asked. The comparison below uses
            // the window's plan, whose selected list is the one such research leaves.
            ASSERT_EQ(plan.recorder, random.recorder);
            for (const char *copy : {"EditCopyPlan", "EditCopyPlanCode", "EditCopyForumBBCode",
                                     "EditCopyForumMarkdown"}) {
                SCOPED_TRACE(copy);
                // Research again for each kind of copy, so that a paste that went wrong in one
                // pass does not spoil the next.
                researchByHand(p.profession, plan.recorder);
                action(QLatin1String(copy))->trigger();
                const QString copied = clipboardText();
                // Level 0 keeps the question away, and it makes a paste that did nothing show up
                // even for a Magician.
                action("FileNewMagician")->trigger();
                dialogs.clear();
                action("EditPastePlan")->trigger();
                EXPECT_EQ(shownOfKind(Shown::Information), std::vector<QString>{})
                    << copied.toStdString();
                EXPECT_EQ(window->plan(), plan) << copied.toStdString();
            }
        }
    }
}
