/*
 * Checks plan codes in both directions: planCode turns a plan into a short piece of text, and
 * readPlanFromClipboardText finds it again among the words around it. Random plans from
 * samplePlans go through the round trip and through a long run of one-character slips, while
 * hand-made plans and codes pin down exact spellings, error messages and the choice among several
 * plans. Reads that should succeed are asserted with ok() before their plan is compared, so a
 * failure shows the reader's own error first.
 */
#include "io/plan_code.h"
#include "io/plan_reader.h"
#include "plan/replay.h"
#include "qt_printers.h"
#include "support/plan_builders.h"

#include <gtest/gtest.h>

#include <random>

namespace quillmark {
namespace {

// Plans of every profession at levels 0, 1, a few between and 31, with the last lists taken
// first in some so that the protection lists and the Cleric's fifth list are in codes too.
std::vector<PlanState> samplePlans()
{
    // One generator with a fixed seed serves all professions in turn, so an extra draw for one
    // plan changes the plans after it.
    std::mt19937 rng(16);
    std::vector<PlanState> plans;
    // Of the twelve plans for a profession, n = 0, 1 and 2 ask for 0, 15 and 2 * 15 + 1 = 31
    // levels, the other nine for a random 0 to 31. Odd n takes the last lists first.
    for (const ProfessionInfo &p : professions())
        for (int n = 0; n < 12; ++n)
            plans.push_back(test::randomPlan(p.profession, rng,
                                             n < 3 ? n * 15 + (n == 2 ? 1 : 0) : int(rng() % 32),
                                             n % 2 == 1));
    return plans;
}

TEST(PlanCode, EveryPlanReadsBackFromItsCodeWhereverTheCodeStands)
{
    for (const PlanState &plan : samplePlans()) {
        const QString code = planCode(plan);
        SCOPED_TRACE(code.toStdString());
        // Short and chat-safe: a prefix, then digits and capitals only.
        EXPECT_EQ(code.size(), 25);
        EXPECT_TRUE(code.startsWith(QStringLiteral("QM1-")));
        for (const QChar c : code.sliced(4))
            EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) << int(c.unicode());
        // The code alone, then inside a sentence with a comma right after it, then in lower case
        // between brackets on a quoted line: the reader must find both ends of the code and ignore
        // case.
        for (const QString &text :
             {code, QStringLiteral("try mine: ") + code + QStringLiteral(", good luck"),
              QStringLiteral("> (") + code.toLower() + QStringLiteral(")\n> bye")}) {
            const PlanRead read = readPlanFromClipboardText(text);
            ASSERT_TRUE(read.ok()) << read.error.toStdString();
            // A code carries the profession and the steps, so the expected plan is the one replay
            // builds from just those two.
            EXPECT_EQ(read.plan, replay(plan.profession, plan.recorder).plan);
            // The words around the code must not be taken for a character's name.
            EXPECT_EQ(read.name, QString());
            EXPECT_EQ(read.note, QString());
        }
    }
    // A default plan has no code, and planCode answers with an empty string.
    EXPECT_EQ(planCode(PlanState{}), QString());
}

// Codes given out once read the same for good: these must never change meaning.
TEST(PlanCode, KnownCodesKeepTheirPlans)
{
    // Entry i of steps is the list taken at level i + 1, so {1, 1, 4} takes list 1 at levels 1 and
    // 2 and list 4 at level 3.
    struct Case {
        const char *code;
        Profession profession;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"QM1-0000000000000000000FP", Profession::Magician, {}},
        {"QM1-1600000000000000000SN", Profession::Magician, {1, 1, 4}},
        {"QM1-DG00000000000000000QP", Profession::Cleric, {5, 4}},
        {"QM1-S4J94JA94J94J96VDPV5C", Profession::Arcanist, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                                                             2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                             2, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const PlanRead read = readPlanFromClipboardText(QLatin1String(c.code));
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.plan, test::planOf(c.profession, c.steps));
        // Writing the plan again must give the same characters, so a change to the encoder alone
        // fails here too.
        EXPECT_EQ(planCode(read.plan), QLatin1String(c.code));
    }
}

