#include "window_fixture.h"

#include "info/help_texts.h"
#include "info/profession_info.h"
#include "info/spell_advice.h"
#include "io/launcher.h"
#include "io/locations.h"
#include "launch_stand_in.h"
#include "tables/walls.h"

#include <QDir>
#include <QElapsedTimer>

using namespace quillmark;
using dialogs::Answer;

namespace {

// Converts UTF-8 texts to QString in their given order, so a whole series of boxes compares with
// one EXPECT_EQ. It needs a container whose elements have data() and size(); callers with a single
// text wrap it in a std::vector first.
template <typename Texts> std::vector<QString> qtexts(const Texts &texts)
{
    std::vector<QString> out;
    for (const auto &t : texts)
        out.push_back(QString::fromUtf8(t.data(), qsizetype(t.size())));
    return out;
}

} // namespace

class ReferenceTest : public WindowTest {
protected:
    // The boxes the window showed, each checked to be a plain information box.
    std::vector<QString> infoBoxes() const
    {
        std::vector<QString> out;
        for (const auto &s : dialogs.shown()) {
            EXPECT_EQ(s.title, "Quillmark");
            // A question has its own icon and buttons, so here only its title is checked. Its text
            // still goes into the result, which is why the stats series counts as five boxes: four
            // texts and the question.
            if (s.kind == dialogs::Shown::Information) {
                EXPECT_EQ(s.icon, QMessageBox::NoIcon);
                EXPECT_EQ(s.buttons, QMessageBox::Ok);
            }
            out.push_back(s.text);
        }
        return out;
    }
    // Puts a small document beside the test's program, replacing one of the same name. The ASSERT
    // leaves only this helper: when the file cannot be opened the failure is recorded, but the
    // calling test runs on.
    void writeDocument(const char *name) const
    {
        QFile f(QDir(programDir()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A document that comes with the program.\r\n");
    }
    // Declared before the opener that writes to it, so it is destroyed after the opener.
    std::vector<QUrl> opened;
    // Returning true reports the address as opened.
    ScopedUrlOpener opener{[this](const QUrl &url) {
        opened.push_back(url);
        return true;
    }};
};

TEST_F(ReferenceTest, HelpItemsShowTheirBoxesInOrder)
{
    open();
    struct Case {
        const char *action;
        std::vector<QString> boxes;
    } cases[] = {
        {"HelpHow", qtexts(info::howToUseBoxes())},
        {"helphacks", {QString::fromStdString(info::hackersText())}},
        {"HelpLingo", qtexts(info::lingoBoxes())},
        {"HelpAbout", qtexts(info::aboutBoxes())},
        {"Notes", {QString::fromStdString(info::noteText())}},
        {"ms2", {QString::fromStdString(info::sequelText())}},
        {"nextver", {QString::fromStdString(info::nextVersionText())}},
        {"rapid", qtexts(std::vector{info::rapidText()})},
    };
    // The expected texts come from the same info functions the window may use, so a box lost there
    // would go unnoticed in the comparison. These written-out numbers, one for each case in the
    // same order, catch that.
    const std::size_t counts[] = {2, 1, 3, 4, 1, 1, 1, 1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dialogs.clear();
        action(QLatin1String(cases[i].action))->trigger();
        EXPECT_EQ(infoBoxes(), cases[i].boxes) << cases[i].action;
        EXPECT_EQ(infoBoxes().size(), counts[i]) << cases[i].action;
    }
    // The same whatever plan is current.
    action("FileNewArcanist")->trigger();
    research();
    dialogs.clear();
    action("HelpLingo")->trigger();
    EXPECT_EQ(infoBoxes(), qtexts(info::lingoBoxes()));
}

TEST_F(ReferenceTest, SpellListAdviceFollowsTheSelectedList)
{
    open();
    struct Case {
        const char *plan;
        int slot;
        const char *profession;
    } cases[] = {
        {"FileNewMagician", 1, "Magician"},   {"FileNewMagician", 3, "Magician"},
        {"FileNewCleric", 5, "Cleric"},       {"FileNewCleric", 2, "Cleric"},
        {"FileNewMentalist", 4, "Mentalist"}, {"FileNewArcanist", 1, "Arcanist"},
    };
    for (const Case &c : cases) {
        action(QLatin1String(c.plan))->trigger();
        // The advice depends on the selected list, so the click must come after the plan is made
        // and before the action.
        click(label(QStringLiteral("List%1").arg(c.slot)));
        dialogs.clear();
        action("infolist")->trigger();
        const auto expected = qtexts(info::spellListAdvice(c.profession, c.slot));
        // Without this, an empty expectation would match a window that shows nothing at all.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(infoBoxes(), expected) << c.profession << " " << c.slot;
    }
    // Elemental Shields takes four boxes.
    action("FileNewMagician")->trigger();
    click(label("List3"));
    dialogs.clear();
    action("infolist")->trigger();
    EXPECT_EQ(dialogs.shown().size(), 4u);

    // No fifth list outside a Cleric plan, and nothing without a profession.
    PlanState plan = window->plan();
    plan.selected = 5;
    window->setPlan(plan);
    dialogs.clear();
    action("infolist")->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    // A default plan has no profession. The record was just found empty and is not cleared again,
    // so the one check at the end covers all three actions.
    window->setPlan(PlanState{});
    action("infolist")->trigger();
    action("InfoProfession")->trigger();
    action("Infowalls")->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ReferenceTest, ProfessionAndWallsOfEveryProfession)
{
    open();
    for (const char *p : {"Magician", "Cleric", "Mentalist", "Arcanist"}) {
        action(QStringLiteral("FileNew") + QLatin1String(p))->trigger();
        dialogs.clear();
        action("InfoProfession")->trigger();
        EXPECT_EQ(infoBoxes(), qtexts(info::professionBoxes(p))) << p;
        EXPECT_EQ(dialogs.shown().size(), 2u);
        dialogs.clear();
        action("Infowalls")->trigger();
        EXPECT_EQ(infoBoxes(), qtexts(std::vector{wallsText(p)})) << p;
    }
    // Walls depend on the profession only.
    for (int i = 0; i < 12; ++i)
        research();
    // The loop over the professions ended with the Arcanist, so that is the plan the twelve steps
    // were added to and whose walls are expected.
    dialogs.clear();
    action("Infowalls")->trigger();
    EXPECT_EQ(infoBoxes(), qtexts(std::vector{wallsText("Arcanist")}));
}

TEST_F(ReferenceTest, StatsSeriesAndItsQuestion)
{
    open();
    const QString statsFile = QDir(programDir()).filePath("stats.htm");
    // The file must exist, or a Yes would end in the message about a missing document instead of
    // an opened page.
    writeDocument("stats.htm");
    for (Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        dialogs.clear();
        opened.clear();
        // Answers are queued in the order the boxes come: four Ok for the texts, then the answer
        // under test for the question.
        for (int i = 0; i < 4; ++i)
            dialogs.queueAnswer(Answer::Ok);
        dialogs.queueAnswer(answer);
        action("Infostats")->trigger();
        const auto boxes = infoBoxes();
        // The checks below index up to 4, so a wrong count has to stop the test here.
        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_EQ(boxes[0], qtexts(std::vector{info::statsIntro()})[0]);
        EXPECT_EQ(boxes[1], qtexts(std::vector{info::statsList()})[0]);
        // No plan is chosen in this test: the window is expected to open with a Magician plan.
        EXPECT_EQ(boxes[2], qtexts(std::vector{info::statAdvice("Magician")})[0]);
        EXPECT_EQ(boxes[3], qtexts(std::vector{info::statsCathedral()})[0]);
        const auto &q = dialogs.shown()[4];
        EXPECT_EQ(q.kind, dialogs::Shown::Question);
        EXPECT_EQ(q.icon, QMessageBox::Question);
        EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == Answer::Yes) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], QUrl::fromLocalFile(statsFile));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    // Without a profession only the advice box is left out.
    window->setPlan(PlanState{});
    dialogs.clear();
    action("Infostats")->trigger();
    // Three texts and the question remain of the five boxes.
    EXPECT_EQ(dialogs.shown().size(), 4u);
    EXPECT_EQ(dialogs.shown().back().kind, dialogs::Shown::Question);
}

