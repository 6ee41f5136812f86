/*
 * Pins the exact text of both forum markups for one small plan, then checks on many generated
 * plans that whatever a player copies can be pasted back. The first test guards the layout that
 * people see, the second the agreement between the writers and the clipboard reader. A change to
 * the markup therefore has to satisfy both.
 */
#include "io/cp1252.h"
#include "io/forum_copy.h"
#include "io/plan_code.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "qt_printers.h"
#include "support/plan_builders.h"

#include <gtest/gtest.h>

#include <random>

namespace quillmark {
namespace {

TEST(ForumCopy, AnnsPlanInBothMarkups)
{
    // Level 4 of Elemental Shields gains nothing: its cell stays empty.
    const PlanState ann = test::planOf(Profession::Magician, {1, 3, 3, 3, 3});
    // Slot 1 is Fire Law and slot 3 Elemental Shields, so the plan's levels 2 to 5 are levels 1 to
    // 4 of that list, and the empty cell falls in row 5. The code is computed, not written out,
    // which keeps this test independent of its format.
    const QString code = planCode(ann);
    EXPECT_EQ(forumCopy(ann, QStringLiteral("Ann"), ForumMarkup::BBCode),
              QStringLiteral("[b]Ann the Magician[/b]\n"
                             "[table]\n"
                             "[tr][th]Level[/th][th]List[/th][th]Spells gained[/th]"
                             "[th]Experience[/th][/tr]\n"
                             "[tr][td]1[/td][td]Fire Law[/td][td]Fire Arrow 1[/td][td]0[/td][/tr]\n"
                             "[tr][td]2[/td][td]Elemental Shields[/td][td]Resist Heat, Resist "
                             "Earth[/td][td]500[/td][/tr]\n"
                             "[tr][td]3[/td][td]Elemental Shields[/td][td]Resist Light, Target "
                             "Resist 1[/td][td]5,000[/td][/tr]\n"
                             "[tr][td]4[/td][td]Elemental Shields[/td][td]Target Resist "
                             "2[/td][td]15,000[/td][/tr]\n"
                             "[tr][td]5[/td][td]Elemental Shields[/td][td][/td][td]30,000[/td]"
                             "[/tr]\n"
                             "[/table]\n"
                             "\n"
                             "Plan code: ") +
                  code + u'\n');
    EXPECT_EQ(forumCopy(ann, QStringLiteral("Ann"), ForumMarkup::Markdown),
              QStringLiteral("**Ann the Magician**\n"
                             "\n"
                             "| Level | List | Spells gained | Experience |\n"
                             "|---:|---|---|---:|\n"
                             "| 1 | Fire Law | Fire Arrow 1 | 0 |\n"
                             "| 2 | Elemental Shields | Resist Heat, Resist Earth | 500 |\n"
                             "| 3 | Elemental Shields | Resist Light, Target Resist 1 | 5,000 |\n"
                             "| 4 | Elemental Shields | Target Resist 2 | 15,000 |\n"
                             "| 5 | Elemental Shields |  | 30,000 |\n"
                             "\n"
                             "Plan code: `") +
                  code + QStringLiteral("`\n"));
    // A new plan has no table.
    EXPECT_EQ(forumCopy(test::planOf(Profession::Cleric, {}), QStringLiteral("Bo"),
                        ForumMarkup::Markdown),
              QStringLiteral("**Bo the Cleric**\n\nPlan code: `") +
                  planCode(test::planOf(Profession::Cleric, {})) + QStringLiteral("`\n"));
}

TEST(ForumCopy, EveryCopyOfAPlanPastesBackToIt)
{
    // The fixed seed repeats the same plans on each run with the same library. All professions
    // draw from this one generator, so an added draw changes every plan after it.
    std::mt19937 rng(31);
    for (const ProfessionInfo &p : professions()) {
        for (int n = 0; n < 25; ++n) {
            // The first three plans have 0, 15 and 31 steps (2 * 15 + 2 / 2 = 31), so each
            // profession meets both ends of the range whatever the generator gives.
            const int steps =
                n < 3 ? n * 15 + n / 2 : std::uniform_int_distribution<int>(0, 31)(rng);
            const PlanState plan = test::randomPlan(p.profession, rng, steps, n % 3 == 2);
            // The second name holds a letter outside ASCII that Windows-1252 can still store, and
            // a " the " of its own, so the reader must not split "Zoë the Bold the Magician" at
            // the first one.
            const QString name =
                n % 2 ? QStringLiteral("Ann") : QString::fromUtf8("Zo\u00eb the Bold");
            struct Copy {
                const char *what;
                QString text;
                QString name; // what the copy carries
            };
            // The plan file is made as Windows-1252 bytes and is decoded here, since the clipboard
            // reader takes text. A bare plan code carries no name, so an empty one is expected
            // back.
            const Copy copies[] = {
                {"plan text", fromWindows1252(planFileText(plan, name)), name},
                {"plan code", planCode(plan), QString()},
                {"BBCode", forumCopy(plan, name, ForumMarkup::BBCode), name},
                {"Markdown", forumCopy(plan, name, ForumMarkup::Markdown), name},
            };
            for (const Copy &copy : copies) {
                SCOPED_TRACE(copy.what);
                SCOPED_TRACE(copy.text.toStdString());
                // The reader gets the text alone and has to recognise the format by itself.
                const PlanRead read = readPlanFromClipboardText(copy.text);
                ASSERT_TRUE(read.ok()) << read.error.toStdString();
                EXPECT_EQ(read.plan, plan);
                EXPECT_EQ(read.name, copy.name);
                EXPECT_EQ(read.note, QString());
            }
        }
    }
}

} // namespace
} // namespace quillmark
