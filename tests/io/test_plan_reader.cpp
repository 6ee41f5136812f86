/*
 * Checks that plan text turns back into the plan it was written from, and that text which is no
 * plan is refused with a message naming its source and, where there is one, the line. Plans come
 * from random builders or replayed steps, become bytes through planFileText, and return through
 * readPlanText for bytes, readPlanFromClipboardText for a string or readPlanFile for a path. Those
 * three hand back a PlanRead, whose ok() is asserted before its name and plan are compared. Line
 * numbers count from 1, and 0 stands for a fault that belongs to no line. The tests share
 * constants and text builders but no changing state.
 */
#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "plan/replay.h"
#include "qt_printers.h"
#include "sample_plan.h"
#include "support/forum_posts.h"
#include "support/plan_builders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmark {
namespace {

// The exact bytes matter, because tests derive variants by cutting them: the text ends in the last
// step's CR LF and then an empty line's CR LF, so chopping 2 bytes drops the empty line and
// chopping 4 leaves the last step without a line end. The steps are the same as replaying slots 1,
// 1, 4 for a Magician.
const QByteArray kAnn = "Ann the Magician\r\n"
                        "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                        "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                        "Level 3  -  Ice Law  -  Ice Dart 2\r\n"
                        "\r\n";

// The plan itself, field by field: not which box happens to be on show.
void expectSamePlan(const PlanState &got, const PlanState &want)
{
    // Non-fatal checks, so one run reports all the fields that differ. The caller has to set a
    // SCOPED_TRACE if it loops, since nothing here says which plan is being compared.
    EXPECT_EQ(got.profession, want.profession);
    EXPECT_EQ(got.level, want.level);
    EXPECT_EQ(got.known, want.known);
    EXPECT_EQ(got.selected, want.selected);
    EXPECT_EQ(got.listRow, want.listRow);
    EXPECT_EQ(got.resistStep, want.resistStep);
    EXPECT_EQ(got.rowColour, want.rowColour);
    EXPECT_EQ(got.recorder, want.recorder);
    EXPECT_EQ(got.spellgot, want.spellgot);
}

// Round trip in both directions: the plan read must equal the plan built, and writing it again
// must give the same bytes. The second check catches a loss that the compared fields would not
// show.
TEST(PlanReader, ReadsBackWhatIsSavedAndCopied)
{
    // Names with accents, with " the " of their own, with blanks and with what QString::arg
    // would take for a place holder.
    const QStringList names = {
        QStringLiteral("Ann"),
        QStringLiteral("Christopher"),
        QString::fromUtf8("Zo\u00eb"),
        QStringLiteral("Ann the Bold"),
        QStringLiteral(" the "),
        QStringLiteral("  Bo  "),
        QStringLiteral("%1 the %2"),
        QString(),
        QString::fromUtf8("J\u00fcrgen \u00c6"),
        QStringLiteral("Level 2  -  Fire Law  -  Fire Arrow 2"),
        QStringLiteral("Magician"),
    };
    // A fixed seed lets a failure be repeated with the same standard library. Another library may
    // draw other plans, since the standard fixes the output of mt19937 but not that of
    // uniform_int_distribution.
    std::mt19937 rng(20261221);
    // Counts on across professions so that names and step counts pair up differently for each one:
    // with 40 plans and 11 names, the second profession starts at names[40 % 11], which is
    // names[7], the empty name.
    int round = 0;
    for (const ProfessionInfo &p : professions()) {
        for (int n = 0; n < 40; ++n, ++round) {
            // The first four plans have set sizes of 1, 11, 21 and 31 steps, so a full-length plan
            // is requested for each profession whatever the generator draws. The other 36 take 0
            // to 31 steps, both ends included, which lets plans without steps occur as well.
            const int steps = n < 4 ? n * 10 + 1 : std::uniform_int_distribution<int>(0, 31)(rng);
            const PlanState byHand = test::randomPlan(p.profession, rng, steps, n % 4 == 3);
            const QString name = names[round % names.size()];
            SCOPED_TRACE(QStringLiteral("%1 the %2, level %3")
                             .arg(name, QString::fromUtf8(p.name.data(), qsizetype(p.name.size())))
                             .arg(byHand.level)
                             .toStdString());
            const QByteArray saved = planFileText(byHand, name);
            // Blanks around the name are no part of it.
            const QString kept = name.trimmed();
            // The reader gives back the trimmed name, so a re-written plan is compared with this
            // text and not with `saved`, which was made from the untrimmed name, such as "  Bo  ".
            const QByteArray again = planFileText(byHand, kept);

            // The second argument is just the source's name for messages; no such file is opened.
            const PlanRead opened = readPlanText(saved, QStringLiteral("Ann.txt"));
            ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
            EXPECT_EQ(opened.name, kept);
            expectSamePlan(opened.plan, byHand);
            EXPECT_EQ(planFileText(opened.plan, opened.name), again);

            // A forum post: blank lines around the plan, LF line ends, a blank line with blanks.
            QString post = fromWindows1252(saved);
            // The clipboard hands over characters rather than bytes, which is why the saved bytes
            // are decoded first and the line ends changed in the string.
            post.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            post = QStringLiteral("\n\n") + post + QStringLiteral("  \n\n");
            const PlanRead pasted = readPlanFromClipboardText(post);
            ASSERT_TRUE(pasted.ok()) << pasted.error.toStdString();
            EXPECT_EQ(pasted.name, kept);
            expectSamePlan(pasted.plan, byHand);
            EXPECT_EQ(planFileText(pasted.plan, pasted.name), again);
        }
    }
}

TEST(PlanReader, TheStepsAreReplayedWithTheLastStepsListSelected)
{
    const PlanRead read = readPlanText(kAnn, QStringLiteral("Ann.txt"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.name, QStringLiteral("Ann"));
    // Slot 1 is Fire Law and slot 4 is Ice Law, so {1, 1, 4} is what the three step lines of kAnn
    // say. The expected plan comes from replay(), which keeps this test independent of how the
    // reader finds the slots.
    expectSamePlan(read.plan, replay(Profession::Magician, std::vector<int>{1, 1, 4}).plan);
    EXPECT_EQ(read.plan.selected, 4);
    EXPECT_EQ(read.plan.knownCount(1), 5);
    EXPECT_EQ(read.plan.spellgot, annsPlan().spellgot);

    // A name line alone is a valid plan: level 0, with the first list selected because there is no
    // last step to take the selection from.
    const PlanRead empty = readPlanText("Bo the Cleric\r\n\r\n", QStringLiteral("Bo.txt"));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.plan.level, 0);
    EXPECT_EQ(empty.plan.selected, 1);
    EXPECT_EQ(empty.plan.profession, Profession::Cleric);
}

TEST(PlanReader, AcceptsTheTextsOfOtherEditorsAndPages)
{
    // `what` labels the failing case and `name` is the name expected. There is no field for the
    // plan, because all the cases spell out the same three steps.
    struct Case {
        const char *what;
        QByteArray bytes;
        QString name;
    };
    QByteArray lf = kAnn;
    lf.replace("\r\n", "\n");
    QByteArray trailingBlanks = kAnn;
    trailingBlanks.replace("\r\n", " \t \r\n");
    // Cut loose from the name line so that a case can put its own name line in front, in the
    // encoding it tests. The steps are plain ASCII and read the same in UTF-8 and Windows-1252.
    const QByteArray steps = kAnn.mid(kAnn.indexOf("Level 1"));
    const QString zoe = QString::fromUtf8("Zo\u00eb");
    // The encoding cases turn on whether the whole text is valid UTF-8. "Zo\xC3\xAB" is, and gives
    // one accented letter; in "Zo\xEB " the byte 0xEB lacks its following bytes, so the text is
    // taken as Windows-1252. That outranks the mark EF BB BF, which then becomes three characters
    // of the name. FE FF likewise stays part of the name. 0xA0, the no-break space, has to count
    // as a blank around the dashes.
    const std::vector<Case> cases = {
        {"LF line ends", lf, "Ann"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFZo\xC3\xAB the Magician\r\n" + steps, zoe},
        {"UTF-8 without a mark", "Zo\xC3\xAB the Magician\n" + steps, zoe},
        {"Windows-1252", "Zo\xEB the Magician\r\n" + steps, zoe},
        {"Windows-1252 typographic", "\x80uro \x8C the Magician\r\n" + steps,
         QString::fromUtf8("\u20acuro \u0152")},
        {"trailing blanks", trailingBlanks, "Ann"},
        {"blank lines before and after", "\r\n  \r\n\r\n" + kAnn + "\r\n\t\r\n\r\n", "Ann"},
        {"no final empty line", kAnn.chopped(2), "Ann"},
        {"no final line end", kAnn.chopped(4), "Ann"},
        {"a doubled CR", QByteArray(kAnn).replace("\r\n", "\r\r\n"), "Ann"},
        {"a name that begins like the UTF-16 mark", "\xFE\xFFZo the Magician\r\n" + steps,
         QString::fromUtf8("\u00fe\u00ffZo")},
        // Read as UTF-8, this file would not be text.
        {"a name that begins like the UTF-8 mark", "\xEF\xBB\xBFZo\xEB the Magician\r\n" + steps,
         QString::fromUtf8("\u00ef\u00bb\u00bfZo\u00eb")},
        {"a name with the in it", "Ann the Bold the Magician\r\n" + steps, "Ann the Bold"},
        {"single blanks around the dashes",
         "Ann the Magician\n"
         "Level 1 - Fire Law - Fire Arrow 1\n"
         "Level 2 - Fire Law - Fire Arrow 2\n"
         "Level 3 -\xA0Ice Law\xA0\xA0-\xA0 Ice Dart 2\n",
         "Ann"},
        {"the printout's indent",
         "Ann the Magician\n"
         "        Level 1  -  Fire Law  -  Fire Arrow 1\n"
         "        Level 2  -  Fire Law  -  Fire Arrow 2\n"
         "        Level 3  -  Ice Law  -  Ice Dart 2\n",
         "Ann"},
    };
    const PlanState ann = replay(Profession::Magician, std::vector<int>{1, 1, 4}).plan;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanRead read = readPlanText(c.bytes, QStringLiteral("Ann.txt"));
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.name, c.name);
        expectSamePlan(read.plan, ann);
    }

