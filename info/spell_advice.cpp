/*
 * Keeps the advice texts as compile-time constants and finds them by profession name and slot
 * number. The text lies in arrays of string views, one array per spell list and one string per
 * message box. A table ties each name and slot to its array, and the lookup walks that table and
 * hands back the views in array order. The text on casting speed stands outside the table, since
 * it depends on neither profession nor slot. Nothing here changes at run time, so the two public
 * functions share no mutable state and can be called in any order and any number of times.
 */
#include "info/spell_advice.h"

#include <span>

namespace quillmark::info {

namespace {

// Each string fills one message box (at most 1,024 characters). The texts read as one player
// advising another, so they use the spell names players say in the game, not the spellings of
// the spell boxes.

// Magician

// Fire Law
constexpr std::string_view kMagicianFire[] = {
    "Fire is the best offensive law a Magician has, and I would make it one of your chosen "
    "laws. It is the only law that still gets a new bolt at the high levels: firetempest comes "
    "at level 21 and it hits very hard. The downside is that a lot of players carry a fire "
    "resist, so your fire spells will not always do full damage, and fire has no wall to hide "
    "behind. Up to shrapnel ball 1 fire does the same damage as earth, so early on it hardly "
    "matters which you pick, but above that level fire is much stronger. If you want to be a "
    "real threat at the top levels, take fire.",
};

// Earth Law
constexpr std::string_view kMagicianEarth[] = {
    "Earth is a nice law to start with, but it gets weak at the high levels, so if you take "
    "earth make sure you research fire along with it. Like fire, earth has no wall, so you "
    "will have to find your cover somewhere else. Up to shrapnel ball I the damage is the same "
    "as fire's, which means earth keeps up fine while you are young. After that it falls "
    "behind and stays behind. One good thing about earth is that very few players bother to "
    "resist it, so most of the time your spells do their full damage while the other guy's "
    "fire resist does him no good at all. The spell everyone remembers from earth is boulder. "
    "It has a very large blast radius, so you do not have to aim well to hurt someone, and it "
    "will hit players standing around a corner or bunched up in a group. You can also use "
    "boulder as cover: cast it at the floor between you and the enemy, and the blast keeps "
    "them busy while you back off or wait for a heal.",
    "Boulder is also great for getting players out of cpool, and for casting down from the top "
    "level of the cathedral of light. Earth is fun to play, but it is weak past shrapnel ball "
    "I.",
};

// Elemental Shields
constexpr std::string_view kMagicianShields[] = {
    "With shields you should aim to get all four element resists in the end: cold, heat, earth "
    "and light. Most players only take the target resists and the armors around level 20, so "
    "until then a lot of them walk around with nothing up, and you will notice how much longer "
    "you live than they do. Shields are really for weak players who die a lot and for people "
    "on slow computers who cannot dodge well, and of all the professions Magicians need them "
    "most, because a Magician has the lowest hit points in the game. Two or three good bolts "
    "and you are dead. What I suggest is to research fire and shields first. Fire gives you "
    "one strong offensive law that lasts all the way to the top, and shields keep you alive "
    "while you level. Later, when your shields are where you want them, add ice or earth as "
    "your second law, for variety and for the players who resist fire.",
    "Here are some figures so you can see what shields really do. A resist cuts the damage of "
    "its element by 15%, and an armor cuts it by 40%. That does not sound like much at first, "
    "but it adds up fast over a fight. Take a level-12 Magician as an example. Without any "
    "shields, an enemy Magician of the same level will kill you with 4 or 5 hits of ice bolt "
    "III. With cold armor up, the same player needs about 11 hits of ice bolt III to kill you. "
    "That is more than twice as many, and in that time you can fire back, run away, or get a "
    "Cleric to heal you. Against a player who only knows cold, that is the difference between "
    "winning the fight and losing it. The cost is that every pick you put into shields is a "
    "pick you do not put into an offensive law. So with shields you will have only one strong "
    "offensive law until late in the game, and you will be weaker on attack than the players "
    "who took two attack laws. You have to decide which matters more to you: staying alive or "
    "dealing damage.",
    "Something a lot of people miss is that armors also work as resists. A cold armor cuts "
    "cold damage by 40%, but it also cuts the damage of the other elements by 15%, just like a "
    "resist would. So once you have an armor up you are protected a little from everything, "
    "not only from one element. The list also has the Target Resist spells, and those are what "
    "save you from mind attacks and from the haste spells that slow you down or stop you in "
    "place. A Mentalist with mind attack can kill you without even seeing you, and a Cleric "
    "with paralysis can hold you still while his friends hit you; target resist is your answer "
    "to both. Try to get target resist V at level 15. From about level 7 on, shields really "
    "start to pay off, because by then the other players have spells that hurt. Before that "
    "you are better off with pure offense. A good mix is ice or earth combined with shields: "
    "ice gives you walls and strong early bolts, earth gives you boulder, and the shields let "
    "you live long enough to use them.",
    "Here is a trick for when you are fighting someone who switches shields to match you. Say "
    "you are level 13 and you have fire bolt 3 and ice bolt 1. Open with fire bolt 3 a few "
    "times. The other player sees the fire and puts up his heat armor. As soon as he does, "
    "switch to ice bolt 1. Now his heat armor only works like a resist against your ice, and "
    "ice bolt 1 hits him almost at full damage. When he changes to cold armor, go back to fire "
    "bolt 3, which is your stronger spell anyway. Every time he switches he loses time and "
    "mana, and you keep hitting him with the element he is not guarding against, so he never "
    "catches up. Try out different resist combinations with this program and see which spells "
    "you would have at each level.",
};

// Ice Law
constexpr std::string_view kMagicianIce[] = {
    "Ice is strong early but gets weak at the high levels, so fire should be one of your two "
    "main laws if you take ice. The big thing about ice is that it is the only Magician law "
    "with walls. Wall of cold and wall of ice let you block a doorway, close off a hall so the "
    "enemy cannot get through, cover yourself while you rest, or give your team a safe place "
    "to fight from. A good wall at the right moment can win a whole fight. Ice also gives you "
    "strong spells early on: ice bolt I at level 4, ice bolt III at level 9 and cold ball I at "
    "level 11. With those you can beat most players of your own level and gain levels quickly. "
    "After cold ball I, though, the only really good spell left is cold ball II. The rest of "
    "the list is storms, which are slow, easy to walk out of and cost a lot of mana. So ice is "
    "good until about level 16, and after that you will want fire or earth to carry you. Take "
    "ice early for the walls and the bolts, then move on to your other law.",
    "One more good thing: ice storm comes at level 15, and at level 16 it gives you a lot of "
    "experience, because you can hit whole groups of players at once. That helps, since levels "
    "16 to 20 are hard for everyone and take a long time to get through. But keep in mind that "
    "nearly everyone resists cold, because ice is the law most Magicians take first. That is "
    "why you should pair ice with fire or earth, so you always have something good to throw at "
    "a player who is wearing cold armor.",
};

// Mentalist

// Movement
constexpr std::string_view kMentalistMovement[] = {
    "Movement has its good and bad points. The good ones are easy to see: you get where you "
    "want to go quickly, jump up to places others cannot reach, and get away when a fight goes "
    "wrong. Whatever else you do, take at least Leap2. With movement you will die a lot less, "
    "because you can almost always escape when things look bad. Now the bad points. Fly 3 is "
    "faster than running, but fly 1 and fly 2 are slow, slower than just running on the "
    "ground, so they are only good for getting up high. To get fly 3 you have to research all "
    "the way up the list, and the fly spells cost a lot of picks that you need elsewhere, for "
    "example for Lightning 5, the best bolt a Mentalist can have. A Mentalist who spends his "
    "picks on flying has fewer left for attack and armors, and loses fights he should win. My "
    "advice is to take leaping 2 instead of fly. It gets you out of trouble and up to most "
    "high places, and it leaves your picks for the spells that kill.",
};

// Mind Attack
constexpr std::string_view kMentalistMind[] = {
    "Mind attack is the strongest and cheapest list a Mentalist can research. The spells do "
    "heavy damage and cost little mana, and the best part is that you do not have to aim them "
    "at all. You pick a target and the spell hits, even when he is running and jumping around. "
    "You do not even need to see the player: if he is behind a wall or around a corner, you "
    "can still hurt him, which makes mind attack great for picking off players who are hiding "
    "or healing. A Mentalist with a full mind list can kill a Magician of his own level before "
    "he knows where the damage is coming from. The big weakness is target resists. Against a "
    "player with good target resists, mind attack is close to useless: the spell does little "
    "or no damage, and every cast wastes your mana. So watch for players who do not seem to "
    "take damage, and switch to something else against them instead of draining your mana on "
    "spells that do nothing. Higher players almost always have target resists up, so keep a "
    "second attack list for them.",
    "Shock 1 is a rapid spell and very cheap, so you can keep hitting with it for a long time. "
    "At level 15, for example, you could have mind attack up to Shock 4, Leap2, and damage "
    "resist up to Target Resist 5. With that you will kill fast, but remember that mind is not "
    "fully reliable: against target resists it fails, so always have a backup plan ready.",
};

// Damage Resist
constexpr std::string_view kMentalistResist[] = {
    "The armors in this list make a Mentalist very hard to kill. By level 9 you can be nearly "
    "immune to other Mentalists, and by level 14 nearly immune to Magicians as well. A "
    "Magician who runs into a fully armored Mentalist will throw everything he has and hardly "
    "scratch him. Something many players do not know is that an armor also acts as a resist "
    "against the other elements. While your armor cuts the damage of its own element by a lot, "
    "it also takes a bit off the damage of every other element, and you are never completely "
    "open. Here is an example. At level 12, a Mentalist with no resists at all will go down "
    "after about 5 hits of an ice bolt from a Magician of the same level. Put up cold armor, "
    "and the same Magician needs 9 to 12 hits to kill you. That is twice the time to fight "
    "back or run. Since most Magicians take ice first, cold armor is the one to wear most of "
    "the time. If you are tired of dying and want to stay alive long enough to use your attack "
    "spells, damage resist is the list for you.",
    "Of course there are drawbacks. Every pick you put into damage resist is one you do not "
    "put into attack, so you will have fewer offensive spells and only one real offensive "
    "list. You will live a long time, but you will not kill as fast as other Mentalists. The "
    "armors help most against other Mentalists, so they are worth the most when there are lots "
    "of Mentalists in the game.",
};

// Brilliance
constexpr std::string_view kMentalistBrilliance[] = {
    "Brilliance holds the strongest bolt a Mentalist can get, Lightning 5. Unlike mind attack, "
    "lightning always does damage: target resists do not stop it, so you always have an answer "
    "to players who laugh at your mind spells. That alone makes brilliance worth taking as "
    "your second attack list. Lightning 3 is worth the picks, because it hits hard and fires "
    "fast, and it will carry you through the middle levels. Lightning 1 and Lightning 2 are "
    "not worth it: they do too little damage for what they cost, so do not stop there, and "
    "only research them because you must on the way up. Another strong point is range. The "
    "lightning bolts are long bolts that reach further than anything a Magician can throw at "
    "you. If you keep your distance, you can hit a Magician while he cannot hit you back, and "
    "he will have to come to you across open ground. Stand on a high spot, keep your distance "
    "and let the lightning do the work. Aim well, though, because unlike mind attack these "
    "bolts can miss.",
    "Brilliance has its drawbacks too. It takes a lot of picks to get to the good spells, and "
    "Lightning 4 alone takes 3 picks, so you will be short of picks for other lists. Against "
    "players with even light armor the lightning does little damage, which can be frustrating "
    "when you have put so much into it. And there is no strong high-level projectile in this "
    "list apart from Lightning 5, so late in the game you may feel you are missing something. "
    "Think carefully before you put all your picks into brilliance, and keep a few for other "
    "lists.",
};

// Cleric

// Lifegiving
constexpr std::string_view kClericLifegiving[] = {
    "This list has only two spells, and it is a must-get for every Cleric. Take call dead at "
    "level 2 so you can bring back fallen players from the start and earn experience.",
};

// Protections
constexpr std::string_view kClericProtections[] = {
    "Protections is the best shield list in the game. The prayers guard you against all four "
    "elements at once, and they have a target resist built in, so mind attacks and haste "
    "spells hurt you less. If you want to be a battle healer you need this list, or you will "
    "die before you heal anyone. One warning: healing yourself over and over just to get "
    "experience (pumping) is against the rules of the game, and you can be banned for it, so "
    "do not do it. Try to have prayer 5 by level 16, and you will be very hard to kill, even "
    "for a Magician.",
};

// Concussions Ways
constexpr std::string_view kClericConcussion[] = {
    "This is the most important list for a Cleric. About 90% of your experience will come from "
    "the healing spells in it, so research it early and often, and put most of your picks "
    "here. A good healer is welcome on every team. Healing 5 and heal other 5 are not worth "
    "their mana and the picks they take, so do not be in a hurry to get them and do not use "
    "them much. The heal 7 spells and full heal are the ones that earn the most: you can get "
    "about 300 experience per raise with them. Stay near the fighting, heal your team whenever "
    "they are hurt, and you will level fast.",
};

// Wounding
constexpr std::string_view kClericWounding[] = {
    "Wounding is mainly used for its haste spells: cramp, fracture and paralysis. They slow an "
    "enemy down or stop him in place, so your team can kill him or you can get away. They are "
    "also very useful while you are battle healing, because you can stop an attacker before he "
    "reaches the player you are healing. The high-level wounding spells are not that "
    "important, and many Clerics give them up and put their picks into walls instead, which "
    "help the whole team more. The damage spells in this list cost a lot of mana for what they "
    "do, so do not plan to fight with them. Wounding is a support list: use it to slow and "
    "stop, and leave most of the killing to the players you heal.",
};

// Barrier Law
constexpr std::string_view kClericBarrier[] = {
    "Most Clerics skip barrier law, and that is fine. If you do want a wall, wood wall is "
    "cheap and is enough for most uses: it blocks a doorway, covers you while you heal a "
    "friend, and gives your team a moment to get away. The higher walls are stronger, and "
    "going up the list also brings you the dispel spells, which let you take down the enemy's "
    "walls, but that costs a lot of picks that most Clerics would rather put into healing and "
    "protections. Remember that every Cleric has airwall, since it is the first spell of the "
    "list, and airwall is often all the wall you need to get out of trouble or cover a friend. "
    "Take barrier law only if you really like walls or your team asks you to.",
};

// Arcanist

// Void Law
constexpr std::string_view kArcanistVoid[] = {
    "Void is all about draining the enemy's mana. Every void spell you land takes mana away "
    "from the other player, and a player without mana cannot cast, cannot shield himself and "
    "cannot heal. Drain a Magician or a Cleric dry and he is helpless until his mana comes "
    "back. At the top of the list is uttervoid. It does damage and drains a large amount of "
    "mana over a wide radius, so one cast can empty a whole group of players at once. Void "
    "also gives you a wall very early: void wall comes at level 3, while mana wall only comes "
    "at level 10. That early wall will save you many times while you are young. The cost is "
    "that taking void means giving up signs or shields, because you do not have the picks for "
    "everything. Without signs or shields the teen levels are hard, because those are the "
    "levels where the signs do most of the work for an Arcanist. So think about how much you "
    "want the drain before you commit your picks to void, and be ready for a slow climb.",
    "So without those bombs your teens are going to be slow and very hard.  Uttervoid takes 4 "
    "picks to get!  But its worth it.",
};

// Mana Law
constexpr std::string_view kArcanistMana[] = {
    "Mana law is the only true offensive law an Arcanist has, and it is a must-get. It also "
    "holds manawall, which is the strongest damage wall in the game: anyone who walks into it "
    "gets hurt badly. The weak part is that its spells are too weak from about level 9 to 17, "
    "so during those levels you will need signs or void to get your kills. After level 17 the "
    "bigger mana spells come and mana law picks up again.",
};

// Arcane Signs
constexpr std::string_view kArcanistSigns[] = {
    "Signs, also called bomb signs, are what carry an Arcanist through the hard levels from 9 "
    "to 17. During those levels the mana law spells are too weak to do much, and the signs do "
    "the killing for you. You set a sign down where the enemy will walk, like a doorway or a "
    "narrow hall, and when a player steps on it, it goes off and hurts him badly. A few well "
    "placed signs can hold a whole area for your team, and they work while you are busy "
    "elsewhere. Some players take signs only up to Sign Expluse 2, because it is so useful for "
    "escaping from a fight or following a player who runs. The problem is that signs compete "
    "with void for your picks, so you usually cannot have both. Pick signs if you want an "
    "easier time in the teens, and pick void if you want the mana drain.",
};

// Arcane Protection
constexpr std::string_view kArcanistProtection[] = {
    "This is the same list as the Magician's shield list, with the same spells at the same "
    "levels, so the Magician's advice on shields goes for you too. An Arcanist without armors "
    "is easy to kill, so I advise you to get the armors.",
};

// One row of the lookup table: a name and a slot, which together form the key, and the boxes that
// key leads to. The rows are written as bare braces, so the values are matched to the members by
// position, and moving a member means reordering every row as well. An Entry owns nothing. All
// three members are plain values or views, which is what lets the whole table be constexpr and
// makes the characters and the box arrays exist just once, outside the rows.
struct Entry {
    // The first half of the key, repeated in each row of the same profession. It is compared
    // character by character with the name the caller passes, so case and spaces count: "magician"
    // or "Cleric " finds no row. The compiler does not check the spelling here. A row with a
    // mistyped name still builds, but a caller who uses the proper name would never reach it, so a
    // new row should copy the name from its neighbours.
    std::string_view profession;
    // The second half of the key, counted from 1. It is a label to compare and not an index into
    // the table, so it needs no range check: 0, a negative number or 6 simply equals no row's
    // slot. The same number means a different list for each profession, for example slot 1 is fire
    // for "Magician", movement for "Mentalist" and lifegiving for "Cleric". Only "Cleric" has a
    // row for slot 5.
    int slot;
    // A view of one of the arrays above, with its length taken from the array's type. That makes
    // it 1 for kMagicianFire and 4 for kMagicianShields, and a string added to an array shows up
    // as a further box with no change to the table. The span does not keep the array alive, so it
    // must point at something with static storage, as the namespace-scope arrays are. The order of
    // the strings matters, because later boxes lean on earlier ones: the second void box opens
    // with "So without those bombs".
    std::span<const std::string_view> boxes;
};

// Seventeen rows: four each for "Magician", "Mentalist" and "Arcanist", and five for "Cleric".
// Each pair of name and slot stands here once. Nothing enforces that, and if a pair were repeated
// the earlier row would win and the later one would never be found. Apart from that the order of
// the rows does not affect the result, and the grouping is for the reader. An array has to be
// defined above this table before a row can name it. Being constexpr, the table is complete before
// any code runs, so even a static initializer elsewhere may call the lookup.
constexpr Entry kEntries[] = {
    {"Magician", 1, kMagicianFire},       {"Magician", 2, kMagicianEarth},
    {"Magician", 3, kMagicianShields},    {"Magician", 4, kMagicianIce},
    {"Mentalist", 1, kMentalistMovement}, {"Mentalist", 2, kMentalistMind},
    {"Mentalist", 3, kMentalistResist},   {"Mentalist", 4, kMentalistBrilliance},
    {"Cleric", 1, kClericLifegiving},     {"Cleric", 2, kClericProtections},
    {"Cleric", 3, kClericConcussion},     {"Cleric", 4, kClericWounding},
    {"Cleric", 5, kClericBarrier},        {"Arcanist", 1, kArcanistVoid},
    {"Arcanist", 2, kArcanistMana},       {"Arcanist", 3, kArcanistSigns},
    {"Arcanist", 4, kArcanistProtection},
};

// Lines are split by a lone carriage return, the break the message box expects. "Lets" and
// "heres" stay as players have always read this text.
constexpr std::string_view kRapid =
    "For most spells it takes 5 levels before you can rapid then fast.\r"
    "Lets use icebolt 3 as an example.  You can get icebolt 3 at level 9, so heres a list of "
    "how fast it will be at each level:\r"
    "Level 9: Very Slow\r"
    "Level 10: Slow\r"
    "Level 11: Medium Pace\r"
    "Level 12: Fast\r"
    "Level 13+: Rapid\r"
    "So five levels after the level a spell needs, you can cast it rapidly. But rapid only "
    "means two quick casts in a row. It does not mean you can keep casting it that fast.";

} // namespace

// Copies the views of the matching row into a new vector, not the characters behind them. The
// caller owns the vector and may reorder or shorten it without touching the table, while the text
// itself is made of string literals and stays valid until the program ends, even after the vector
// is gone. `profession` is only read during the call and is not kept, so it may point into a
// temporary string. For example, ("Arcanist", 1) gives two views, ("Arcanist", 2) gives one, and
// ("Magician", 5) gives none.
std::vector<std::string_view> spellListAdvice(std::string_view profession, int slot)
{
    // A plain search from the first row, which is enough for a table this small and asks for no
    // sorting. ("Cleric", 5) passes the four "Magician" rows, the four "Mentalist" rows and the
    // first four "Cleric" rows, and returns at the thirteenth. The loop does not give up once it
    // has left a profession's group, so a row added at the very end for any profession is still
    // found. The reference avoids copying the row, and the views taken from it do not depend on
    // the loop variable.
    for (const Entry &entry : kEntries) {
        // Both halves have to match, since neither is unique by itself. With ("Mentalist", 2) the
        // four "Magician" rows fail on the name, the next row has the right name but slot 1, and
        // the sixth row matches. The return then builds the vector from the range between the two
        // iterators, so it has as many elements as the span, two in this case. The braces do not
        // make a list of two elements there, because a span's iterator does not convert to a
        // string_view.
        if (entry.profession == profession && entry.slot == slot)
            return {entry.boxes.begin(), entry.boxes.end()};
    }
    // Reached only when no row matched. An unknown name, an empty name and a known name with a
    // slot that has no row all end here, and the caller cannot tell them apart from the result.
    // Each array in the table holds at least one string, so an empty vector means that there is no
    // row for the key, and not that a row was found without text. A caller that takes the first
    // element has to check for this case before doing so.
    return {};
}

// Returns a view of the constant, so a call copies no characters and allocates nothing, and the
// view stays valid for as long as the program runs. The text has seven carriage returns and none
// after the last line, so splitting it at '\r' gives exactly eight pieces with no empty one at the
// end. Splitting at '\n' would give the whole text back as one piece, because it contains no line
// feed. Code that shows or measures the lines has to use the same break as the constant.
std::string_view rapidText() { return kRapid; }

} // namespace quillmark::info
