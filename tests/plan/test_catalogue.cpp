/*
 * Compares the spell catalogue with tables of expected values. The first test looks up the lists
 * in kLists by profession and slot and checks their captions, sizes, highest counts and last
 * spells; the second checks single rows and their levels, the third the order of the professions.
 * Slots and rows are counted from 1, and a lookup just outside the range must give a null pointer.
 */
#include "plan/catalogue.h"
#include "plan/plan_state.h"

#include <gtest/gtest.h>
#include <string>

using namespace quillmark;

namespace {

struct ListCase {
    Profession profession;
    int slot;
    const char *caption;
    int spells;
    // compared with highestCount, which is not the level of the last spell: Earth Law has 23 here,
    // while its Tornado is level 22
    int highest;
    const char *last; // the last spell, a check that rows were not lost or shifted
};

// One row for each list, 4 + 5 + 4 + 4 = 17 in all. The test walks this table and not the
// catalogue, so a new list is checked only once it has a row here. The two leading spaces are part
// of the captions.
const ListCase kLists[] = {
    {Profession::Magician, 1, "  Fire Law", 11, 25, "Maelstrom"},
    {Profession::Magician, 2, "  Earth Law", 10, 23, "Tornado"},
    {Profession::Magician, 3, "  Elemental Shields", 11, 15, "Target Resist 5"},
    {Profession::Magician, 4, "  Ice Law", 12, 23, "White Death"},
    {Profession::Cleric, 1, "  Lifegiving", 2, 3, "Call Dead"},
    {Profession::Cleric, 2, "  Protections", 5, 15, "Prayer 5"},
    {Profession::Cleric, 3, "  Concussions Ways", 9, 23, "Full Heal"},
    {Profession::Cleric, 4, "  Wounding", 12, 21, "Death Knell"},
    {Profession::Cleric, 5, "  Barrier Law", 9, 15, "Stonewall"},
    {Profession::Mentalist, 1, "  Movement", 5, 11, "Fly 3"},
    {Profession::Mentalist, 2, "  Mind Attack", 7, 19, "Electrocute"},
    {Profession::Mentalist, 3, "  Damage Resist", 11, 15, "Target Resist 5"},
    {Profession::Mentalist, 4, "  Brilliance", 11, 25, "Lighting 5"},
    {Profession::Arcanist, 1, "  Void Law", 6, 21, "Uttervoid"},
    {Profession::Arcanist, 2, "  Mana Law", 10, 27, "Manastorm"},
    {Profession::Arcanist, 3, "  Arcane Signs", 13, 17, "Sign Expl 2"},
    {Profession::Arcanist, 4, "  Arcane Protection", 11, 15, "Target Resist 5"},
};

} // namespace

TEST(Catalogue, EveryListHasItsCaptionRowsAndHighestCount)
{
    for (const ListCase &c : kLists) {
        SCOPED_TRACE(c.caption);
        const SpellList *list = spellList(c.profession, c.slot);
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->caption, c.caption);
        EXPECT_EQ(int(list->spells.size()), c.spells);
        EXPECT_EQ(list->highestCount, c.highest);
        EXPECT_EQ(list->spells.back().name, c.last);
        // The flag does not follow from the spells or the caption: the Mentalist's third list also
        // ends with "Target Resist 5", and the Cleric's second is called "Protections", yet
        // neither may have it.
        const bool protection = (c.profession == Profession::Magician && c.slot == 3) ||
                                (c.profession == Profession::Arcanist && c.slot == 4);
        EXPECT_EQ(list->protection, protection);
        // Rows are in order of required level, which research relies on.
        for (std::size_t r = 1; r < list->spells.size(); ++r)
            EXPECT_LE(list->spells[r - 1].level, list->spells[r].level);
    }
    EXPECT_EQ(spellList(Profession::Magician, 5), nullptr);
    EXPECT_EQ(spellList(Profession::Cleric, 6), nullptr);
    EXPECT_EQ(spellList(Profession::None, 1), nullptr);
}

TEST(Catalogue, RowsKeepTheGameSpellings)
{
    // Spellings such as "Sharpnel" and "Expluse" are expected as they stand; correcting one in the
    // catalogue breaks this test.
    struct Row {
        Profession p;
        int slot, row;
        const char *name;
        int level;
    } rows[] = {
        {Profession::Magician, 2, 7, "Sharpnel Ball 1", 14},
        {Profession::Magician, 2, 10, "Tornado", 22},
        {Profession::Magician, 1, 10, "Fire Tempest", 21},
        {Profession::Mentalist, 4, 2, "light", 2},
        {Profession::Mentalist, 4, 7, "Lighting 1", 11},
        {Profession::Mentalist, 2, 1, "Jolts", 2},
        {Profession::Arcanist, 1, 1, "Void Spike 1", 2},
        {Profession::Arcanist, 3, 3, "Sign Expluse 1", 3},
        {Profession::Mentalist, 3, 5, "Target Resist 2", 5},
        {Profession::Mentalist, 3, 7, "Lightarmor", 9},
        {Profession::Cleric, 4, 5, "Wounding 3", 6},
        {Profession::Cleric, 5, 6, "Earth Wall", 9},
    };
    for (const Row &r : rows) {
        const Spell *s = spellAt(*spellList(r.p, r.slot), r.row);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->name, r.name);
        EXPECT_EQ(s->level, r.level) << r.name;
    }
    // Fire Law has 11 spells, so row 12 is just past the end and row 0 just before the start.
    EXPECT_EQ(spellAt(*spellList(Profession::Magician, 1), 12), nullptr);
    EXPECT_EQ(spellAt(*spellList(Profession::Magician, 1), 0), nullptr);
}

TEST(Catalogue, ProfessionsInMenuOrder)
{
    const char *names[] = {"Magician", "Cleric", "Mentalist", "Arcanist"};
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(professions().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(professions()[i].name, names[i]);
        EXPECT_EQ(professions()[i].listCount, i == 1 ? 5 : 4);
    }
    EXPECT_EQ(professionName(Profession::None), "");
}
