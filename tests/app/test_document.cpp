// The plan as a document: its name and unsaved mark in the title, the questions asked only when
// work would be lost, and new plans that one undo takes back.

#include "window_fixture.h"

#include "io/cp1252.h"
#include "io/plan_file.h"
#include "support/plan_builders.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>
#include <functional>

using namespace quillmark;
using test::planOf;

namespace {

const QString kExitQuestion = QStringLiteral("Do you want to save before you exit?");
const QString kOpenQuestion = QStringLiteral("Do you want to save before you open another plan?");

class DocumentTest : public WindowTest {
protected:
    QString title() const { return window->windowHandle()->title(); }
    // A plan file named `name` beside the program, holding `plan`.
    QString writePlan(const QString &name, const PlanState &plan)
    {
        const QString path = QDir(programDir()).filePath(name + QStringLiteral(".txt"));
        QFile file(path);
        const QByteArray bytes = planFileText(plan, name);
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
    }
};

TEST_F(DocumentTest, TitleShowsTheNameAndTheUnsavedMark)
{
    open();
    const QString bob = writePlan(QStringLiteral("Bob"), planOf(Profession::Cleric, {1, 2}));
    struct Case {
        const char *action;
        std::function<void()> run;
        QString title;
    };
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
        EXPECT_EQ(window->isWindowModified(), c.title.contains('*')) << c.action;
    }
    EXPECT_EQ(QFileInfo(window->windowFilePath()).fileName(), "Dee.txt");
}

TEST_F(DocumentTest, QuestionsComeOnlyWhenUnsavedWorkWouldBeLost)
{
    const PlanState nine = planOf(Profession::Magician, {1, 1, 1, 2, 2, 2, 4, 4, 4});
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
            open();
            c.make();
            dialogs.clear(); // the question, if any, is answered Cancel
            if (question == kOpenQuestion)
                action("FileOpen")->trigger();
            else
                window->close();
            const std::vector<QString> asked =
                c.asks ? std::vector<QString>{question} : std::vector<QString>{};
            std::vector<QString> shown = dialogs.texts();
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
    const QStringList shown = look();

    // No question even above level 7 with unsaved work: nothing is lost.
    press(Qt::Key_F2);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(window->plan().profession, Profession::Cleric);
    EXPECT_EQ(window->plan().level, 0);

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
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(window->plan().level, 9);
    EXPECT_EQ(window->plan().profession, Profession::Magician);
}

} // namespace
