/*
 * Holds the spell tables of four professions as compile-time constants and answers lookups in
 * them. A list pairs its spells, each a name with a level, with entry texts, one for each step of
 * two in the count. One table row per profession gathers its lists, and a static assertion ties
 * sizes and levels together, so a mismatch stops the build. Lookups lead from a profession to its
 * row, from a slot to a list and from a row number to a spell. Slots and rows count from 1, and
 * what is not found comes back as null or an empty name.
 */
#include "plan/catalogue.h"

namespace quillmark {
namespace {

using E = std::string_view;

// ---- Magician ----
constexpr Spell fireLaw[] = {
    {"Burn", 1},         {"Fire Arrow 1", 3},  {"Fire Arrow 2", 5}, {"Fire Bolt 1", 6},
    {"Fire Bolt 2", 8},  {"Fire Bolt 3", 12},  {"Fire Ball 1", 14}, {"Fire Storm", 17},
    {"Fire Ball 2", 19}, {"Fire Tempest", 21}, {"Maelstrom", 25},
};
// Entry i, counted from 0, belongs to the step that ends at count 2i + 3 and names the spells of
// levels 2i + 2 and 2i + 3. Fire Arrow 1 has level 3 and stands at index 0; Fire Bolt 3 has level
// 12 and stands at index 5. An empty text marks a step without a new spell, here index 4 for
// levels 10 and 11, and must stay, or the later texts would slide to the wrong step. Burn has
// level 1, below the first step, so it has no entry.
constexpr E fireLawEntries[] = {
    "Fire Arrow 1", "Fire Arrow 2", "Fire Bolt 1", "Fire Bolt 2",  "", "Fire Bolt 3",
    "Fire Ball 1",  "Fire Storm",   "Fire Ball 2", "Fire Tempest", "", "Maelstrom",
};
constexpr Spell earthLaw[] = {
    {"Sharp Edges", 1},      {"Stone Fist 1", 3},  {"Stone Fist 2", 5},     {"Stone Bolt 1", 6},
    {"Stone Bolt 2", 8},     {"Stone Bolt 3", 12}, {"Sharpnel Ball 1", 14}, {"Boulder", 17},
    {"Sharpnel Ball 2", 19}, {"Tornado", 22},
};
constexpr E earthLawEntries[] = {
    "Stone Fist 1", "Stone Fist 2",    "Stone Bolt 1", "Stone Bolt 2",    "",
    "Stone Bolt 3", "Sharpnel Ball 1", "Boulder",      "Sharpnel Ball 2", "",
    "Tornado",
};
// Elemental Shields and Arcane Protection hold the same rows.
constexpr Spell shields[] = {
    {"Resist Cold", 1},     {"Resist Heat", 2},     {"Resist Earth", 3},     {"Resist Light", 4},
    {"Target Resist 1", 5}, {"Target Resist 2", 7}, {"Coldarmor", 10},       {"Heatarmor", 11},
    {"Eartharmor", 12},     {"Lightarmor", 13},     {"Target Resist 5", 15},
};
// Two spells reached in one step share one text, separated by a comma: Resist Heat at 2 and Resist
// Earth at 3 make up the first entry.
constexpr E shieldEntries[] = {
    "Resist Heat, Resist Earth", "Resist Light, Target Resist 1", "Target Resist 2", "",
    "Coldarmor, Heatarmor",      "Eartharmor, Lightarmor",        "Target Resist 5",
};
constexpr Spell iceLaw[] = {
    {"Ice Dart", 1},   {"Ice Dart 2", 2},  {"Ice Bolt 1", 4},    {"Wall of Cold", 6},
    {"Ice Bolt 2", 7}, {"Ice Bolt 3", 9},  {"Wall of Ice", 10},  {"Coldball 1", 11},
    {"Ice Storm", 15}, {"Coldball 2", 17}, {"Ice Blizzard", 19}, {"White Death", 23},
};
constexpr E iceLawEntries[] = {
    "Ice Dart 2",
    "Ice Bolt 1",
    "Wall of Cold, Ice Bolt 2",
    "Ice Bolt 3",
    "Wall of ice, Coldball 1",
    "",
    "Ice Storm",
    "Coldball 2",
    "Ice Blizzard",
    "",
    "White Death",
};

// ---- Cleric ----
constexpr Spell lifegiving[] = {{"Lifegiving", 1}, {"Call Dead", 2}};
// A highest count of 3 leaves a single step, (3 - 1) / 2 = 1, which brings the level 2 spell.
constexpr E lifegivingEntries[] = {"Call Dead"};
constexpr Spell protections[] = {
    {"Prayer 1", 1}, {"Prayer 2", 4}, {"Prayer 3", 7}, {"Prayer 4", 10}, {"Prayer 5", 15},
};
// The first text is empty because no spell has level 2 or 3: Prayer 1 comes at 1 and Prayer 2 not
// before 4.
constexpr E protectionsEntries[] = {"", "Prayer 2", "Prayer 3", "", "Prayer 4", "", "Prayer 5"};
constexpr Spell concussion[] = {
    {"Healing 1", 1},    {"Heal other 1", 2},  {"Healing 3", 4},
    {"Heal other 3", 5}, {"Healing 5", 10},    {"Heal other 5", 12},
    {"Healing 7", 15},   {"Heal other 7", 18}, {"Full Heal", 23},
};
constexpr E concussionEntries[] = {
    "Heal other 1",
    "Healing 3, Heal other 3",
    "",
    "",
    "Healing 5",
    "Heal other 5",
    "Healing 7",
    "",
    "Heal other 7",
    "",
    "Full Heal",
};
constexpr Spell wounding[] = {
    {"Wounding 1", 1}, {"Cramp", 2},       {"Wounding 2", 3},      {"Bleeding 1", 4},
    {"Wounding 3", 6}, {"Fracture", 7},    {"Bleeding 2", 9},      {"Wounding 4", 12},
    {"Paralysis", 14}, {"Bleeding 3", 15}, {"Wounding Triad", 16}, {"Death Knell", 20},
};
constexpr E woundingEntries[] = {
    "Cramp, Wounding 2",
    "Bleeding 1",
    "Fracture, Wounding 3",
    "Bleeding 2",
    "",
    "Wounding 4",
    "Paralysis, Bleeding 3",
    "Wounding Triad",
    "",
    "Death Knell",
};
constexpr Spell barrier[] = {
    {"Airwall", 1},    {"Dispell 1", 2}, {"Water Wall", 3},  {"Woodwall", 5},   {"Dispell 3", 8},
    {"Earth Wall", 9}, {"Icewall", 12},  {"Dispell 10", 14}, {"Stonewall", 15},
};
constexpr E barrierEntries[] = {
    "Dispell 1, Water Wall", "Woodwall", "", "Dispell 3, EarthWall", "", "Icewall",
    "Dispell 10, Stonewall",
};

// ---- Mentalist ----
constexpr Spell movement[] = {
    {"Leaping 1", 1}, {"Leaping 2", 3}, {"Fly 1", 4}, {"Fly 2", 8}, {"Fly 3", 11},
};
constexpr E movementEntries[] = {"Leaping 2", "Fly 1", "", "Fly 2", "Fly 3"};
constexpr Spell mindAttack[] = {
    {"Jolts", 2},    {"Minor Pain", 4}, {"Shock 1", 5},      {"Major Pain", 8},
    {"Shock 3", 10}, {"Shock 4", 14},   {"Electrocute", 18},
};
// No spell has level 1 here, so the entries name every spell of the list, from Jolts at 2 onwards.
constexpr E mindAttackEntries[] = {
    "Jolts", "Minor Pain, Shock 1", "", "Major Pain", "Shock 3", "", "Shock 4", "", "Electrocute",
};
constexpr Spell damageResist[] = {
    {"Resist Light", 1},    {"Resist Cold", 2},     {"Resist Heat", 3},      {"Resist Earth", 4},
    {"Target Resist 2", 5}, {"Target Resist 4", 8}, {"Lightarmor", 9},       {"Coldarmor", 11},
    {"Heatarmor", 12},      {"Eartharmor", 13},     {"Target Resist 5", 15},
};
constexpr E damageResistEntries[] = {
    "Resist Cold, Resist Heat",
    "Resist Earth, Target Resist 2",
    "",
    "Target Resist 4, Lightarmor",
    "Coldarmor",
    "Heatarmor, Eartharmor",
    "Target Resist 5",
};
constexpr Spell brilliance[] = {
    {"Shock Dart 1", 1}, {"light", 2},        {"Shock Dart 2", 3}, {"Shock Dart 3", 5},
    {"Shock Bolt 1", 7}, {"Shock Bolt 2", 9}, {"Lighting 1", 11},  {"Lighting 2", 13},
    {"Lighting 3", 15},  {"Lighting 4", 20},  {"Lighting 5", 24},
};
constexpr E brillianceEntries[] = {
    "Light, Shock Dart 2",
    "Shock Dart 3",
    "Shock Bolt 1",
    "Shock Bolt 2",
    "Lighting 1",
    "Lighting 2",
    "Lighting 3",
    "",
    "",
    "Lighting 4",
    "",
    "Lighting 5",
};

// ---- Arcanist ----
constexpr Spell voidLaw[] = {
    {"Void Spike 1", 2}, {"Void Wall", 3},    {"Void Spike 2", 5},
    {"Void Bolt 1", 9},  {"Void Ball 1", 12}, {"Uttervoid", 21},
};
// Three empty texts in a row cover levels 14 to 19, between Void Ball 1 at 12 and Uttervoid at 21.
constexpr E voidLawEntries[] = {
    "Void Spike 1, Void Wall",
    "Void Spike 2",
    "",
    "Void Bolt 1",
    "",
    "Void Ball 1",
    "",
    "",
    "",
    "Uttervoid",
};
constexpr Spell manaLaw[] = {
    {"Manastrike 1", 1}, {"Manastrike 2", 3}, {"Manastrike 3", 6}, {"Mana Bolt 1", 8},
    {"Mana Wall", 10},   {"Mana Bolt 2", 14}, {"Mana Bolt 3", 18}, {"Mana Ball 1", 19},
    {"Mana Ball 2", 23}, {"Manastorm", 27},
};
constexpr E manaLawEntries[] = {
    "Manastrike 2",
    "",
    "Manastrike 3",
    "Mana Bolt 1",
    "Mana Wall",
    "",
    "Mana Bolt 2",
    "",
    "Mana Bolt 3, Mana Ball 1",
    "",
    "Mana Ball 2",
    "",
    "Manastorm",
};
constexpr Spell arcaneSigns[] = {
    {"Sign Hesitate 1", 1}, {"Sign Unpower 1", 2},  {"Sign Expluse 1", 3},   {"Sign Bleed 1", 4},
    {"Sign Hesitate 2", 5}, {"Sign Unpower 2", 6},  {"Sign Expluse 2", 7},   {"Sign Bleed 2", 8},
    {"Sign Expl 1", 9},     {"Sign Unpower 3", 10}, {"Sign Hesitate 3", 13}, {"Sign Bleed 3", 15},
    {"Sign Expl 2", 17},
};
constexpr E arcaneSignsEntries[] = {
    "Sign Unpower 1, Sign Expulse 1",
    "Sign Bleed 1, Sign Hesitate 2",
    "Sign Unpower 2, Sign Expulse 2",
    "Sign Bleed 2, Sign Expl 1",
    "Sign Unpower 3",
    "Sign Hesitate 3",
    "Sign Bleed 3",
    "Sign Expl 2",
};

// The number is the highest count. It has to be the last spell's level or one above it, and it
// fixes how many entries the list needs: 25 here gives (25 - 1) / 2 = 12.
constexpr SpellList kFireLaw{"  Fire Law", fireLaw, 25, false, fireLawEntries};
// The last spell, Tornado, has level 22, but the steps end at odd counts, so the highest count is
// 23.
constexpr SpellList kEarthLaw{"  Earth Law", earthLaw, 23, false, earthLawEntries};
constexpr SpellList kShields{"  Elemental Shields", shields, 15, true, shieldEntries};
constexpr SpellList kIceLaw{"  Ice Law", iceLaw, 23, false, iceLawEntries};
constexpr SpellList kLifegiving{"  Lifegiving", lifegiving, 3, false, lifegivingEntries};
constexpr SpellList kProtections{"  Protections", protections, 15, false, protectionsEntries};
constexpr SpellList kConcussion{"  Concussions Ways", concussion, 23, false, concussionEntries};
constexpr SpellList kWounding{"  Wounding", wounding, 21, false, woundingEntries};
constexpr SpellList kBarrier{"  Barrier Law", barrier, 15, false, barrierEntries};
constexpr SpellList kMovement{"  Movement", movement, 11, false, movementEntries};
constexpr SpellList kMindAttack{"  Mind Attack", mindAttack, 19, false, mindAttackEntries};
constexpr SpellList kDamageResist{"  Damage Resist", damageResist, 15, false, damageResistEntries};
constexpr SpellList kBrilliance{"  Brilliance", brilliance, 25, false, brillianceEntries};
constexpr SpellList kVoidLaw{"  Void Law", voidLaw, 21, false, voidLawEntries};
constexpr SpellList kManaLaw{"  Mana Law", manaLaw, 27, false, manaLawEntries};
constexpr SpellList kArcaneSigns{"  Arcane Signs", arcaneSigns, 17, false, arcaneSignsEntries};
// Shares its rows and entries with Elemental Shields, so a change to either array changes both
// lists.
constexpr SpellList kArcaneProtection{"  Arcane Protection", shields, 15, true, shieldEntries};

// Lists stand in slot order, and a null pointer fills the slot a profession does not use. The
// number before them equals the lists that are not null; the assertion below does not check it, so
// keep the two in step by hand.
constexpr ProfessionInfo kProfessions[] = {
    {Profession::Magician, "Magician", 4, {&kFireLaw, &kEarthLaw, &kShields, &kIceLaw, nullptr}},
    {Profession::Cleric,
     "Cleric",
     5,
     {&kLifegiving, &kProtections, &kConcussion, &kWounding, &kBarrier}},
    {Profession::Mentalist,
     "Mentalist",
     4,
     {&kMovement, &kMindAttack, &kDamageResist, &kBrilliance, nullptr}},
    {Profession::Arcanist,
     "Arcanist",
     4,
     {&kVoidLaw, &kManaLaw, &kArcaneSigns, &kArcaneProtection, nullptr}},
};

// Every list's entries must cover exactly the steps from count 1 to its highest count.
constexpr bool entriesMatchCounts()
{
    // Null slots are skipped. The last row is taken for the highest level, so rows must be in
    // ascending order, and its level must fall in the final step: for 23 that is 22 or 23. Only
    // sizes and this last level are compared; a misspelt name or a text at the wrong index still
    // compiles.
    for (const auto &p : kProfessions)
        for (const SpellList *l : p.lists)
            if (l && (l->entries.size() != std::size_t((l->highestCount - 1) / 2) ||
                      l->spells.size() > std::size_t(kRows) ||
                      l->spells.back().level > l->highestCount ||
                      l->spells.back().level < l->highestCount - 1))
                return false;
    return true;
}
static_assert(entriesMatchCounts());

} // namespace

std::span<const ProfessionInfo> professions() { return kProfessions; }

// Searches by value instead of using the enum as an index, so the order of the table is free. A
// value without a row gives null.
const ProfessionInfo *professionInfo(Profession profession)
{
    for (const auto &p : kProfessions)
        if (p.profession == profession)
            return &p;
    return nullptr;
}

std::string_view professionName(Profession profession)
{
    const ProfessionInfo *p = professionInfo(profession);
    return p ? p->name : std::string_view{};
}

// A null result means an unknown profession, a slot outside 1 to kSlots, or a slot left unused,
// such as the Magician's slot 5. Callers have to test for it before they use the list.
const SpellList *spellList(Profession profession, int slot)
{
    const ProfessionInfo *p = professionInfo(profession);
    if (!p || slot < 1 || slot > kSlots)
        return nullptr;
    return p->lists[slot - 1];
}

const Spell *spellAt(const SpellList &list, int row)
{
    // Zero and negative rows are turned away first, since a negative number cast to std::size_t
    // would become huge. Fire Law has 11 spells: row 11 gives Maelstrom, row 12 gives null.
    if (row < 1 || std::size_t(row) > list.spells.size())
        return nullptr;
    return &list.spells[row - 1];
}

} // namespace quillmark
