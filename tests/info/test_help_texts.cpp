/*
 * Holds the texts of the help, stats and profession screens to their expected length, wording and
 * line structure. allBoxes() gathers them into one table, where some boxes appear again as single
 * lines cut out by lines(), and the first test measures each row. The other tests call the text
 * functions directly and check exact wording, entry order, blank lines and what an unknown
 * profession name gets. Before indexing a list of boxes they assert its size, because a failed
 * EXPECT would carry on into the bad index. The tests share no changing state and can run in any
 * order.
 */
#include "info/help_texts.h"
#include "info/profession_info.h"
#include "info/publisher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace quillmark::info;
namespace publisher = quillmark::publisher;

namespace {

// Splits a box into its lines; a box ending in "\r" has an empty last line.
std::vector<std::string> lines(std::string_view box)
{
    // There is one more element than the box has "\r": "a\rb" gives "a" and "b", and an empty box
    // gives one empty line. The pieces are copies, so the box may be a temporary.
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = box.find('\r', start)) != std::string_view::npos; start = end + 1)
        result.emplace_back(box.substr(start, end - start));
    // The loop stops when no "\r" is left, so the last line, or a whole box without "\r", is added
    // here.
    result.emplace_back(box.substr(start));
    return result;
}

// The search is case-sensitive, and an empty part is found in any text.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// One row of the table: a whole box, or a part of one that is measured separately.
struct Box {
    std::string name;
    std::string text;
    std::size_t length; // the length the text was written to
    // A row that leaves this out holds an empty string, so its content check passes for any text.
    std::string mustContain = {};
};

// An index past the end gives an empty string instead of undefined behaviour. The lengths in the
// table are all above zero, so a missing box fails its lower bound under its own name while the
// other rows are still measured.
std::string boxAt(const std::vector<std::string> &boxes, std::size_t i)
{
    return i < boxes.size() ? boxes[i] : std::string();
}

// The same rule for lists of views; the text is copied, so a Box owns what it holds.
std::string boxAt(const std::vector<std::string_view> &boxes, std::size_t i)
{
    return i < boxes.size() ? std::string(boxes[i]) : std::string();
}

// Every message box of the profession, stats and help screens, with the parts of a box whose
// length is known on its own. Texts that name the publisher's settings are measured as built
// with the default settings.
std::vector<Box> allBoxes()
{
    const auto how = howToUseBoxes();
    const auto lingo = lingoBoxes();
    const auto about = aboutBoxes();
    const auto hackers = lines(hackersText());
    const auto note = lines(noteText());
    // The rows below pick lines by index, so a "\r" added to or removed from the first about box
    // shifts the parts after it.
    const auto credits = lines(boxAt(about, 0));
    auto profession = [](std::string_view name, std::size_t i) {
        return boxAt(professionBoxes(name), i);
    };
    // A whole box and its parts must agree: the hackers text is 623 + 1 + 350 = 974, the 1 being
    // the "\r" between the paragraphs. Parts catch what the whole box would let through: without
    // its 61-character last line the first about box would have about 856 characters, still above
    // its lower bound of 825.3.
    return {
        {"Magician 1", profession("Magician", 0), 784},
        {"Magician 2", profession("Magician", 1), 1007},
        {"Cleric 1", profession("Cleric", 0), 759},
        {"Cleric 2", profession("Cleric", 1), 654},
        {"Mentalist 1", profession("Mentalist", 0), 996},
        {"Mentalist 2", profession("Mentalist", 1), 1015},
        {"Arcanist 1", profession("Arcanist", 0), 1015},
        {"Arcanist 2", profession("Arcanist", 1), 610},
        {"stats intro", std::string(statsIntro()), 195},
        {"stats list", std::string(statsList()), 471},
        {"Magician stats", std::string(statAdvice("Magician")), 329},
        {"Mentalist stats", std::string(statAdvice("Mentalist")), 373},
        {"Cleric stats", std::string(statAdvice("Cleric")), 250},
        {"Arcanist stats", std::string(statAdvice("Arcanist")), 410},
        {"cathedral", std::string(statsCathedral()), 126},
        {"stats question", std::string(statsQuestion()), 180, "mythic games"},
        {"how to use 1", boxAt(how, 0), 1002, "File > New"},
        {"how to use 2", boxAt(how, 1), 144},
        {"hackers", hackersText(), 974, publisher::cheatReportEmail},
        {"hackers, paragraph 1", boxAt(hackers, 0), 623, "Print Screen"},
        {"hackers, paragraph 2", boxAt(hackers, 1), 350},
        {"lingo 1", boxAt(lingo, 0), 1022},
        {"lingo 2", boxAt(lingo, 1), 790, "OP Hunt"},
        {"lingo remark", boxAt(lingo, 2), 185},
        {"about 1", boxAt(about, 0), 917},
        {"about 1, notice", boxAt(credits, 3), 279, "not affiliated"},
        {"about 1, characters", boxAt(credits, 5), 506, "reset"},
        {"about 1, other game", boxAt(credits, 7), 61},
        {"about 2", boxAt(about, 1), 265, "OP Mage"},
        {"about 3", boxAt(about, 2), 850, publisher::contactEmail},
        {"about 4", boxAt(about, 3), 156, publisher::contactEmail},
        {"note", noteText(), 580},
        {"note, paragraph 1", boxAt(note, 0), 319, "engagego.ini"},
        {"note, paragraph 2", boxAt(note, 1), 260, publisher::contactEmail},
        {"sequel", sequelText(), 177, publisher::sequelUrl},
        {"next version", nextVersionText(), 317},
    };
}