TEST_F(ReferenceTest, MissingDocumentSaysWhichAndWhere)
{
    open();
    // Beside the program, then in the installed data folder. On Windows the program's folder is
    // all there is: the program runs from the folder it was unpacked to.
    QStringList places;
    for (const QString &place : documentFolders(programDir()))
        places << QDir::toNativeSeparators(place);
    if (test::kWindows)
        ASSERT_EQ(places, QStringList{QDir::toNativeSeparators(programDir())});
    else
        ASSERT_GE(places.size(), 2);
    // With two folders A and B the message reads "not located in A or in B"; with one folder
    // nothing is joined.
    const QString dir = places.join(QStringLiteral(" or in "));
    struct Case {
        const char *action;
        const char *document;
        int boxesBefore; // the stats series shows its texts and question first
    } cases[] = {
        {"HelpSuck", "suck.txt", 0},
        {"GeneralClericGuide", "guidec.txt", 0},
        {"GeneralMentGuide", "guidement.txt", 0},
        {"GeneralArcGuide", "guidearc.txt", 0},
        {"GeneralGuideMage", "guidemage.txt", 0},
        {"Infostats", "stats.htm", 5},
    };
    for (const Case &c : cases) {
        dialogs.clear();
        // For the stats series this queues four answers for the texts and a Yes for the question,
        // since only a Yes leads to the search for stats.htm. The guides queue nothing.
        for (int i = 0; i < c.boxesBefore; ++i)
            dialogs.queueAnswer(Answer::Yes);
        action(QLatin1String(c.action))->trigger();
        const auto boxes = infoBoxes();
        // The one extra box is the error, and it comes last.
        ASSERT_EQ(boxes.size(), std::size_t(c.boxesBefore + 1)) << c.action;
        EXPECT_EQ(boxes.back(), QStringLiteral("Error, the file %1 is not located in %2.")
                                    .arg(QLatin1String(c.document), dir));
    }
    EXPECT_TRUE(opened.empty());
    if (test::kWindows)
        return;

    // A document in the data folder is found there when none is beside the program: with no
    // editor to be found, the failure names that folder.
    const QString data = documentFolders(programDir()).at(1);
    ASSERT_TRUE(QDir().mkpath(data));
    QFile guide(QDir(data).filePath(QStringLiteral("guidec.txt")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    // The file stays empty: it only has to be found, as no editor gets to read it.
    guide.close();
    dialogs.clear();
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the whole PATH leaves no editor to find. The old value is put back
    // straight after the trigger, before any check, so that later code in this process finds its
    // programs again.
    qputenv("PATH", emptyBin.path().toUtf8());
    action(QStringLiteral("GeneralClericGuide"))->trigger();
    qputenv("PATH", path);
    EXPECT_EQ(infoBoxes(),
              std::vector<QString>{"Error, either the file guidec.txt isnt located in " +
                                   QDir::toNativeSeparators(QDir::cleanPath(data)) +
                                   " or cant find notepad."});
    // A guide left in the data folder would be found there by another run, where the loop above
    // expects it to be missing.
    guide.remove();
}

TEST_F(ReferenceTest, GuideThatCannotBeOpenedSaysWhere)
{
    open();
    // Both documents are in place, so the errors below can only come from starting the editor.
    writeDocument("guidec.txt");
    writeDocument("suck.txt");
#ifdef _WIN32
    // Windows always has Notepad; the notepad.exe found first is one that cannot start.
    test::LaunchStandIn notepad;
    ASSERT_TRUE(notepad.asBrokenNotepad());
    action("GeneralClericGuide")->trigger();
    action("HelpSuck")->trigger();
#else
    QTemporaryDir emptyBin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyBin.path().toUtf8());
    action("GeneralClericGuide")->trigger();
    action("HelpSuck")->trigger();
    qputenv("PATH", path);
#endif
    const QString dir = QDir::toNativeSeparators(programDir());
    // The record is not cleared between the two actions, so the boxes stand in the order of the
    // triggers.
    EXPECT_EQ(
        infoBoxes(),
        (std::vector<QString>{
            "Error, either the file guidec.txt isnt located in " + dir + " or cant find notepad.",
            "Error, either the file suck.txt isnt located in " + dir + " or cant find notepad.",
        }));
}

namespace {

// Records the documents handed to the text editor without opening one: the launch recorder as
// notepad.exe on Windows, a stand-in xdg-open first in PATH elsewhere.
class EditorRecorder {
public:
    EditorRecorder()
    {
#ifdef _WIN32
        EXPECT_TRUE(m_standIn.asNotepad());
#else
        EXPECT_TRUE(m_bin.isValid());
        QFile fake(m_bin.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        // The script appends its first argument, with a line end, to a file named "opened" in its
        // own folder. Appending keeps earlier launches and their order.
        fake.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        // Closing writes the script out, and Linux refuses to run a file that is still open for
        // writing.
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
#endif
    }
    ~EditorRecorder()
    {
#ifndef _WIN32
        qputenv("PATH", m_path);
#endif
    }
    // The paths opened so far, waiting up to 10 s for there to be `count` of them.
    QStringList opened(int count) const
    {
        QStringList paths;
#ifdef _WIN32
        // A path that arrives split at its spaces into several arguments is put together again.
        for (const test::Launch &launch : m_standIn.launches(count, 10000))
            paths << launch.args.join(u' ');
#else
        QElapsedTimer clock;
        clock.start();
        // The editor runs as a process of its own, so its line may appear after the trigger has
        // returned. Each round reads the whole record again and replaces the list, so no path is
        // counted twice. When time runs out, the paths found so far are returned and the caller's
        // comparison shows what is missing.
        do {
            QFile record(m_bin.filePath(QStringLiteral("opened")));
            if (record.open(QIODevice::ReadOnly))
                paths = QString::fromLocal8Bit(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (paths.size() < count)
                QTest::qWait(20);
        } while (paths.size() < count && clock.elapsed() < 60000);
#endif
        return paths;
    }

private:
#ifdef _WIN32
    test::LaunchStandIn m_standIn;
#else
    QTemporaryDir m_bin;
    // Read as a member initializer, before the constructor changes PATH.
    QByteArray m_path = qgetenv("PATH");
#endif
};

// What Notepad and the players' editors expect of a text document: Windows-1252, CR LF line ends.
::testing::AssertionResult isWindowsText(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
        return ::testing::AssertionFailure() << "empty, or no CR LF at the end";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte such as 0x93 would be -109 and count as a control character
        // below 0x20.
        const auto c = static_cast<unsigned char>(bytes[i]);
        // CR and LF are accepted only as a pair, each looking at its neighbour. In "A\nB" the LF
        // at offset 1 has an "A" before it, so the text is refused with byte 10 at offset 1.
        const bool lineEnd = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                             (c == '\n' && i > 0 && bytes[i - 1] == '\r');
        // Control characters other than the line ends, and the five bytes Windows-1252 leaves
        // undefined, are no text.
        const bool unassigned = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        // Tabs pass. The unassigned bytes also catch some text saved as UTF-8: a closing curly
        // quote is E2 80 9D there, and its last byte is refused.
        if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7F || unassigned)
            return ::testing::AssertionFailure() << "byte " << int(c) << " at offset " << i;
    }
    return ::testing::AssertionSuccess();
}

// The folder of the program this build made, as the program sees it (under Wine, through the
// drive Wine gives the Linux folder).
QString builtProgramDir()
{
#ifdef _WIN32
    // When there is no Wine path to give, the build folder is used as it stands.
    if (const auto wine = test::wineWindowsPath(QByteArrayLiteral(QUILLMARK_BUILT_PROGRAM_DIR)))
        return QDir::fromNativeSeparators(*wine);
#endif
    return QStringLiteral(QUILLMARK_BUILT_PROGRAM_DIR);
}

} // namespace

// The documents come with the program: in the build tree they lie beside it, and every menu item
// that opens one opens that copy.
TEST_F(ReferenceTest, EveryDocumentItemOpensTheDocumentBesideTheBuiltProgram)
{
    const QString program = builtProgramDir();
    ASSERT_FALSE(program.isEmpty());
    // Replaces the fixture's window with one whose program folder is the build folder, so the
    // actions below look for the real documents and not for files in the test's own folder.
    window = std::make_unique<quillmark::MainWindow>(quillmark::WindowSettings{program, &sound});
    window->show();
    const struct {
        const char *action;
        const char *document;
    } cases[] = {
        {"GeneralClericGuide", "guidec.txt"},
        {"GeneralMentGuide", "guidement.txt"},
        {"GeneralArcGuide", "guidearc.txt"},
        {"GeneralGuideMage", "guidemage.txt"},
        {"HelpSuck", "suck.txt"},
    };
    EditorRecorder editor;
    QStringList expected;
    // The recorder returns every path since it was made, so the expected list grows along with it:
    // after the third item both hold three paths, and its size is the number to wait for.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const QString path = QDir(program).filePath(QLatin1String(c.document));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(isWindowsText(file.readAll()));
        ASSERT_TRUE(action(QLatin1String(c.action))->isEnabled());
        action(QLatin1String(c.action))->trigger();
        expected << (test::kWindows ? QDir::toNativeSeparators(path) : path);
        EXPECT_EQ(editor.opened(int(expected.size())), expected);
    }
    EXPECT_TRUE(dialogs.shown().empty()) << "no message: every document was found and opened";

    // stats.htm: one page that needs nothing from outside.
    for (int i = 0; i < 4; ++i)
        dialogs.queueAnswer(Answer::Ok);
    dialogs.queueAnswer(Answer::Yes);
    action(QStringLiteral("Infostats"))->trigger();
    const QString stats = QDir(program).filePath(QStringLiteral("stats.htm"));
    // The address opener saw only this page, so none of the five text documents above went through
    // it.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(stats)});
    QFile page(stats);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("<meta charset=\"windows-1252\">"));
    // Plain substrings, so even an ordinary link to an http: address in the page fails the test,
    // not only images, scripts and style sheets that would be loaded.
    for (const char *outside : {"src=", "http:", "https:", "@import", "url("})
        EXPECT_FALSE(html.contains(outside)) << outside;
}