TEST(PlanCode, OneWrongOrMissingCharacterAndEveryCutIsRefused)
{
    // What a slip of the finger or a chat's cut can make of a character.
    const QString others = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_ .");
    for (const PlanState &plan : samplePlans()) {
        const QString code = planCode(plan);
        SCOPED_TRACE(code.toStdString());
        // A refused text must also leave the plan at its default, so that no half-read plan
        // reaches the caller.
        auto refused = [&](const QString &text, const char *what) {
            const PlanRead read = readPlanFromClipboardText(text);
            EXPECT_FALSE(read.ok()) << what << ": " << text.toStdString();
            EXPECT_EQ(read.plan, PlanState{});
        };
        for (qsizetype i = 0; i < code.size(); ++i) {
            // For each of the 25 positions this tries the 39 other characters of the list.
            // Look-alikes count as wrong: an O in place of a 0 is refused, not corrected.
            for (const QChar c : others)
                if (c != code[i].toUpper())
                    refused(QString(code).replace(i, 1, c), "a character changed");
            refused(QString(code).remove(i, 1), "a character missing");
            // A cut at 0 would be an empty text with no code in it, so cuts start after the first
            // character.
            if (i > 0)
                refused(code.first(i), "cut");
        }
    }
}

TEST(PlanCode, CodesThatGiveNoPlanSayWhy)
{
    // planCode writes steps without holding them to the rules, which is how the test gets a
    // well-formed code that only the reader can refuse.
    PlanState fifthList; // no Magician has a fifth list
    fifthList.profession = Profession::Magician;
    fifthList.recorder = {1, 5};
    PlanState gap;
    gap.profession = Profession::Cleric;
    // The 0 at level 2 ends the plan, which makes the 2 at level 3 a step after the end.
    gap.recorder = {1, 0, 2};
    const QString sample = planCode(test::planOf(Profession::Magician, {1}));
    struct Case {
        QString text;
        int line;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("hi\n") + planCode(fifthList), 2,
         QStringLiteral("the plan code %1 holds a step the rules refuse, at level 2.")
             .arg(planCode(fifthList))},
        {planCode(gap), 1,
         QStringLiteral("the plan code %1 holds no plan: it has a step at level 3 after the plan "
                        "ended.")
             .arg(planCode(gap))},
        {QString(sample).replace(2, 1, u'2'), 1,
         QStringLiteral("the plan code QM2-%1 is of a later kind than this Quillmark reads "
                        "(version 2); a newer Quillmark reads it.")
             .arg(sample.sliced(4))},
        {sample.chopped(1), 1,
         QStringLiteral("the plan code %1 is damaged: a character of it is wrong, missing or one "
                        "too many. A plan code is \"QM1-\" and 21 letters and digits.")
             .arg(sample.chopped(1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PlanRead read = readPlanFromClipboardText(c.text);
        EXPECT_EQ(read.error,
                  QStringLiteral("The clipboard, line %1: %2").arg(c.line).arg(c.message));
        EXPECT_EQ(read.line, c.line);
    }
}

TEST(PlanCode, TheFirstPlanOfATextIsTakenWhetherCodeOrLines)
{
    // The same plan as annLines below: list 1 is Fire Law and list 4 Ice Law for a Magician.
    const PlanState ann = test::planOf(Profession::Magician, {1, 1, 4});
    const PlanState bo = test::planOf(Profession::Cleric, {1});
    const QString annLines = QStringLiteral("Ann the Magician\nLevel 1 - Fire Law\nLevel 2 - Fire "
                                            "Law\nLevel 3 - Ice Law\n");
    struct Case {
        const char *what;
        QString text;
        PlanState plan;
        QString note;
    };
    // The line is where the plan that was taken starts, not the one left out: after "x\n" it is 2.
    const QString twoPlans =
        QStringLiteral("The clipboard holds more than one plan; the first one, "
                       "from line %1, was taken.");
    // Plans are compared by content, not by form: a repeat of the first plan, as lines or as a
    // code, brings no note, while a different one does even on the same line.
    const Case cases[] = {
        {"lines, then their own code", annLines + planCode(ann), ann, {}},
        {"lines, then another code", annLines + planCode(bo), ann, twoPlans.arg(1)},
        {"a code, then other lines", QStringLiteral("x\n") + planCode(bo) + u'\n' + annLines, bo,
         twoPlans.arg(2)},
        {"two codes", planCode(bo) + u' ' + planCode(ann), bo, twoPlans.arg(1)},
        {"the same code twice", planCode(bo) + u' ' + planCode(bo), bo, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PlanRead read = readPlanFromClipboardText(c.text);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.plan, c.plan);
        EXPECT_EQ(read.note, c.note);
    }
}

} // namespace
} // namespace quillmark
