/*
 * Supplies a table of sample posts, each pairing pasted text with the result a reader is expected
 * to give for it. Most rows carry the same three-step Magician plan in different wrappings, such
 * as quote marks, BBCode, Markdown, HTML, other line ends or other separators, so the expected
 * plan stays fixed while the text around it varies. The remaining rows cover a plan without a
 * name, a text with two plans and steps that are refused. A row describes either an accepted plan
 * or a refusal, and its line field tells which.
 */
#pragma once

// Plans as players post them on forums, in chat and in mail, and what reading each one gives:
// the plan posted, or the refusal with its line.

#include "plan/catalogue.h"

#include <QString>

#include <vector>

namespace quillmark::test {

// The rows fill this aggregate by position and stop early when the defaults fit, so a field
// inserted or moved here shifts the values of every row after that point. New fields belong at the
// end, with a default.
struct ForumPost {
    const char *what;
    // Line ends stay as written in the row, since LF, CR LF and a lone CR are each part of what is
    // being tried.
    QString text;      // as it is pasted or saved
    bool html = false; // the clipboard holds it as HTML only
    // Holds the name in the letter case of the post: "ann THE magician" expects "ann". It is also
    // empty for an accepted plan that has no name line, so an empty name doesn't mean a refusal.
    QString name;      // the plan's name, when the post gives a plan
    // Stays None only in the refused rows; an accepted plan has its profession even where the post
    // doesn't state it, as in the row without a name line.
    Profession profession = Profession::None;
    // Each entry is a list's slot number, counted from 1, and its position gives the level. For
    // the Cleric post {1, 2, 2} means Lifegiving at level 1, then Protections at levels 2 and 3.
    std::vector<int> steps = {}; // the lists researched, level 1 first
    // Begins with a space because it is joined straight onto the source's name. Empty means that
    // nothing is to be told.
    QString note = {};           // what the player is told beside the plan, after the source's name
    int line = 0;                // the line at fault, when the post is refused
    QString fault = {};          // the message after "<source>, line <line>: ", when refused
};

// Builds a fresh vector on each call, so a caller that loops over the posts should keep the result
// instead of calling again for each one.
inline std::vector<ForumPost> forumPosts()
{
    // Fire Law is the Magician's slot 1 and Ice Law slot 4, so Fire Law twice and then Ice Law
    // gives {1, 1, 4}. Rows that share this value must keep to those lists in that order, however
    // their text is dressed up.
    const std::vector<int> ann = {1, 1, 4};
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    const Profession mage = Profession::Magician;
    // A refused row leaves name, profession, steps and note at their defaults but must still spell
    // them out to reach line and fault. Adding or removing a text line above the faulty step
    // changes the expected line number too.
    return {
        {"chatter and a quote",
         s("Bob wrote:\n"
           "> Here is mine, try it:\n"
           ">\n"
           "> Ann the Magician\n"
           "> Level 1  -  Fire Law  -  Fire Arrow 1\n"
           "> Level 2  -  Fire Law  -  Fire Arrow 2\n"
           "> Level 3  -  Ice Law  -  Ice Dart 2\n"
           ">\n"
           "> Have fun!\n"
           "Thanks, will do.\n"),
         false, s("Ann"), mage, ann},
        {"a quote in a quote",
         s("> > Ann the Magician\r\n"
           "> > Level 1 - Fire Law - Fire Arrow 1\r\n"
           ">> Level 2 - Fire Law - Fire Arrow 2\r\n"
           "> >  Level 3 - Ice Law - Ice Dart 2\r\n"),
         false, s("Ann"), mage, ann},
        {"a bar as the quote mark",
         s("| Ann the Magician\n"
           "| Level 1 - Fire Law - Fire Arrow 1\n"
           "| Level 2 - Fire Law - Fire Arrow 2\n"
           "| Level 3 - Ice Law - Ice Dart 2\n"),
         false, s("Ann"), mage, ann},
        {"BBCode quote and code",
         s("[quote=Bob]My plan:[code]Ann the Magician\n"
           "Level 1  -  Fire Law  -  Fire Arrow 1\n"
           "Level 2  -  Fire Law  -  Fire Arrow 2\n"
           "Level 3  -  Ice Law  -  Ice Dart 2[/code][/quote]\n"),
         false, s("Ann"), mage, ann},
        {"BBCode bold and a list",
         s("[b]Ann the Magician[/b]\n"
           "[list]\n"
           "[*]Level 1 - [b]Fire Law[/b] - Fire Arrow 1\n"
           "[*]Level 2 - [color=red]Fire Law[/color] - Fire Arrow 2\n"
           "[*]Level 3 - Ice Law - Ice Dart 2[/list]\n"),
         false, s("Ann"), mage, ann},
        {"BBCode list on one line",
         s("[b]Ann the Magician[/b][list][*]Level 1: Fire Law[*]Level 2: Fire Law[*]Level 3: Ice "
           "Law[/list]"),
         false, s("Ann"), mage, ann},
        {"Markdown fence",
         s("Try this:\n\n```\nAnn the Magician\n"
           "Level 1  -  Fire Law  -  Fire Arrow 1\n"
           "Level 2  -  Fire Law  -  Fire Arrow 2\n"
           "Level 3  -  Ice Law  -  Ice Dart 2\n```\n\nGood luck!\n"),
         false, s("Ann"), mage, ann},
        {"Markdown bullets and bold",
         s("## **Ann the Magician**\n\n"
           "- **Level 1:** Fire Law (Fire Arrow 1)\n"
           "- **Level 2:** Fire Law\n"
           "- *Level 3: Ice Law*\n"),
         false, s("Ann"), mage, ann},
        {"Markdown table",
         s("**Ann the Magician**\n\n"
           "| Level | List | Spells gained | Experience |\n"
           "|---:|---|---|---:|\n"
           "| 1 | Fire Law | Fire Arrow 1 | 0 |\n"
           "| 2 | Fire Law | Fire Arrow 2 | 500 |\n"
           "| 3 | Ice Law | Ice Dart 2 | 5,000 |\n"),
         false, s("Ann"), mage, ann},
        {"HTML from a browser",
         s("<html><body><p>Ann the Magician</p><table><tr><td>Level&nbsp;1</td><td>Fire "
           "Law</td><td>Fire Arrow 1</td></tr>\n<tr><td>Level 2</td><td>Fire Law</td><td>Fire "
           "Arrow 2</td></tr><tr><td>Level 3</td><td>Ice&nbsp;Law</td><td>Ice Dart "
           "2</td></tr></table><p>Have fun &amp; good luck</p></body></html>"),
         true, s("Ann"), mage, ann},
        {"HTML lines",
         s("<div>Ann the Magician<br>Level 1&nbsp;&nbsp;-&nbsp;&nbsp;Fire "
           "Law&nbsp;&nbsp;-&nbsp;&nbsp;Fire Arrow 1<br>Level 2 - Fire Law - Fire "
           "Arrow 2<br>Level 3 - Ice Law - Ice Dart 2</div>"),
         true, s("Ann"), mage, ann},
        {"any case",
         s("ann THE magician\nLEVEL 1 - fire law - FIRE ARROW 1\nlevel 2 - FIRE LAW "
           "- fire arrow 2\nLevel 3 - ice law - ice dart 2\n"),
         false, s("ann"), mage, ann},
        {"tabs, colons and bars",
         s("Ann the Magician\nLevel 1\tFire Law\tFire Arrow 1\n"
           "Level 2: Fire Law: Fire Arrow 2\nLevel 3 | Ice Law | Ice "
           "Dart 2\n"),
         false, s("Ann"), mage, ann},
        {"CR line ends",
         s("Ann the Magician\rLevel 1  -  Fire Law  -  Fire Arrow 1\rLevel 2  -  "
           "Fire Law  -  Fire Arrow 2\rLevel 3  -  Ice Law  -  Ice Dart 2\r"),
         false, s("Ann"), mage, ann},
        {"a mail's hard wrap",
         s("   Ann the Magician   \n"
           "Level 1  -  Fire Law  -  Fire Arrow 1\n"
           "Level 2  -  Elemental Shields  -  Resist Heat,\n"
           "Resist Earth\n"),
         false,
         s("Ann"),
         mage,
         {1, 3}},
        {"the printout",
         s("\r\n\r\n\r\n\r\n        Magician\r\n"
           "        Level 1  -  Fire Law  -  Fire Arrow 1\r\n"
           "        Level 2  -  Fire Law  -  Fire Arrow 2\r\n"
           "        Level 3  -  Ice Law  -  Ice Dart 2\r\n"),
         false, QString(), mage, ann},
        {"no name line",
         s("Level 1 - Lifegiving\nLevel 2 - Protections\nLevel 3 - protections - prayer 2\n"),
         false,
         QString(),
         Profession::Cleric,
         {1, 2, 2}},
        {"two plans",
         s("Ann the Magician\nLevel 1 - Fire Law - Fire Arrow 1\nLevel 2 - Fire Law "
           "- Fire Arrow 2\nLevel 3 - Ice Law - Ice Dart 2\n\nor this one:\n\nBo the "
           "Cleric\nLevel 1 - Lifegiving - Call Dead\n"),
         false, s("Ann"), mage, ann,
         s(" holds more than one plan; the first one, from line 1, was taken.")},
        {"a refused step",
         s("Hi all!\n\nBo the Cleric\nLevel 1 - Lifegiving - Call Dead\n"
           "Level 2 - Lifegiving\n"),
         false,
         {},
         Profession::None,
         {},
         {},
         5,
         s("\"Lifegiving\" is already full: no research step goes into it any more.")},
        {"a spell that is not the step's",
         s("> Ann the Magician\n> Level 1 - Fire Law - Fire "
           "Bolt 1\n"),
         false,
         {},
         Profession::None,
         {},
         {},
         2,
         s("\"Fire Law\" gains Fire Arrow 1 at this step, not Fire Bolt 1.")},
    };
}

} // namespace quillmark::test