TEST(HelpTexts, EveryBoxKeepsItsLengthAndFitsOneMessageBox)
{
    // The checks in this loop are all EXPECTs, so one bad box does not hide the ones after it.
    for (const Box &box : allBoxes()) {
        SCOPED_TRACE(box.name);
        // A tenth either way: a row of 784 accepts 706 to 862 characters.
        const double tolerance = double(box.length) / 10.0;
        // For rows of 931 or more this cap is tighter than the tolerance: 1022 would allow up to
        // 1124, but 1024 is the limit.
        EXPECT_LE(box.text.size(), 1024u);
        EXPECT_GE(double(box.text.size()), double(box.length) - tolerance);
        EXPECT_LE(double(box.text.size()), double(box.length) + tolerance);
        // Message boxes take "\r" between lines; a "\n" would show as a second break.
        EXPECT_FALSE(contains(box.text, "\n"));
        // Beyond "\r", just the printable ASCII range 32 to 126 passes, so tabs, typographic
        // quotes and accented letters fail.
        EXPECT_TRUE(std::all_of(box.text.begin(), box.text.end(),
                                [](unsigned char c) { return c == '\r' || (c >= 32 && c < 127); }));
        EXPECT_TRUE(contains(box.text, box.mustContain));
    }
}

// Two lines mean exactly one "\r" in the text, with none added at the end unless the middle one is
// gone.
TEST(HelpTexts, HackersAndNoteAreTwoParagraphs)
{
    EXPECT_EQ(lines(hackersText()).size(), 2u);
    EXPECT_EQ(lines(noteText()).size(), 2u);
}

// The misspellings, such as "Highth" and "supposivly", are part of the expected text. Correcting
// them in the help texts alone makes this test fail.
TEST(HelpTexts, QuotedTextsAreVerbatim)
{
    EXPECT_EQ(statsList(),
              "Here is a list of what each stat mythic games says does for you\r"
              "Constitution - HP\r"
              "Agility - Strafing speed\r"
              "Strength - Jumping Highth\r"
              "Quickness - Running Speed\r"
              "Empathy - Only good to mages and arcanists for more mana\r"
              "Presence - Only good to ments and arcanists for more mana\r"
              "Intuition - Only good to clerics and arcanists for more mana\r"
              "Disipline - Helps resist target spells (mind spells, haste spells, bleed spells)\r"
              "The rest supposivly dont do anything for your character");
    EXPECT_EQ(statsCathedral(), "High strength can help you greatly in the cathedral of light.  "
                                "With high strength there, you can jump the side rails by cpool.");
    const auto how = howToUseBoxes();
    ASSERT_EQ(how.size(), 2u);
    EXPECT_EQ(how[1], "Quickkeys:\rPress enter on a list to research.  Press up and down to scroll "
                      "through lists.  Check the menus for short cuts to items in the menus.");
}