    // A step that gains nothing ends in the separator; its final blanks may be gone.
    const QByteArray nothing = "Ann the Magician\r\n"
                               "Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
                               "Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
                               "Level 3  -  Fire Law  -  Fire Bolt 1\r\n"
                               "Level 4  -  Fire Law  -  Fire Bolt 2\r\n"
                               "Level 5  -  Fire Law  -";
    // The text stops right after the last dash. A fifth step in Fire Law gains nothing, so the
    // missing spell is correct here and must not be taken for a cut-off line.
    const PlanRead read = readPlanText(nothing, QStringLiteral("Ann.txt"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // The step is still recorded, as an empty entry at the end of the first list, so that the
    // number of entries keeps matching the steps taken.
    EXPECT_EQ(read.plan.spellgot[0].back(), "");
    // Writing restores what the input had lost: the two blanks after the dash, the line end and
    // the closing empty line.
    EXPECT_EQ(planFileText(read.plan, read.name), nothing + "  \r\n\r\n");
}

// What a post reads as, through the clipboard or a file named `source`.
void expectPostRead(const test::ForumPost &post, const PlanRead &read, const QString &source)
{
    // An empty `fault` marks a post that must be read. A failed ASSERT_TRUE leaves just this
    // function, so the caller's loop goes on with the next read.
    if (post.fault.isEmpty()) {
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.name, post.name);
        expectSamePlan(read.plan, test::planOf(post.profession, post.steps));
        // The expected note is stored without its beginning, because the source's name comes first
        // and differs between clipboard and file. A post without a note must leave the note empty.
        EXPECT_EQ(read.note, post.note.isEmpty() ? QString() : source + post.note);
    } else {
        // The three-argument arg() fills all the place holders in one pass, so a percent sign
        // inside the fault text is left as it is.
        EXPECT_EQ(
            read.error,
            QStringLiteral("%1, line %2: %3").arg(source, QString::number(post.line), post.fault));
        EXPECT_EQ(read.line, post.line);
        // A refused text must hand out an untouched plan, not the steps that were read before the
        // fault.
        EXPECT_EQ(read.plan, PlanState{});
    }
}

TEST(PlanReader, FindsThePlanInForumPostsChatAndMail)
{
    const QString clipboard = QLatin1String(kClipboardSource);
    for (const test::ForumPost &post : test::forumPosts()) {
        SCOPED_TRACE(post.what);
        // The same post is read twice and must give the same plan, fault and line. For the
        // clipboard, a post marked as html goes in as the second argument with empty plain text;
        // for the file, its markup is simply the file's content.
        expectPostRead(post,
                       post.html ? readPlanFromClipboardText(QString(), post.text)
                                 : readPlanFromClipboardText(post.text),
                       clipboard);
        expectPostRead(post, readPlanText(post.text.toUtf8(), QStringLiteral("Post.txt")),
                       QStringLiteral("Post.txt"));
    }
}

// The start of a plan file and `lines` steps of Fire Law.
QByteArray fireLaw(int lines)
{
    // There are four gains, so `lines` may be 0 to 4; a larger number would read past the array.
    static const char *gains[] = {"Fire Arrow 1", "Fire Arrow 2", "Fire Bolt 1", "Fire Bolt 2"};
    QByteArray text = "Ann the Magician\r\n";
    for (int i = 0; i < lines; ++i)
        text += "Level " + QByteArray::number(i + 1) + "  -  Fire Law  -  " + gains[i] + "\r\n";
    return text;
}

// A Magician plan at level 31.
QByteArray fullPlan()
{
    PlanState plan;
    newPlan(plan, Profession::Magician);
    // One list can't be relied on to reach the highest level, so each is researched until it takes
    // no more steps and the next one is then selected. The level is tested before research() is
    // called, so no step is tried at the highest level.
    for (int slot : {1, 2, 4, 3}) {
        selectList(plan, slot);
        while (plan.level < kMaxLevel && research(plan) == ResearchOutcome::Taken) {
        }
    }
    // Has to be a non-fatal check, since gtest's ASSERT macros can't be used in a function that
    // returns a value.
    EXPECT_EQ(plan.level, kMaxLevel);
    return planFileText(plan, QStringLiteral("Ann"));
}

TEST(PlanReader, EveryFaultIsNamedWithItsLine)
{
    // With `line` 0 the message must carry no line number. `part` loosens just the comparison of
    // the message; the line and the beginning of the message are checked in either case.
    struct Case {
        const char *what;
        QByteArray bytes;
        int line;
        QString message; // the whole message, or with `part` only a part of it
        bool part = false;
    };
    const QByteArray full = fullPlan();
    const QByteArray lastStep = full.mid(full.lastIndexOf("Level 31"));
    // Some inputs depend on small details. Level 99999999999 is too large for 32 bits, yet the
    // message must repeat it digit for digit. Lists and spells are quoted as the user typed them,
    // such as "fire ball 2", while the expected spell has its proper spelling. Texts with NUL
    // bytes are given a length, because a QByteArray made from a plain literal would end at the
    // first NUL. Character codes are decimal: \x1B is 27, \v is 11 and C2 85 is 133.
    const std::vector<Case> cases = {
        {"the example", fireLaw(2) + "Level 3  -  Fire Law  -  Fire Ball 2\r\n\r\n", 4,
         "Ann.txt, line 4: \"Fire Law\" gains Fire Bolt 1 at this step, not Fire Ball 2."},
        {"no profession", "Ann the Wizard\r\n\r\n", 0,
         "Ann.txt: No plan found: a plan starts with a name line, then a line such as \"Level 1 "
         "- Fire Law - Fire Arrow 1\"."},
        {"a level missing", fireLaw(1) + "Level 3  -  Fire Law  -  Fire Arrow 2\r\n", 3,
         "Ann.txt, line 3: level 2 is missing: this line is level 3."},
        {"a level twice", fireLaw(2) + "Level 2  -  Fire Law  -  Fire Bolt 1\r\n", 4,
         "Ann.txt, line 4: level 3 should come next, not level 2."},
        {"level 0 first", "Ann the Magician\r\nLevel 0  -  Fire Law  -  Fire Arrow 1\r\n", 2,
         "Ann.txt, line 2: level 1 should come next, not level 0."},
        {"above 31", fireLaw(1) + "Level 99999999999  -  Fire Law  -  Fire Arrow 2\r\n", 3,
         "Ann.txt, line 3: there is no level 99999999999: a plan goes up to level 31."},
        {"level 32", full.chopped(2) + QByteArray(lastStep).replace("31", "32"), 33,
         "Ann.txt, line 33: there is no level 32: a plan goes up to level 31."},
        {"a step after 31", full.chopped(2) + lastStep, 33,
         "Ann.txt, line 33: the plan has reached level 31, the highest level, so no step can "
         "follow."},
        {"another profession's list", fireLaw(1) + "Level 2  -  Void Law  -  Fire Arrow 2\r\n", 3,
         "Ann.txt, line 3: \"Void Law\" is not a Magician list: a Magician researches Fire Law, "
         "Earth Law, Elemental Shields or Ice Law."},
        {"an Arcanist's lists", "Al the Arcanist\r\nLevel 1  -  Fire Law  -  \r\n", 2,
         "\"Fire Law\" is not an Arcanist list: an Arcanist researches Void Law, Mana Law, "
         "Arcane Signs or Arcane Protection.",
         true},
        {"a full list",
         "Bo the Cleric\r\n"
         "Level 1  -  Lifegiving  -  Call Dead\r\n"
         "Level 2  -  Lifegiving  -  \r\n",
         3,
         "Ann.txt, line 3: \"Lifegiving\" is already full: no research step goes into it any "
         "more."},
        {"a spell where the step gains none",
         fireLaw(4) + "Level 5  -  Fire Law  -  Fire Bolt 3\r\n", 6,
         "Ann.txt, line 6: \"Fire Law\" gains nothing at this step, not Fire Bolt 3."},
        // The first faulty line wins, whether the fault is in the line or in the replay.
        {"an earlier wrong spell before a broken line",
         fireLaw(1) + "Level 2  -  Fire Law  -  Fire Bolt 1\r\nLevel 9\r\n", 3,
         "gains Fire Arrow 2 at this step, not Fire Bolt 1.", true},
        {"empty", "", 0, "Ann.txt holds no plan: there is no text in it."},
        {"blank lines only", "\r\n \r\n\t\r\n", 0,
         "Ann.txt holds no plan: there is no text in it."},
        {"a NUL byte", fireLaw(1) + QByteArray("Level 2\0", 8), 3,
         "Ann.txt, line 3: this line holds a NUL byte; a plan is plain text."},
        {"a control character", "Ann\x1B the Magician\r\n", 1,
         "Ann.txt, line 1: this line holds a control character (code 27); a plan is plain "
         "text."},
        {"a step parted from the plan by other text",
         fireLaw(2) + "Nice, right?\r\nLevel 3  -  Fire Law  -  Fire Bolt 1\r\n", 5,
         "Ann.txt, line 5: this step of level 3 is parted from the steps above it by line 4, which "
         "is no step; a plan ends at the first line after its steps that is none."},
        {"no list of any profession and no name line", "Level 1  -  Fire Lw  -  Fire Arrow 1\r\n",
         1,
         "Ann.txt, line 1: \"Fire Lw\" is no list of any profession, and no line before it names "
         "the profession, such as \"Ann the Magician\"."},
        {"a wrong spell in other letters", fireLaw(2) + "Level 3  -  fire law  -  fire ball 2\r\n",
         4, "Ann.txt, line 4: \"fire law\" gains Fire Bolt 1 at this step, not fire ball 2."},
        {"a vertical tab inside a line", "Ann the\vMagician\r\n", 1,
         "line 1: this line holds a control character (code 11)", true},
        {"a C1 control in UTF-8", "Ann\xC2\x85 the Magician\r\n", 1, "(code 133)", true},
        {"a byte no code page has", "\r\nZo\x81 the Magician\r\n", 2,
         "Ann.txt, line 2: this line holds the byte 0x81, which is a character neither in "
         "Windows-1252 nor in UTF-8; a plan is plain text."},
        {"UTF-16",
         QByteArray("\xFF\xFE"
                    "A\0n\0n\0",
                    8),
         0,
         "Ann.txt is saved as UTF-16 (Unicode) text; a plan file is read only as Windows-1252 "
         "(ANSI) or UTF-8 text."},
        {"over 64 KiB", "Ann the Magician\r\n" + QByteArray(kMaxPlanBytes, '\n'), 0,
         "Ann.txt is larger than 64 KiB: too large for a plan file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanRead read = readPlanText(c.bytes, QStringLiteral("Ann.txt"));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.line, c.line);
        if (c.part)
            EXPECT_TRUE(read.error.contains(c.message)) << read.error.toStdString();
        else
            EXPECT_EQ(read.error, c.message);
        // Needed for the `part` cases above all, whose messages are otherwise searched only for a
        // fragment: the source's name must come first, followed by the line if there is one.
        EXPECT_TRUE(c.line ? read.error.startsWith(QStringLiteral("Ann.txt, line %1: ").arg(c.line))
                           : read.error.startsWith(QStringLiteral("Ann.txt ")) ||
                                 read.error.startsWith(QStringLiteral("Ann.txt: ")))
            << read.error.toStdString();
        // A failed read must not leak a half-read plan to a caller, even where the name line and
        // some steps were good.
        EXPECT_TRUE(read.name.isEmpty());
        EXPECT_EQ(read.plan.profession, Profession::None);
        EXPECT_EQ(read.plan.level, 0);
    }

    // 64 KiB is still a plan, however much of it is blank lines.
    const QByteArray padded = kAnn + QByteArray(kMaxPlanBytes - kAnn.size(), '\n');
    EXPECT_TRUE(readPlanText(padded, QStringLiteral("Ann.txt")).ok());
}

TEST(PlanReader, TheWorstTextsTakeWorkInProportionToTheirLength)
{
    // Twenty reads of each: a reader that backtracked over a run of blanks took 5.5 s a read of
    // the first of them, a hundred seconds in all; one that reads each character a bounded number
    // of times needs milliseconds. The limit leaves room for a machine under any load.
    QProcess probe;
    // The reads run in a program of their own, because a reader stuck inside this process could
    // not be stopped by the test. The argument is the number of reads of each text.
    probe.start(QStringLiteral(QUILLMARK_READ_PROBE), {QStringLiteral("20")});
    ASSERT_TRUE(probe.waitForStarted()) << probe.errorString().toStdString();
    // The limit is in milliseconds. On a timeout the program is killed, so that a hanging reader
    // does not outlive the test.
    const bool finished = probe.waitForFinished(60000);
    if (!finished)
        probe.kill();
    EXPECT_TRUE(finished) << "reading the worst texts twenty times took over a minute";
    EXPECT_EQ(probe.exitCode(), 0);
}

TEST(PlanReader, TheClipboardIsNamedWhereAFileWouldBe)
{
    struct Case {
        QString text;
        int line;
        QString message;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\n\nAnn the Magician\nLevel 1  -  Fire Law  -  Fire Bolt 1\n"), 4,
         "The clipboard, line 4: \"Fire Law\" gains Fire Arrow 1 at this step, not Fire Bolt 1."},
        {QString(), 0, "The clipboard holds no plan: there is no text in it."},
        {QStringLiteral(" \n\n"), 0, "The clipboard holds no plan: there is no text in it."},
        {QStringLiteral("Ann the Magician\n") + QChar(0xD800), 2,
         "The clipboard, line 2: this line holds a broken character (half of a character pair); "
         "a plan is plain text."},
        {QStringLiteral("Ann the Magician\n") + QString(kMaxPlanBytes, u'\n'), 0,
         "The clipboard holds more than 64 KiB of text: too much for a plan."},
        // Characters of two or three UTF-8 bytes count as such.
        {QStringLiteral("Ann the Magician\n") + QString(kMaxPlanBytes / 3, QChar(0x20AC)), 0,
         "The clipboard holds more than 64 KiB of text: too much for a plan."},
    };
    for (const Case &c : cases) {
        const PlanRead read = readPlanFromClipboardText(c.text);
        EXPECT_FALSE(read.ok());
        EXPECT_EQ(read.line, c.line);
        EXPECT_EQ(read.error, c.message);
    }

    // A mark at the start, CR LF line ends and characters outside Windows-1252 in the name.
    const PlanRead read = readPlanFromClipboardText(
        QChar(0xFEFF) + fromWindows1252(kAnn).replace("Ann", "\u540d Ann"));
    // The mark must not end up in the name, while a character that Windows-1252 lacks must
    // survive, since clipboard text is not converted to that code page on the way in.
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.name, QString::fromUtf8("\u540d Ann"));
    EXPECT_EQ(read.plan.level, 3);
}

