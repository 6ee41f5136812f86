#pragma once

// Texts of 64 KiB shaped to make a plan reader that looks back or looks ahead do the most work
// it can: the benchmarks time them, a test bounds their work, the fuzzers start from them.

#include "io/plan_reader.h"

#include <QString>

#include <vector>

namespace quillmark::test {

// `head`, then `unit` as often as it fits into 64 KiB, then `tail`.
inline QString filled(const QString &head, const QString &unit, const QString &tail = {})
{
    QString text = head;
    while (text.size() + unit.size() + tail.size() <= kMaxPlanBytes)
        text += unit;
    return text + tail;
}

struct WorstText {
    const char *name;
    QString text;
    bool html = false; // given to the reader as the clipboard's HTML
};

inline std::vector<WorstText> worstTexts()
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    return {
        // The step-line pattern of old backtracked over such a run of blanks: 5.5 s a read.
        {"BlanksAfterDash", filled(s("Ann the Magician\r\nLevel 1  -"), s(" "), s("b\r\n"))},
        {"TabsAfterDash", filled(s("Ann the Magician\nLevel 1\t-"), s("\t"), s("b\n"))},
        {"ManyOpenBrackets", filled({}, s("["))},
        {"ManyQuoteTags", filled({}, s("[quote="))},
        {"ManyBoldMarks", filled({}, s("*_`"))},
        {"ManyQuoteMarks", filled({}, s("> | "))},
        {"ShortLines", filled({}, s("|\n"))},
        {"ManyStepsOfLevel1", filled({}, s("Level 1 - Fire Law\n"))},
        {"StepsOutOfTurn", filled({}, s("Level 7  -  Fire Law  -  Fire Bolt 2\n"))},
        {"LongNameLine", filled({}, s("Ann the "), s("Magician"))},
        {"ManyLevelWords", filled({}, s("level level "))},
        {"HtmlManyOpenTags", filled({}, s("<a")), true},
        {"HtmlManyComments", filled({}, s("<!--")), true},
        {"HtmlManyEntities", filled({}, s("&#x1")), true},
        {"HtmlManyScripts", filled({}, s("<script>")), true},
        {"HtmlTableCells", filled({}, s("<td>")), true},
    };
}

} // namespace quillmark::test
