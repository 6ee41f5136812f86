// Reads each of the worst texts ROUNDS times (20 unless given) as the clipboard's text and as a
// file's bytes, then ends. A test runs it with a generous time limit: a reader that backtracks
// takes seconds a read, far beyond it.

#include "io/plan_reader.h"
#include "support/worst_texts.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    using namespace quillmark;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int read = 0;
    for (const test::WorstText &worst : test::worstTexts())
        for (int round = 0; round < rounds; ++round) {
            const PlanRead pasted = worst.html ? readPlanFromClipboardText(QString(), worst.text)
                                               : readPlanFromClipboardText(worst.text);
            const PlanRead opened = readPlanText(worst.text.toUtf8(), QStringLiteral("Worst.txt"));
            read += int(pasted.ok()) + int(opened.ok());
        }
    std::printf("%d plans in the worst texts\n", read);
    return 0;
}
