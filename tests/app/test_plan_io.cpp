/*
 * Drives the window's menu items and then checks the boxes recorded in dialogs, the bytes left on
 * disk, and the sounds or addresses requested. A test queues the name and the answers before it
 * triggers the menu item, because the boxes take their replies from those queues while the action
 * runs. For a save, shown()[0] is the name box and shown()[1] is the question, refusal or result
 * that follows it. Tests that save in a loop call dialogs.clear() each round, so these indexes
 * count from that round's first box. Plans are written into the program's own folder, which the
 * tests share, so ProgramFile clears each path before and after use.
 */
#include "window_fixture.h"

#include "io/hear_spell.h"
#include "io/launcher.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "io/web_sites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillmark;
using dialogs::Answer;

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty file. A test
// that must tell these apart has to check for existence as well, as SaveNeverWritesThroughALink
// does.
QByteArray readFile(const QString &path)
{
    // No Text flag: the bytes come back untranslated, so the \r\n line ends can be compared
    // exactly on every platform.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file in the program's folder that the test removes again.
struct ProgramFile {
    ProgramFile(const QString &programDir, const QString &name)
        : path(QDir(programDir).filePath(name))
    {
        // A file left by an earlier run would bring up the overwrite question and shift the boxes
        // a test counts.
        QFile::remove(path);
    }
    ~ProgramFile()
    {
        // Given a link, this removes the link and leaves its target alone.
        QFile::remove(path);
        // Covers the test that puts a folder at the path. For a plain file or nothing at all the
        // call just fails, and the result is ignored.
        QDir().rmdir(path);
    }
    QString path;
};

} // namespace

class PlanIoTest : public WindowTest {};

TEST_F(PlanIoTest, SaveWritesThePlanBesideTheProgram)
{
    open();
    ProgramFile ann(programDir(), QStringLiteral("Ann.txt"));
    researchSlots({1, 1, 4});
    dialogs.queueText(QStringLiteral("Ann"));
    action("FileSave")->trigger();

    // Stops the test here if a box is missing, since the lines below index shown() directly.
    ASSERT_GE(dialogs.shown().size(), 2u);
    const auto &box = dialogs.shown()[0];
    EXPECT_EQ(box.kind, dialogs::Shown::Input);
    EXPECT_EQ(box.title, "Name");
    EXPECT_EQ(box.text, "Name of Magician:\rNote: this will be the name of the file");
    EXPECT_EQ(box.proposed, "Magician");
    EXPECT_EQ(dialogs.shown()[1].text, "Saved as " + QDir::toNativeSeparators(ann.path));
    EXPECT_EQ(readFile(ann.path), "Ann the Magician\r\n"
                                  "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                                  "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                                  "Level 3  -  Ice Law  -  Ice Dart 2\r\n"
                                  "\r\n");
}

// The file name keeps the first eight letters of the magician's name: "Christopher" becomes
// Christop.txt, and the question shows that cut name. The name line inside the file keeps all
// eleven letters.
TEST_F(PlanIoTest, OverwriteQuestionNamesTheCutFile)
{
    open();
    ProgramFile file(programDir(), QStringLiteral("Christop.txt"));
    {
        QFile f(file.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old plan\r\n");
    }
    research();
    // Yes has to come last: No and Cancel are each checked against the old content, which Yes
    // replaces.
    for (Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
        dialogs.clear();
        dialogs.queueText(QStringLiteral("Christopher"));
        dialogs.queueAnswer(answer);
        action("FileSave")->trigger();
        ASSERT_GE(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[1].text,
                  "The file Christop.txt allready exists, do you want to overwrite it?");
        EXPECT_EQ(dialogs.shown()[1].icon, QMessageBox::Question);
        if (answer != Answer::Yes) {
            EXPECT_EQ(readFile(file.path), "old plan\r\n");
            // The name box and the question, with no "Saved as" after a refusal.
            EXPECT_EQ(dialogs.shown().size(), 2u);
        }
    }
    EXPECT_EQ(readFile(file.path),
              "Christopher the Magician\r\nLevel 1  -  Fire Law  -  Fire Arrow 1\r\n\r\n");
    EXPECT_EQ(dialogs.shown().back().text, "Saved as " + QDir::toNativeSeparators(file.path));
}

// A link at the plan's path is refused before the overwrite question, whether it points at a
// file outside the program's folder or at nothing; nothing outside changes.
TEST_F(PlanIoTest, SaveNeverWritesThroughALink)
{
    open();
    research();
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.txt"));
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        // Made anew each round, so the first round's link is gone before the second is created at
        // the same path.
        ProgramFile link(programDir(), QStringLiteral("Ann.txt"));
        // Leaves the link of the second round pointing at nothing. The first round writes the
        // target again just below.
        QFile::remove(target);
        if (!dangling) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept\n");
        }
        const bool linked = test::makeSymbolicLink(target, link.path);
        // Windows may refuse to create links, so there the test is skipped; elsewhere a failure to
        // link fails the test.
        if (test::kWindows && !linked)
            GTEST_SKIP() << test::kNoLinksHere;
        ASSERT_TRUE(linked);
        dialogs.clear();
        dialogs.queueText(QStringLiteral("Ann"));
        action("FileSave")->trigger();
        ASSERT_EQ(dialogs.shown().size(), 2u); // the name box, then the refusal: no question
        EXPECT_EQ(dialogs.shown()[1].text, linkRefusal(link.path));
        EXPECT_TRUE(dialogs.shown()[1].text.contains(QStringLiteral("Ann.txt")));
        EXPECT_EQ(readFile(target), dangling ? QByteArray() : QByteArray("kept\n"));
        // For the dangling link the empty read above would also fit a newly created empty file;
        // this shows that no target was created through the link.
        EXPECT_EQ(QFileInfo(target).exists(), !dangling);
    }
}

