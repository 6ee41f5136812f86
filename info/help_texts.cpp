/*
 * Builds the wording of the Help menu's messages as strings that the caller owns. Longer fixed
 * texts sit in constants, and the public functions either copy such a constant into a std::string
 * or hand pieces to cat, which splices the publisher's details into the sentences. The functions
 * that return a vector give one element per message box, in reading order, and the others return a
 * single text. A lone "\r" breaks lines throughout, never "\n". Nothing is kept between calls, so
 * they may come in any order.
 */
#include "info/help_texts.h"

#include "info/publisher.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace quillmark::info {
namespace {

// Joins the fixed wording with the publisher's names and addresses spliced in between.
std::string cat(std::initializer_list<std::string_view> parts)
{
    // The parts are appended in order with nothing put between them, so each space, comma and "\r"
    // has to stand inside a part. An empty part simply adds nothing.
    std::string text;
    for (std::string_view part : parts)
        text += part;
    // The result owns its characters. The views passed in need to live only until the call
    // returns, which is why callers can give literals and constants directly.
    return text;
}

// The text quotes the captions "Research List" and "Hear Spell", the File > New menu path, the
// Ctrl+Z key and the three list colors. Whoever renames a control or changes a color has to change
// this wording too. Neighboring literals are joined without a space, so each one ends in its own.
constexpr std::string_view kHowToUse =
    "This program is meant to explain itself to anyone who knows how research works in Magestorm. "
    "Start by choosing a profession through File > New. Click on a list to see its spells and the "
    "level that each one needs; the spells you already know are shown in black, the ones within "
    "reach in green and the rest in gray. To research the selected list, press the \"Research "
    "List\" button; every press adds one level to your plan, and the spells you reach show up in "
    "the list. If you make a mistake, undo the last step with Ctrl+Z or through the Edit menu, as "
    "many times as you like. The box below the buttons drops down to show the experience "
    "information for each level, so you can see how far your character has to go. To hear a "
    "spell, research up to it and then choose Hear Spell in the Information menu. Some options "
    "are disabled because they are not finished yet; they should work in a later version. If you "
    "would like to help make this program better, read the About text, which tells you how you "
    "can help.";

// The "\r" puts the heading on a line of its own. The double spaces between sentences are part of
// the text shown, so tidying them changes the message.
constexpr std::string_view kQuickkeys =
    "Quickkeys:\r"
    "Press enter on a list to research.  Press up and down to scroll through lists.  Check the "
    "menus for short cuts to items in the menus.";

// The game's slang as players wrote it; the misspellings are theirs and stay.
constexpr std::array<std::string_view, 40> kLingo{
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
    "Rez Pup = A cleric who stays in shrine and all he does is raise the dead, and steal Rez's "
    "from other clerics",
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
    "Tag = A mark that shows wich guild a player belongs to...like [QM]",
    "Removed = 12 hour ban from magestorm",
    "Logging = Leaving the game to escape death",
    "Walled = Casting walls to block people from escaping or cast a wall right on them so they "
    "cant move.",
};

// Entries 1 to 19 fill the first box to 1,022 characters, just inside what one message box
// holds; the rest go in the second.
constexpr std::size_t kLingoFirstBox = 19;

// Closes the lingo as a box of its own, so its length does not count against the two boxes of
// entries. It has no final "\r", unlike those boxes.
constexpr std::string_view kLingoRemark =
    "If you see a word in the game that is not here, it is often short for a spell name, like CB "
    "for cold ball or ib for ice bolt. If you still cannot work it out, just ask someone in chat.";

constexpr std::string_view kOwnershipNotice =
    "Magestorm and its related names and trademarks are the property of their respective owners. "
    "This program is a free tool made by a player for players and is not affiliated with, "
    "endorsed by or supported by the owners of Magestorm or by the online game service that hosts "
    "it.";

// A paragraph of the credits box. The levels and characters are plain wording and are tied to
// nothing the program computes.
constexpr std::string_view kAuthorCharacters =
    "Before the reset, the author played a Magician called Inkwell, who made it to level 22 and "
    "spent most nights hunting in pairs around the pools of the cathedral of light, and a Cleric "
    "named Vellum who did little but raise the dead for his guild. When the game was reset and "
    "every character was wiped, the author started over from level 1 like everyone else. These "
    "days the author's main character is a Mentalist named Quire, with an Arcanist named "
    "Scrivener coming up slowly through the hard levels.";

// The last paragraph of the credits, so nothing follows it there, not even a line break.
constexpr std::string_view kAuthorOtherGame =
    "In another online game the author plays a ranger named Folio.";

// Shown alone as the second About box. The range 1 to 31 is written out as words here, so it does
// not follow a change of the planner's level limit.
constexpr std::string_view kPurpose =
    "This program was written to help Magestorm players plan the best path for their character, "
    "from level 1 all the way to 31, and to make the OP Mage's job a little easier. It holds "
    "information on everything from the stats you should aim for to how to catch cheaters.";

// The screen-shot feature promised here is also promised in hackersText, and loading of saved
// plans is named as still to come. When one of these is finished or dropped, both texts need
// another look.
constexpr std::string_view kNextVersion =
    "The next version of Quillmark should bring corrections of errors, misspellings and wrong "
    "information, a screen-shot feature, loading of saved plans, spell damages, guides for each "
    "class type, a tool to speed up your modem and any other good suggestions. There is no "
    "release date yet, and it may never come out at all.";

// Joins the entries from index first up to, but not including, end, each closed by "\r". Indexes
// count from 0, so lingoBox(0, 19) gives entries 1 to 19. The caller must keep end within
// kLingo.size(), since the array access does not check it; when first is not below end the box is
// empty.
std::string lingoBox(std::size_t first, std::size_t end)
{
    std::string box;
    for (std::size_t i = first; i < end; ++i) {
        box += kLingo[i];
        // The last entry gets its "\r" too, and these count toward the box's length: the first 19
        // entries have 1,003 characters, and 19 line ends bring them to 1,022. Entry 20, with 60
        // characters and its line end, would make 1,083, so lengthening an early entry can mean
        // moving kLingoFirstBox down.
        box += '\r';
    }
    return box;
}

} // namespace