TEST(HelpTexts, LingoBoxesHoldTheFortyEntriesInOrder)
{
    // Neighbouring literals without a comma between them form one entry, as in "Rez Pup". A comma
    // lost between two entries would join them and make the list one short.
    const std::vector<std::string> expected = {
        "MS = Magestorm, or sometimes manastrike or mana storm",
        "Mana = Your power points, a.k.a. magic power (blue bar)",
        "Ley = Your ability to regain mana (purple bar)",
        "Fatigue = Your running energy and time between spells (yellow bar)",
        "Fat = Same thing as fatigue",
        "HP = Your Hit Points, a.k.a. health (green bar)",
        "Lag = The time it takes for your comp to send and receive data",
        "FPS = Frames per second, a.k.a. pictures per second - animation",
        "Bias = Change a pool's color to your own team's",
        "Pup = A new player or a crappy player",
        "Rez Pup = A cleric who stays in shrine and all he does is raise the dead, and steal "
        "Rez's from other clerics",
        "Rez Kill = Killing a player who has just been raised",
        "Lag Bolt = Bolts that come threw walls and hit you well after you are done fighting.",
        "Mage Stack = When 1 team has a lot of mages so players get raped by bolts",
        "Raped = When you are ganged up on by many people",
        "Owned = killed",
        "Newbie = A New player",
        "Stack = A team that has a lot more players then another team - unfair",
        "OP = The Policemen of Magestorm",
        "OP Hunt = All players go on same team and try to kill the OP",
        "HTO = Hunt The OP, Same as OP Hunt",
        "OOM = Out of mana",
        "Bugged = A player cant be hit, or one of there spells dosn't work right",
        "BH = Battal Heal",
        "TY or Thx = Thanks",
        "Stats = Your characters abilities, like running speed",
        "GG = Good Game",
        "WTG = Way to Go",
        "LOL = Laughing out loud (that was funny)",
        "ROFL = Rolling on floor laughing (that was really funny)",
        "WTF = What the fuc*",
        "=) = a sideways smile face",
        "BRB = Be right back",
        "BBL = Be back later",
        "AFK = Away from keyboard",
        "Guild = An online group",
        "", // the guild tag entry, checked below
        "Removed = 12 hour ban from magestorm",
        "Logging = Leaving the game to escape death",
        "Walled = Casting walls to block people from escaping or cast a wall right on them so "
        "they cant move.",
    };
    // The trailing space belongs to the prefix, so the size check further down counts only what
    // comes after it.
    const std::string_view tagStart =
        "Tag = A mark that shows wich guild a player belongs to...like ";

    const auto boxes = lingoBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // Two characters below the 1024 limit, so a further entry would not fit in this box. Rewording
    // any of its entries to another length breaks this exact check.
    EXPECT_EQ(boxes[0].size(), 1022u);
    EXPECT_TRUE(boxes[0].ends_with("OP = The Policemen of Magestorm\r"));
    EXPECT_TRUE(boxes[1].starts_with("OP Hunt"));
    EXPECT_TRUE(boxes[1].ends_with("\r"));
    EXPECT_FALSE(boxes[2].ends_with("\r"));

    std::vector<std::string> entries = lines(boxes[0]);
    // Each entry ends in "\r", so lines() adds an empty element after the last one. It is removed
    // here, or it would sit between entries 19 and 20 and shift the rest.
    ASSERT_EQ(entries.size(), 20u); // 19 entries and what follows the last "\r"
    EXPECT_EQ(entries.back(), "");
    entries.pop_back();
    std::vector<std::string> second = lines(boxes[1]);
    // 21 entries and the empty element; with the 19 from the first box that makes 40.
    ASSERT_EQ(second.size(), 22u);
    EXPECT_EQ(second.back(), "");
    // Stopping one before the end drops the empty element of the second box.
    entries.insert(entries.end(), second.begin(), second.end() - 1);
    // Equal sizes let the loop index both lists with the same i.
    ASSERT_EQ(entries.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Counts from 1, so a failure in the guild tag entry is reported as 37.
        SCOPED_TRACE(i + 1);
        if (expected[i].empty()) {
            ASSERT_TRUE(entries[i].starts_with(tagStart));
            EXPECT_GT(entries[i].size(), tagStart.size()); // an example tag follows
        } else {
            EXPECT_EQ(entries[i], expected[i]);
        }
    }
}

