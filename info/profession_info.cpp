/*
 * Supplies the advice on professions and stats as views of fixed texts. A profession's name goes
 * through find, which picks its row of the table; professionBoxes then takes the row's two
 * descriptions and statAdvice its advice on stats. An unknown name gives an empty result instead
 * of an error. The remaining functions return the same text whatever the profession. The
 * characters are string literals, so the views stay valid for the whole run and need no owner.
 */
#include "info/profession_info.h"

#include <array>

namespace quillmark::info {
namespace {

// First of the Magician's two boxes. The level ranges, 1 to 6, up to 8 and 12 to 15, are players'
// judgment in plain words, and no code reads them.
constexpr std::string_view kMagician1 =
    "The Magician is an easy profession to pick up, because bolts make it simple to do damage "
    "from the start. Some levels are hard, though. In levels 1 to 6 a Magician has low hit "
    "points, weak projectiles and no way to escape from a bad fight. The other professions have "
    "something to save them at those levels: Mentalists can leap away, Arcanists can expulse, and "
    "Clerics have walls and heals. A young Magician has to stay close to teammates, pick fights "
    "carefully and go back to the shrine early. After that comes a dull stretch up to level 8, "
    "where you cast the same few spells and wait for better ones. Hang in there, it gets much "
    "better. Magicians are at their best from level 12 to 15, when the third bolts come in and "
    "few players of those levels can stand up to a Magician who aims well.";

// The closing remark says that the guide is disabled, so it must go once that guide exists. It is
// written "currently disabled" here but "Currently disabled" in the Mentalist and Arcanist texts,
// so search for it without regard to case.
constexpr std::string_view kMagician2 =
    "Bolts are the Magician's main weapon. They fly slower than most projectiles, so you have to "
    "judge where a moving player will be when the bolt gets there, and that takes practice. Spend "
    "some time on it in quiet games and you will hit far more often. Magicians hunt best in "
    "pairs: two Magicians firing at the same target bring most players down before they can heal "
    "or run, and each one covers the other while he gets his own mana back. A Magician draws ley "
    "from the pools that are biased to his team, and the nearer you stand to such a pool, the "
    "faster your mana comes back, so fight near your own pools whenever you can. Lag works both "
    "ways for a Magician. A lagging target is hard to hit, because he is not really where you see "
    "him, and your own bolts can arrive late. On the other hand, a bolt that seemed to miss may "
    "still land when the game catches up, which is where lag bolts come from. For more on playing "
    "a Magician, look under Information, Guides, General Guide to Magicians (currently disabled).";

// Covers the Cleric on a team with others. Its last sentence, on being the only Cleric, leads into
// the second box, which opens with the lone Cleric, so the two must stay in this order.
constexpr std::string_view kCleric1 =
    "The Cleric looks like an easy profession, but it is the most complex one in the game. A "
    "Cleric has many duties: raising the dead, healing, protecting teammates, blocking enemies "
    "with walls, helping take pools and clearing signs. One of the most useful is battle healing. "
    "When your teammates leave the shrine to fight, follow them out and stay a little behind "
    "them. When a fight starts, keep healing whoever is taking damage, so your side stays up "
    "while the other side goes down. A good battle healer can really turn a losing fight into a "
    "win. Stay out of the line of fire, because the other team knows this too and will go for you "
    "first. If you are the only Cleric on your team, though, you cannot do this: you must stay "
    "back and raise the dead instead.";

// The Cleric guide is the one guide of the Guides menu that exists, so this box alone does not
// call it disabled.
constexpr std::string_view kCleric2 =
    "As a lone Cleric, stay by the shrine and raise the dead as they come in, because without you "
    "every teammate who dies is out of the fight. When another Cleric joins your team, take "
    "turns: one raises while the other goes out to heal in battle, then you switch, so both of "
    "you get to fight. Raising is not glamorous, but it wins games. A Cleric also helps take "
    "pools, casts airwalls to block attackers and clears the arcane signs that Arcanists leave in "
    "pools. Your ley comes from the shrine, and it falls the farther you go from it, so do not "
    "wander off too far for too long. For more on playing a Cleric, look under Information, "
    "Guides, General Guide to Clericing.";

// Compares five mixes of the lists movement, mind, brilliance and shield. These are loose names in
// running text, not keys for a look-up, so spelling them differently breaks nothing in the code.
constexpr std::string_view kMentalist1 =
    "The Mentalist is among the most fun professions in the game, and it is the only one that can "
    "get almost every one of its spells by level 30. Which two lists you research first matters a "
    "lot. Movement and mind is a really great mix: you get in fast, hit hard with mind spells and "
    "get out again. Mind and brilliance gives you strong attacks from two lists and is the most "
    "deadly once you learn it. Brilliance and movement is a fun choice for players who like to "
    "jump around and strike from odd places. Brilliance and shield makes a tough Mentalist who is "
    "hard to bring down but slower at killing others. Mind and shield is the weakest mix early "
    "on, though it gets better at high levels as the mind spells grow. Many Mentalists play as "
    "shrine raiders, leaping into the other team's shrine to catch players as they are raised and "
    "to hit the Clerics. Others play as lone fighters, roaming the map and picking off players "
    "who stray from their team. Both styles work well, as long as you never stop moving.";

// The "(Currently disabled)" remark is split over two literals here, so a search for the whole
// phrase misses it. The second box of each profession also tells where its ley comes from; for the
// Mentalist the rate is fixed, wherever he stands.
constexpr std::string_view kMentalist2 =
    "Mentalists are built for hit and run. Jump in, land a few spells and get out before the "
    "other team can turn on you; staying in one place for long is the fastest way for a Mentalist "
    "to die. A high-level Mentalist is very hard to kill, because he moves faster than almost "
    "anyone and his shields take the edge off most attacks. Some levels are hard, though, level "
    "16 above all, when the players you meet have spells that outclass yours and your next step "
    "up is still a way off. There is no single strategy for a Mentalist: try the different styles "
    "and list mixes and find the one that suits you best. The Mentalist is the only profession "
    "without a wall. That is because it already has the best ways to move and escape, and a wall "
    "on top of that would make it too hard to catch. Your ley is fixed: your mana comes back at "
    "the same rate wherever you stand, so you do not need pools or the shrine for it. For more on "
    "playing a Mentalist, look under Information, Guides, General Guide to Mentalists (Currently "
    "disabled).";

// The two level limits go together: 9 to 17 are the hard levels, and until about 20 the Arcanist
// is still outmatched. Change one with the other in mind, as the second box also speaks of "the
// bad levels".
constexpr std::string_view kArcanist1 =
    "The Arcanist needs skill and a fast connection to play well, since its spells are hard to "
    "land with lag. At high levels it is the strongest class in the game, but levels 9 to 17 are "
    "very hard. Sign Arcanists get through them by putting signs in pools and doorways and "
    "letting the enemy walk into them, while staying back out of the fighting. Mana and void "
    "Arcanists get through them by sticking close to their teammates and picking off players who "
    "are already hurt. Either way, expect to die a lot at first. Until about level 20, Arcanists "
    "are outmatched by Magicians and Mentalists, who have stronger attacks at those levels, so do "
    "not take them on alone. Arcanist projectiles need good aim, since they are slow and easy to "
    "dodge, so practice hitting players who are on the move. The good news is that there is no "
    "resist against Arcanist spells: no shield or armor takes the edge off them, so once you have "
    "the high-level spells every hit counts in full, and that is what makes the Arcanist so "
    "strong later on.";

// Like the Magician and Mentalist texts it ends by calling its guide disabled, which has to be
// dropped when the guide is added.
constexpr std::string_view kArcanist2 =
    "The Arcanist combines a bit of every profession: the Magician's bolts and balls, the "
    "Mentalist's expulse signs, the Cleric's haste signs, and the void law, which only the "
    "Arcanist has. Many players give up on their Arcanist too early, but it is worth sticking "
    "with it through the bad levels: the Arcanist you end up with is well worth the wait. "
    "Remember that an Arcanist only gets ley from standing in pools, so you will spend a lot of "
    "time near them, and taking pools for your team helps you too. For more on playing an "
    "Arcanist, look under Information, Guides, General Guide to Arcanists (Currently disabled).";

// In 90/100 the first number is the stat's present value and the second its maximum. Such a stat
// may still rise on a new level; one at 100/100 has no room left.
constexpr std::string_view kStatsIntro =
    "Some of your stats are rolled again each time your character goes up a level. So a stat that "
    "is below its maximum, for example 90/100 empathy, may still rise by chance when you reach a "
    "new level.";

// What the game's maker says of each stat, as players passed it around, spelling and all.
constexpr std::string_view kStatsList =
    "Here is a list of what each stat mythic games says does for you\r"
    "Constitution - HP\r"
    "Agility - Strafing speed\r"
    "Strength - Jumping Highth\r"
    "Quickness - Running Speed\r"
    "Empathy - Only good to mages and arcanists for more mana\r"
    "Presence - Only good to ments and arcanists for more mana\r"
    "Intuition - Only good to clerics and arcanists for more mana\r"
    "Disipline - Helps resist target spells (mind spells, haste spells, bleed spells)\r"
    "The rest supposivly dont do anything for your character";

// Empathy is the mana stat named here because the stats list gives it to mages. Each profession's
// advice has to agree with that list, or the player reads two different answers.
constexpr std::string_view kStatAdviceMagician =
    "For a Magician, aim for 100/100 constitution and, if you can get it, 100/100 empathy as "
    "well. Very high agility is worth having too, since it makes you strafe a lot faster and "
    "dodge more bolts. If you cannot get a perfect roll, try for the high 90s on empathy and "
    "agility; that is still close enough to make a very fine Magician.";

// Presence is asked for twice over: for mana, as the stats list has it, and for getting mind
// spells past resistance, which is why the mind Mentalist gets the stricter limit.
constexpr std::string_view kStatAdviceMentalist =
    "For a Mentalist, aim for 100/100 constitution and presence. Very high agility is good too if "
    "you plan on taking bolts or fly, since you will be strafing and moving around a great deal. "
    "Presence matters most to a mind Mentalist: the higher your presence, the fewer of your mind "
    "spells get resisted, so a mind Mentalist should not settle for anything less than the high "
    "90s.";

// Intuition stands here in the place that empathy has for the Magician and presence for the
// Mentalist.
constexpr std::string_view kStatAdviceCleric =
    "For a Cleric, aim for 100/100 constitution and intuition, so you have plenty of health and "
    "mana for all your heals and raises. Quickness and agility in the 90s are good too, so you "
    "can keep up with your team and get out of the way of bolts and balls.";

// An example of the average: 99, 99 and 60 give 258 / 3 = 86, so one poor roll undoes two fine
// ones. This fits the stats list, which names Arcanists under all three of these stats.
constexpr std::string_view kStatAdviceArcanist =
    "The Arcanist is the hardest profession to roll stats for. Aim for 100/100 constitution and "
    "agility. An Arcanist's mana (power points) comes from empathy, presence and intuition "
    "together: the stat that counts is the average of the three. One low stat pulls the whole "
    "average down, so keep rolling until all three are in the high 90s. It takes a while to roll, "
    "but a well-rolled Arcanist is well worth the patience.";

// The double space after the first sentence is part of the text shown.
constexpr std::string_view kStatsCathedral =
    "High strength can help you greatly in the cathedral of light.  With high strength there, you "
    "can jump the side rails by cpool.";

// Speaks of "the information you just saw", so it makes sense only right after statsList. It is
// worded as a yes or no question, and acting on the answer is up to the caller.
constexpr std::string_view kStatsQuestion =
    "The information you just saw is what mythic games says about the stats. There is more "
    "information on what is said to be false about them. Would you like to see that information "
    "now?";

// One table row: a profession's name and its three texts. All four members have the same type, so
// the compiler cannot notice two texts given in the wrong order; the rows rely on position alone.
struct ProfessionTexts {
    // The key that find compares, letter for letter.
    std::string_view name;
    std::string_view box1;
    std::string_view box2;
    // Only statAdvice reads this member. A row that left it out would still compile and would give
    // empty advice.
    std::string_view statAdvice;
};

// The array takes its size from the rows, so a new profession needs only a new row. Each row names
// its type because the element type is worked out from them. The row order affects no result, as
// long as no name occurs twice; if one did, the earlier row would win.
constexpr std::array kProfessions{
    ProfessionTexts{"Magician", kMagician1, kMagician2, kStatAdviceMagician},
    ProfessionTexts{"Cleric", kCleric1, kCleric2, kStatAdviceCleric},
    ProfessionTexts{"Mentalist", kMentalist1, kMentalist2, kStatAdviceMentalist},
    ProfessionTexts{"Arcanist", kArcanist1, kArcanist2, kStatAdviceArcanist},
};

// The profession label is matched exactly: any other caption, the empty one included, has no
// texts.
const ProfessionTexts *find(std::string_view profession)
{
    for (const ProfessionTexts &texts : kProfessions) {
        // This compares length and letter case too: "Cleric" matches the second row, while
        // "cleric" and "Cleric " match none.
        if (texts.name == profession)
            return &texts;
    }
    // Both callers test for this null before they touch a text. A pointer that is not null leads
    // into the constant table, so it stays valid and must not be deleted.
    return nullptr;
}

} // namespace

// Gives two boxes, in reading order, or none at all, never just one. A caller can therefore test
// for an empty vector to see whether the profession is known.
std::vector<std::string_view> professionBoxes(std::string_view profession)
{
    if (const ProfessionTexts *texts = find(profession))
        return {texts->box1, texts->box2};
    return {};
}

std::string_view statsIntro() { return kStatsIntro; }

// The text is a single view with "\r" between its lines: a heading, one line per stat and a
// closing line. A caller that needs separate lines has to split it there.
std::string_view statsList() { return kStatsList; }

std::string_view statAdvice(std::string_view profession)
{
    const ProfessionTexts *texts = find(profession);
    // For an unknown profession the view is empty and its data() is null, so callers should go by
    // its size and not pass data() on as a C string.
    return texts ? texts->statAdvice : std::string_view();
}

std::string_view statsCathedral() { return kStatsCathedral; }

// Returns only the wording of the question; the further information it offers does not come from
// this function.
std::string_view statsQuestion() { return kStatsQuestion; }

} // namespace quillmark::info