std::vector<std::string> howToUseBoxes()
{
    // The std::string is spelled out because a string_view does not turn into a string by itself.
    return {std::string(kHowToUse), std::string(kQuickkeys)};
}

std::string hackersText()
{
    // One text of two paragraphs, parted by the lone "\r". The address lands in the middle of a
    // sentence: the part before it ends in "at " and the part after it begins with a comma, so
    // both must keep that punctuation when the wording changes.
    return cat({
        "If you see a player cheating with a spell, you can report him to the game maker. While "
        "the spell is in use, press the Print Screen key on your keyboard; this copies a picture "
        "of the whole screen, spell and all. Then leave the game so you can get to your desktop. "
        "Click Start, then Run, type mspaint and press Enter to open Paint, the paint program "
        "that comes with Windows. Choose Edit > Paste to put the picture in, then save it as a "
        "file somewhere you can find it again. Send the picture by e-mail to the game maker at ",
        publisher::cheatReportEmail,
        ", along with the player's name, the arena and the time it happened, so they can check "
        "it.",
        "\r",
        "You can also send a screen shot of a player swearing or admitting to cheating in chat. "
        "The next version of Quillmark is to come with a screen-shot tool to make this easier. "
        "Keep in mind that what looks like cheating is often lag or a spell that is not working "
        "right, and the two are hard to tell apart, so be sure of what you saw before you report "
        "anyone.",
    });
}

std::vector<std::string> lingoBoxes()
{
    // kLingoFirstBox ends the first range and starts the second, so no entry is lost or shown
    // twice wherever the split is put. Taking the second end from kLingo.size() lets added entries
    // land in the second box.
    return {lingoBox(0, kLingoFirstBox), lingoBox(kLingoFirstBox, kLingo.size()),
            std::string(kLingoRemark)};
}

std::vector<std::string> aboutBoxes()
{
    // A single "\r" ends a line and "\r\r" leaves an empty line between paragraphs. The handle's
    // brackets come from the parts around it, " (" and ")\r".
    std::string credits = cat({
        "Quillmark 1.0\r",
        "Written By: ",
        publisher::authorName,
        " (",
        publisher::authorHandle,
        ")\r",
        "Copyright 1999 ",
        publisher::makerName,
        "\r",
        kOwnershipNotice,
        "\r\r",
        kAuthorCharacters,
        "\r\r",
        kAuthorOtherGame,
    });
    // The contact address ends its sentence, so the next part opens with the full stop. The same
    // address constant serves the corrections box and noteText, so changing it once changes all
    // three.
    std::string help = cat({
        "Some features were left out of this version because there was not enough information on "
        "them yet: the exact damage that each spell does, guides for each class combination, how "
        "long each spell really lasts, and the damage and resist percentages of armor and "
        "shields. If you want to know spell damages now, you can watch them yourself: switch on "
        "the game's full debug mode with its chat command, and the game shows the numbers behind "
        "every hit while you play. Switch it off again with the matching command when you are "
        "done, since it fills the screen with text. This is best done in a small private game "
        "with a friend, where nobody else gets in the way of your tests. If you know any of this "
        "information, or would like to help in another way, write to ",
        publisher::contactEmail,
        ". Everyone who helps will be named in a special thanks section of the next version.",
    });
    std::string corrections = cat({
        "If you find any wrong information or errors in this program, or have suggestions for "
        "making it better, please send them to ",
        publisher::contactEmail,
        ". Thanks!",
    });
    // The order here is the order of the boxes. The moves put the local strings into the
    // initializer list without copying; the vector then copies from that list, because its
    // elements are const.
    return {std::move(credits), std::string(kPurpose), std::move(help), std::move(corrections)};
}

std::string noteText()
{
    // The text describes how the spell sounds are found: engagego.ini gives the game's directory,
    // and the sounds lie in its Sounds folder. It has to change together with lookUpGameDirectory
    // and soundPath, or players will look in the wrong place when sounds stay silent.
    return cat({
        "This program assumes that you have Magestorm installed. It looks for the file "
        "engagego.ini in your Windows directory, takes the game's directory from it, and plays "
        "the spell sounds from the game's Sounds folder. If that file is missing, or the game is "
        "not installed on this computer, the spell sounds may not play at all.",
        "\r",
        "This is the first version of Quillmark, so it may not work right in places and some of "
        "its information may be false. If you find a problem, please write to ",
        publisher::contactEmail,
        " and tell exactly what you did and what happened, so it can be fixed in the next one.",
    });
}

std::string sequelText()
{
    // The address comes last with no full stop after it, so no punctuation can be taken for part
    // of it.
    return cat({
        "The makers of Magestorm are working on a successor to the game, which will come out "
        "under another name. To find out more about it, see this web page: ",
        publisher::sequelUrl,
    });
}

// A fresh copy on each call, so the caller may change or keep it freely.
std::string nextVersionText() { return std::string(kNextVersion); }

} // namespace quillmark::info