// The name line is written in Windows-1252; what it cannot hold becomes '?', and the box says so.
TEST_F(PlanIoTest, SavedBoxSaysWhenCharactersCouldNotBeKept)
{
    open();
    research();
    // Both names below begin with the same eight letters, so both rounds write this one file.
    ProgramFile file(programDir(), QStringLiteral("Zo\u00EByanna.txt"));
    for (const QString &name : {QStringLiteral("Zo\u00EByanna \u201CQ\u201D \u20AC"),
                                QStringLiteral("Zo\u00EByanna \u0416")}) {
        const bool lossy = name.contains(QChar(0x0416));
        dialogs.clear();
        dialogs.queueText(name);
        dialogs.queueAnswer(Answer::Yes); // the overwrite question of the second round
        action("FileSave")->trigger();
        EXPECT_EQ(dialogs.shown().back().text, savedMessage(file.path, lossy));
        // Only the start of the name line is compared. The lossy name takes 10 bytes: eight
        // letters, a space and '?'. The other takes 14: eight letters, a space, the quoted Q in
        // three bytes, a space and the euro sign, each character being one byte in Windows-1252.
        EXPECT_EQ(readFile(file.path).left(lossy ? 10 : 14),
                  lossy ? QByteArray("Zo\xEByanna ?") : QByteArray("Zo\xEByanna \x93Q\x94 \x80"));
    }
    // If the two messages were equal, the check in the loop could not tell a lossy save from a
    // full one.
    EXPECT_NE(savedMessage(file.path, true), savedMessage(file.path, false));
}

