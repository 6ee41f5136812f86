#include "tables/walls.h"

namespace quillmark {

std::string_view wallsText(std::string_view profession)
{
    if (profession == "Magician")
        return "1-4 = 1 Wall\r5-9 = 2 Walls\r10-14 = 3 Walls\r15-19 = 4 Walls\r20-24 = 5 Walls\r"
               "25-29 = 6 Walls\r30 = 7 Walls";
    if (profession == "Mentalist")
        return "No Walls/Signs";
    if (profession == "Cleric")
        return "1-4 = 2 Walls\r5-9 = 3 Walls\r10-14 = 4 Walls\r15-19 = 5 Walls\r20-24 = 6 Walls\r"
               "25-29 = 7 Walls\r30 = 8 Walls";
    if (profession == "Arcanist")
        return "1-4 = 2 Walls/Signs\r5-9 = 3 Walls/Signs\r10-14 = 4 Walls/Signs\r"
               "15-19 = 5 Walls/Signs\r20-24 = 6 Walls/Signs\r25-29 = 7 Walls/Signs\r"
               "30 = 8 Walls/Signs";
    return {};
}

} // namespace quillmark