TEST(HelpTexts, AboutCreditsHaveTheirLinesAndEmptyLines)
{
    const auto about = aboutBoxes();
    ASSERT_EQ(about.size(), 4u);
    const auto credits = lines(about[0]);
    ASSERT_EQ(credits.size(), 8u);
    EXPECT_EQ(credits[0], "Quillmark 1.0");
    EXPECT_TRUE(credits[1].starts_with("Written By: "));
    // Compared with the publisher's settings instead of literals, so this check follows a changed
    // name.
    EXPECT_TRUE(contains(credits[1], publisher::authorName));
    EXPECT_TRUE(contains(credits[1], publisher::authorHandle));
    EXPECT_TRUE(contains(credits[2], "1999"));
    EXPECT_TRUE(contains(credits[2], publisher::makerName));
    EXPECT_EQ(credits[4], "");
    EXPECT_EQ(credits[6], "");
}

TEST(ProfessionInfo, OnlyTheFourExactNamesHaveTexts)
{
    for (std::string_view name : {"Magician", "Cleric", "Mentalist", "Arcanist"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(professionBoxes(name).size(), 2u);
        EXPECT_FALSE(statAdvice(name).empty());
    }
    // The lookup must neither ignore case nor trim spaces nor accept similar names; an unknown
    // name gives empty results, not a default text.
    for (std::string_view name : {"", "magician", "Magician ", " Cleric", "Mage", "Warrior"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(professionBoxes(name).empty());
        EXPECT_TRUE(statAdvice(name).empty());
    }
}

// The Guides menu has only the Cleric guide enabled: each profession's second box points to its
// guide, and every one but the Cleric's says that the guide is disabled.
TEST(ProfessionInfo, SecondBoxPointsToTheGuideAndSaysWhetherItWorks)
{
    struct Case {
        std::string_view profession;
        std::string_view guide;
        std::string_view disabled; // "" where the guide works
    };
    const Case cases[] = {
        {"Magician", "General Guide to Magicians", "(currently disabled)"},
        {"Cleric", "General Guide to Clericing", ""},
        {"Mentalist", "General Guide to Mentalists", "(Currently disabled)"},
        {"Arcanist", "General Guide to Arcanists", "(Currently disabled)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profession);
        const auto boxes = professionBoxes(c.profession);
        ASSERT_EQ(boxes.size(), 2u);
        // Both words are matched by case, so a lower-case "guide" in the first box would pass.
        EXPECT_FALSE(contains(boxes[0], "Guide"));
        EXPECT_FALSE(contains(boxes[0], "disabled"));
        EXPECT_TRUE(contains(boxes[1], c.guide));
        // A working guide must not have the word anywhere in the box. For the others the box has
        // to close with guide, note and full stop, as in "General Guide to Magicians (currently
        // disabled).", where the capital letter of the note also counts.
        if (c.disabled.empty())
            EXPECT_FALSE(contains(boxes[1], "disabled"));
        else
            EXPECT_TRUE(
                boxes[1].ends_with(std::string(c.guide) + " " + std::string(c.disabled) + "."));
    }
}

} // namespace