TEST(PlanReader, FilesThatAreNoPlanText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path of the new file. The QFile is closed, and its data written out, when
    // the lambda ends, so the reader finds the whole content. The open is checked with EXPECT
    // because the lambda returns a value.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    const PlanRead ann = readPlanFile(write(QStringLiteral("Ann.txt"), kAnn));
    ASSERT_TRUE(ann.ok()) << ann.error.toStdString();
    EXPECT_EQ(ann.name, QStringLiteral("Ann"));
    EXPECT_EQ(ann.plan.level, 3);

    // Messages name the file, not the folder it is in.
    const QString wrong = write(QStringLiteral("Bad.txt"), fireLaw(1) + "Level 2\r\n");
    EXPECT_EQ(readPlanFile(wrong).error,
              QStringLiteral("Bad.txt, line 3: this line should be the step of level 2, in the "
                             "form \"Level 2  -  <list>  -  <spell>\"."));
    // The reason in brackets is the system's own ("No such file or directory").
    const QString missing = readPlanFile(dir.filePath(QStringLiteral("None.txt"))).error;
    // Only the fixed beginning and end are compared, as the text between the brackets varies with
    // the system and its language.
    EXPECT_TRUE(missing.startsWith(QStringLiteral("None.txt cannot be read (")) &&
                missing.endsWith(QStringLiteral(").")))
        << missing.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.txt")));
    EXPECT_EQ(readPlanFile(dir.filePath(QStringLiteral("Folder.txt"))).error,
              QStringLiteral("Folder.txt is a folder, not a plan file."));
    EXPECT_EQ(
        readPlanFile(write(QStringLiteral("Big.txt"), kAnn + QByteArray(kMaxPlanBytes, ' '))).error,
        QStringLiteral("Big.txt is larger than 64 KiB: too large for a plan file."));
    const PlanRead binary =
        readPlanFile(write(QStringLiteral("Picture.txt"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)));
    EXPECT_EQ(binary.error, QStringLiteral("Picture.txt, line 2: this line holds a control "
                                           "character (code 26); a plan is plain text."));

#ifdef _WIN32
    // Windows has no FIFOs in the file system. A file another program holds open without sharing
    // it cannot be read.
    const QString locked = write(QStringLiteral("Locked.txt"), kAnn);
    // The third argument, a share mode of 0, is what makes other attempts to open the file fail
    // while this handle is open.
    const HANDLE holder =
        CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(locked).utf16()),
                    GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The message is stored first and checked after the handle is closed, since Windows would not
    // let the temporary folder be removed while the file is held open.
    const QString error = readPlanFile(locked).error;
    CloseHandle(holder);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Locked.txt cannot be read (")))
        << error.toStdString();
#else
    // A pipe would keep the reader waiting for a writer.
    const QString pipe = dir.filePath(QStringLiteral("Pipe.txt"));
    // Nothing opens the pipe for writing, so the reader has to look at the kind of file before it
    // opens it; a blocking open would hang this test.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(readPlanFile(pipe).error,
              QStringLiteral("Pipe.txt is not a plain file, so it holds no plan."));

    if (geteuid() != 0) { // root reads whatever it likes
        const QString locked = write(QStringLiteral("Locked.txt"), kAnn);
        // Leaves the owner with write permission alone, so opening the file for reading fails. The
        // temporary folder can still delete it, because on Unix that depends on the folder's
        // permissions and not the file's.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        EXPECT_TRUE(
            readPlanFile(locked).error.startsWith(QStringLiteral("Locked.txt cannot be read (")));
    }
#endif
}

} // namespace
} // namespace quillmark