TEST_F(PlanIoTest, NamesThatAreNoPlainFileNameWriteNothing)
{
    open();
    const QStringList before =
        QDir(programDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    // The parent folder is listed too, because "../evil" would land there if the name were used as
    // a path.
    const QStringList parentBefore =
        QDir(programDir() + "/..").entryList(QDir::AllEntries | QDir::Hidden);
    for (const char *name : {"../evil", "..", "a/b", "a\\b", "C:x", "CON", "nul", "LPT1", "what?",
                             "<tag>", "pipe|", "   ", "tab\there", "star*"}) {
        dialogs.clear();
        dialogs.queueText(QString::fromLatin1(name));
        action("FileSave")->trigger();
        ASSERT_EQ(dialogs.shown().size(), 2u) << name;
        EXPECT_FALSE(dialogs.shown()[1].text.startsWith("Saved as")) << name;
        EXPECT_FALSE(dialogs.shown()[1].text.isEmpty()) << name;
    }
    // Cancelling the box, or emptying it, saves nothing and says nothing.
    for (std::optional<QString> text :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        // An empty optional stands for Cancel, an optional holding an empty string for OK on an
        // emptied box.
        dialogs.clear();
        dialogs.queueText(text);
        action("FileSave")->trigger();
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
    EXPECT_EQ(QDir(programDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    EXPECT_EQ(QDir(programDir() + "/..").entryList(QDir::AllEntries | QDir::Hidden), parentBefore);
}

// A name so long that the file would be larger than File > Open reads is refused: Save never
// writes a plan that Open would then refuse.
TEST_F(PlanIoTest, NameTooLongForOpenIsRefused)
{
    open();
    research();
    // Both names are cut to the same eight letters, so their length matters for the name line
    // inside the file, not for the file name.
    ProgramFile file(programDir(), QStringLiteral("aaaaaaaa.txt"));
    const struct {
        qsizetype letters;
        bool saved;
    } cases[] = {{65'000, true}, {65'600, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letters);
        // Without this, a file from the round before would add the overwrite question and make
        // three boxes.
        QFile::remove(file.path);
        dialogs.clear();
        dialogs.queueText(QString(c.letters, QLatin1Char('a')));
        action("FileSave")->trigger();
        ASSERT_EQ(dialogs.shown().size(), 2u);
        if (c.saved) {
            EXPECT_EQ(dialogs.shown()[1].text, savedMessage(file.path, false));
            // Reads the file back with the plan reader itself, which ties the length Save accepts
            // to what can be read again.
            EXPECT_TRUE(readPlanFile(file.path).ok())
                << readPlanFile(file.path).error.toStdString();
        } else {
            EXPECT_EQ(dialogs.shown()[1].text, tooLongNameMessage());
            EXPECT_FALSE(QFileInfo::exists(file.path));
        }
    }
}

TEST_F(PlanIoTest, FailedWriteSaysWhyAndKeepsThePlan)
{
    open();
    ProgramFile blocker(programDir(), QStringLiteral("Blocked.txt"));
    ASSERT_TRUE(
        QDir().mkdir(blocker.path)); // a folder where the file would go: writing fails even as root
    research();
    // A copy taken before the save, to show that the failed write leaves the plan in the window
    // unchanged.
    const PlanState plan = window->plan();
    dialogs.queueText(QStringLiteral("Blocked"));
    dialogs.queueAnswer(Answer::Yes); // "exists": overwrite
    action("FileSave")->trigger();
    // The name box, the overwrite question (the folder counts as existing), then the failure
    // message.
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_TRUE(dialogs.shown()[2].text.contains("Blocked.txt"));
    EXPECT_FALSE(dialogs.shown()[2].text.startsWith("Saved as"));
    EXPECT_EQ(window->plan(), plan);
    EXPECT_TRUE(QFileInfo(blocker.path).isDir());
}

// Level 7 closes without a question and level 8 asks. After Yes, cancelling the name box still
// lets the window close, but a save that fails keeps it open, so the plan is not lost.
TEST_F(PlanIoTest, ExitQuestionAboveLevelSeven)
{
    struct Case {
        int level;
        std::vector<Answer> answers;
        std::optional<QString> name;
        bool closes;
        bool asked;
    } cases[] = {
        {7, {}, {}, true, false},
        {8, {Answer::Cancel}, {}, false, true},
        {8, {Answer::No}, {}, true, true},
        {8, {Answer::Yes}, std::nullopt, true, true},            // name box cancelled
        {8, {Answer::Yes}, QStringLiteral("Exit8"), true, true}, // saved
        {8, {Answer::Yes}, QStringLiteral("../x"), false, true}, // could not save: stays open
    };
    // Declared outside the loop so that the file written by the "Exit8" case is still there for
    // the check after it.
    ProgramFile saved(programDir(), QStringLiteral("Exit8.txt"));
    for (const Case &c : cases) {
        open();
        for (int i = 0; i < c.level; ++i)
            action("EditResearchList")->trigger();
        dialogs.clear();
        for (Answer a : c.answers)
            dialogs.queueAnswer(a);
        dialogs.queueText(c.name);
        // close() returns whether the window accepted the close, so Cancel and the failed save
        // give false.
        EXPECT_EQ(window->close(), c.closes) << c.level;
        EXPECT_EQ(window->isVisible(), !c.closes);
        ASSERT_EQ(!dialogs.shown().empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(dialogs.shown()[0].text, "Do you want to save before you exit?");
        }
        if (!c.closes) {
            EXPECT_EQ(window->plan().level, c.level);
        }
    }
    EXPECT_TRUE(QFileInfo::exists(saved.path));

    // File, Exit asks the same.
    open();
    for (int i = 0; i < 8; ++i)
        research();
    dialogs.clear();
    // Cancel leaves the window open with its plan, so the same window can then be asked again and
    // answered with No.
    dialogs.queueAnswer(Answer::Cancel);
    action("FileExit")->trigger();
    EXPECT_TRUE(window->isVisible());
    dialogs.queueAnswer(Answer::No);
    action("FileExit")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PlanIoTest, PrintingWithoutAPrinterSaysSo)
{
    qputenv("CUPS_SERVER", "127.0.0.1:1"); // nothing listens there: no printers
    open();
    action("FilePrint")->trigger(); // level 0: nothing to print, nothing said
    EXPECT_TRUE(dialogs.shown().empty());
    research();
    action("FilePrint")->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(dialogs.shown()[0].text.isEmpty());
    EXPECT_EQ(window->plan().level, 1);
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    qunsetenv("CUPS_SERVER");
}

TEST_F(PlanIoTest, HearSpellWithoutTheGame)
{
    open();
    action("InfoListen")->trigger();
    EXPECT_EQ(dialogs.texts(), std::vector<QString>{missingGameDirectoryMessage()});
}

TEST_F(PlanIoTest, HearSpellPlaysWhileTheWindowGoesOn)
{
    writeIni("[IMAGESTORM]\nSTARTIN=C:\\Games\\Magestorm\n");
    open();
    const QString sounds = settings.onDriveC("Games/Magestorm/Sounds/");
    for (int i = 0; i < 4; ++i)
        research(); // Fire Law count 9: the cursor is on Fire Bolt 2
    // The sound files expected below depend on this spell, so a wrong cursor position stops the
    // test here.
    ASSERT_EQ(spell(1, window->plan().listRow[0]), "Fire Bolt 2");

    // A research step given during the wait runs at once.
    sound.clear();
    int levelDuringWait = 0;
    // Fires at 150 ms, inside the half second between the two spell sounds. It is started before
    // the menu item, so it works whether or not the trigger returns at once.
    QTimer::singleShot(150, window.get(), [&] {
        research();
        levelDuringWait = window->plan().level;
    });
    action("InfoListen")->trigger();
    // The long limit is for slow machines; the timing itself is judged below from the recorded
    // request times.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound.paths().size() == 3; }, 60000));
    EXPECT_EQ(levelDuringWait, 5);
    ASSERT_EQ(sound.paths().size(), 3);
    EXPECT_EQ(sound.paths()[0], sounds + test::platformPath("/firbolt1.wav"));
    EXPECT_EQ(sound.paths()[1],
              sounds + test::platformPath("/empty.wav")); // the research step's click
    EXPECT_EQ(sound.paths()[2], sounds + test::platformPath("/firbolt2.wav"));
    // Measured from the first spell sound to the second, entries 0 and 2, because the click lies
    // between them. The bounds allow a little less than the 500 ms wait and more above it for a
    // busy machine.
    EXPECT_GE(sound.requests()[2].ms - sound.requests()[0].ms, 490);
    EXPECT_LE(sound.requests()[2].ms - sound.requests()[0].ms, 700);

    // Closing the window during a wait ends the sequence: nothing more is played.
    action("FileNewArcanist")->trigger();
    click(label("List2"));
    for (int i = 0; i < 7; ++i)
        research(); // Mana Law count 15: Mana Bolt 2, two sounds 0.5 s apart
    ASSERT_EQ(spell(2, window->plan().listRow[1]), "Mana Bolt 2");
    sound.clear();
    // At 100 ms the first sound has been asked for and the second, due at 500 ms, has not.
    QTimer::singleShot(100, window.get(), [&] { window->close(); });
    action("InfoListen")->trigger();
    // Waits past the time when the second sound would have been due; the later wait of 600 ms
    // catches one that comes late.
    QTest::qWait(700);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(sound.paths(), QStringList{sounds + test::platformPath("/manablt1.wav")});
    QTest::qWait(600);
    EXPECT_EQ(sound.paths().size(), 1);
}

TEST_F(PlanIoTest, WebItemsOpenTheirAddresses)
{
    open();
    std::vector<QUrl> opened;
    // Takes the addresses in place of a browser; returning true reports each one as opened.
    ScopedUrlOpener opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    for (const WebSite &site : kWebSites) {
        // Emptied for each site, so the size check proves that one click opens exactly one
        // address.
        opened.clear();
        QAction *a = action(QLatin1String(site.menuItem));
        EXPECT_EQ(a->text(), QString::fromUtf8(site.caption));
        a->trigger();
        ASSERT_EQ(opened.size(), 1u) << site.menuItem;
        EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(site.address)));
    }
}
