// A long seeded random session through the window, played as a player would: new plans from the
// menu and the function keys, plans opened, pasted and dropped on the window, research by the
// button, the menu and Enter, undo and redo by menu and shortcut (across new plans too), Copy Plan,
// clicks on list names and option buttons, arrow keys, the experience box. After every action the
// window must show exactly the plan it holds, that plan must be the one the same actions give on
// the rules alone and keep every rule of the record and the row colours, undo and redo must give
// back the plans exactly, the title must show the plan's name and unsaved mark as the rules give
// them, and each action must make just the sounds and message boxes it should.

#include "window_fixture.h"

#include "io/cp1252.h"
#include "io/plan_file.h"
#include "io/plan_reader.h"
#include "plan/replay.h"
#include "plan/research.h"
#include "support/plan_builders.h"
#include "support/plan_rules.h"
#include "tables/experience.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fstream>
#include <unistd.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARK_ASAN 1
#endif
#endif

using namespace quillmark;

namespace {

// A tenth of the session on the rules alone: 6 to 10 seconds. A fiftieth under the sanitizers,
// where every action takes three or four times as long.
#ifdef QUILLMARK_ASAN
constexpr int kActions = 2'000;
#else
constexpr int kActions = 10'000;
#endif
// Actions before the first memory sample: every kind of action has come up by then, so every
// cache, popup and buffer the session needs exists already.
constexpr int kWarmUp = 1'000;
// How far the memory may grow from the first sample to the last. Nothing the session holds grows
// with the number of actions: a plan has at most 31 steps, so the record, the list boxes and the
// undo and redo stacks stay below that, the clipboard holds one plan text, and the recorded
// sounds and boxes are cleared after every action. What remains is the allocator settling: 0.1 to
// 0.3 MiB from the first sample to the end, whether the session has 10,000 actions or 100,000.
// A leak of some 120 bytes on every action, or 250 on every research step, exceeds the bound.
constexpr qint64 kGrowthBound = 1024 * 1024;

// QUILLMARK_STRESS_SEED replays another session.
std::uint32_t sessionSeed()
{
    const QByteArray seed = qgetenv("QUILLMARK_STRESS_SEED");
    return seed.isEmpty() ? 0x5eed9 : std::uint32_t(std::strtoul(seed.constData(), nullptr, 0));
}

// The memory of this process in bytes: its resident set on Linux, what its heaps hold on Windows
// (whose working set the system trims at will); -1 where it cannot be read.
qint64 memoryBytes()
{
#if defined(__linux__)
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (statm >> size >> resident)
        return qint64(resident) * sysconf(_SC_PAGESIZE);
#elif defined(_WIN32)
    // The bytes in use in the process's heaps. Its committed memory moves in the heaps' own steps
    // (2,000 KiB at once was seen under Wine), whatever the program holds.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    const DWORD count = GetProcessHeaps(DWORD(heaps.size()), heaps.data());
    if (count == 0 || count > heaps.size())
        return -1;
    heaps.resize(count);
    qint64 busy = 0;
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap))
            return -1;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy += qint64(entry.cbData);
        HeapUnlock(heap);
    }
    return busy;
#endif
    return -1;
}

// The plan document as the same actions leave it on the rules alone: the plan with its undo and
// redo, its name and whether it holds unsaved changes, and the documents that new plans took the
// place of.
struct Expected {
    struct Step {
        PlanState before, after;
    };
    // One plan with everything that belongs to it.
    struct Document {
        PlanState plan;
        std::vector<Step> steps;   // every step in the record, the latest last
        std::vector<Step> redo;    // every step undone since the last research or new plan
        std::vector<int> stepLine; // the experience box's line each step chose
        QString name;
        std::optional<PlanState> saved; // the steps a file holds, or a new plan had
    };
    Document now;
    std::vector<Document> behind; // the documents new plans took the place of, at most 32
    std::vector<Document> ahead;  // those whose new plan was undone
    PlanState &plan = now.plan;
    // The experience box: the start-up's or a new plan's three lines until the first step is
    // taken or undone, then the level's; the chosen line.
    bool levelLines = false;
    QStringList firstLines{"Exp", "Exp to level", "Exp for next level"};
    int line = 0;

    Expected() = default;
    Expected(const Expected &) = delete;

    bool modified() const
    {
        return !now.saved || now.saved->profession != plan.profession ||
               now.saved->recorder != plan.recorder;
    }
    bool canRedo() const { return !now.redo.empty() || !ahead.empty(); }
    // The title as the window shows it: the plan's name once it has one, and the unsaved mark.
    QString title() const
    {
        const QString mark = modified() ? QStringLiteral("*") : QString();
        return now.name.isEmpty() ? "Quillmark 1.0" + mark : now.name + mark + " - Quillmark 1.0";
    }
    QString planName() const
    {
        return now.name.isEmpty() ? proposedPlanName(plan.profession) : now.name;
    }
    // The new plan of start-up, with nothing before it.
    void start(Profession profession)
    {
        newPlan(plan, profession);
        now.saved = plan;
    }
    // File, New: the whole document stays behind for undo.
    void startPlan(Profession profession)
    {
        now.redo.clear();
        behind.push_back(now);
        if (behind.size() > 32)
            behind.erase(behind.begin());
        ahead.clear();
        Document next;
        next.plan = plan;
        newPlan(next.plan, profession);
        next.saved = next.plan;
        now = std::move(next);
        levelLines = false;
        firstLines = {"Exp: 0", "Exp to level: 500", "Exp for level 2: 500"};
        line = 0;
    }
    // A plan opened or pasted: its steps come off by the game's rule, each giving back the plan
    // before it with the step's list selected; nothing before it comes back.
    void putInPlace(const PlanState &placed, const QString &name, bool fromFile)
    {
        Document next;
        next.plan = placed;
        next.name = name;
        if (fromFile)
            next.saved = placed;
        for (int level = 1; level <= placed.level; ++level) {
            PlanState before = planAtLevel(placed, level - 1);
            selectList(before, placed.recorder[std::size_t(level - 1)]);
            next.steps.push_back({before, planAtLevel(placed, level)});
        }
        behind.clear();
        ahead.clear();
        now = std::move(next);
        levelLines = false;
        firstLines = {"Exp: 0", "Exp to level: 500", "Exp for level 2: 500"};
        line = 0;
        if (plan.level > 0)
            showLevel(line);
        now.stepLine.assign(std::size_t(plan.level) + 1, line);
    }
    // Undo past a new plan, or redo of one: the whole plan comes back as by hand.
    void bringBack(std::vector<Document> &from, std::vector<Document> &to)
    {
        to.push_back(std::move(now));
        now = std::move(from.back());
        from.pop_back();
        if (plan.level > 0) {
            showLevel(line);
        } else {
            levelLines = false;
            firstLines = {"Exp: 0", "Exp to level: 500", "Exp for level 2: 500"};
            line = 0;
        }
        now.stepLine.resize(std::size_t(plan.level) + 1, line);
    }
    QStringList experience() const
    {
        if (!levelLines)
            return firstLines;
        QStringList lines;
        for (const std::string &l : experienceLines(plan.level))
            lines << QString::fromStdString(l);
        return lines;
    }
    // The level's lines keep the chosen line where they have it.
    void showLevel(int chosen)
    {
        levelLines = true;
        line = chosen >= 0 && chosen < experience().size() ? chosen : -1;
    }
};

QtMessageHandler previousHandler = nullptr;

class WindowStress : public WindowTest {
protected:
    // Every opening of the experience box's popup makes the offscreen platform say what it cannot
    // do (raise it, grab the keyboard); hundreds of those lines would bury a failure.
    void SetUp() override
    {
        WindowTest::SetUp();
        previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.startsWith(QLatin1String("This plugin does not support")))
                    previousHandler(type, context, message);
            });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        qInstallMessageHandler(previousHandler);
    }

    // Where a key goes: the focus, or the window when nothing has it.
    QWidget *focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : window.get();
    }
    QColor shade(RowColour c) const
    {
        return c == RowColour::WindowText ? windowText() : c == RowColour::Green ? green : gray;
    }

    // What the window shows that disagrees with `e`, or "" when it shows it exactly.
    std::string shownDifference(const Expected &e) const
    {
        std::ostringstream why;
        const PlanState &p = e.plan;
        const ProfessionInfo *info = professionInfo(p.profession);
        if (text("CurrentLevel") != QString::number(p.level))
            why << "CurrentLevel shows " << text("CurrentLevel").toStdString() << "; ";
        if (text("Profession").toStdString() != info->name)
            why << "Profession shows " << text("Profession").toStdString() << "; ";
        for (int n = 1; n <= kSlots; ++n) {
            const QString name = QStringLiteral("List%1").arg(n);
            const QString known = QStringLiteral("Known%1").arg(n);
            const bool shown = n <= info->listCount;
            if (label(name)->isVisible() != shown || label(known)->isVisible() != shown ||
                check(n)->isVisible() != shown)
                why << "list " << n << (shown ? " hidden; " : " shown; ");
            if (!shown)
                continue;
            const QColor c = n == p.selected ? darkRed : windowText();
            if (text(name).toStdString() != info->lists[n - 1]->caption || colour(name) != c)
                why << name.toStdString() << " shows " << text(name).toStdString() << "; ";
            if (text(known) != QString::number(p.knownCount(n)) || colour(known) != c)
                why << known.toStdString() << " shows " << text(known).toStdString() << "; ";
            if (check(n)->isChecked() != (n == p.selected))
                why << "ListCheck" << n << (check(n)->isChecked() ? " checked; " : " unchecked; ");
        }
        if (QApplication::focusWidget() != check(p.selected))
            why << "the focus is not on ListCheck" << p.selected << "; ";

        // The selected list's box is on show with that list's rows; every box's rows have the
        // plan's colours, so that a box shows right the moment its list is selected.
        if (shownBox() != p.selected)
            why << "box " << shownBox() << " on show; ";
        const SpellList &list = *info->lists[p.selected - 1];
        for (int row = 1; row <= kRows; ++row) {
            const Spell *s = spellAt(list, row);
            const QString name =
                s ? QString::fromUtf8(s->name.data(), qsizetype(s->name.size())) : QString();
            QLabel *l = label(QStringLiteral("SB%1Spell1(%2)").arg(p.selected).arg(row));
            if (row == kRows && l->isVisibleTo(l->parentWidget()) != (list.spells.size() >= 13))
                why << "row 13 of box " << p.selected << " wrongly shown or hidden; ";
            if ((row < kRows || list.spells.size() >= 13) &&
                (spell(p.selected, row) != name ||
                 req(p.selected, row) != (s ? QString::number(s->level) : QString())))
                why << "box " << p.selected << " row " << row << " shows "
                    << spell(p.selected, row).toStdString() << "; ";
        }
        for (int box = 1; box <= kSlots; ++box)
            for (int row = 1; row <= kRows; ++row)
                if (colour(QStringLiteral("SB%1Spell1(%2)").arg(box).arg(row)) !=
                        shade(p.colour(box, row)) ||
                    colour(QStringLiteral("SB%1Req1(%2)").arg(box).arg(row)) !=
                        shade(p.colour(box, row)))
                    why << "box " << box << " row " << row << " has the wrong colour; ";

        QStringList recorder;
        for (int slot : p.recorder)
            recorder << QString::number(slot);
        if (listEntries("Recorder") != recorder)
            why << "Recorder holds " << listEntries("Recorder").join(' ').toStdString() << "; ";
        for (int n = 1; n <= kSlots; ++n) {
            QStringList got;
            for (std::string_view entry : p.spellgot[n - 1])
                got << QString::fromUtf8(entry.data(), qsizetype(entry.size()));
            if (listEntries(QStringLiteral("Spellgot%1").arg(n)) != got)
                why << "Spellgot" << n << " differs; ";
        }
        if (infoboxLines() != e.experience() || infobox()->currentIndex() != e.line)
            why << "the experience box shows \"" << infoboxLines().join('|').toStdString()
                << "\" at line " << infobox()->currentIndex() << ", expected \""
                << e.experience().join('|').toStdString() << "\" at line " << e.line << "; ";
        return why.str();
    }
};

} // namespace

TEST_F(WindowStress, RandomPlayerSessionShowsThePlanAndUndoRedoRestoreIt)
{
    const std::uint32_t seed = sessionSeed();
    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    const auto all = professions();

    // Plans to open and paste: low and high, of every profession.
    struct Sample {
        QString name, path, text;
        PlanState plan; // as it reads back: its last step's list selected
    };
    std::vector<Sample> samples;
    const QString kNoPlan = QStringLiteral("Meet at the north gate at nine.");
    for (const ProfessionInfo &p : all) {
        for (const int steps : {1, 20}) {
            Sample sample;
            sample.name =
                QString::fromUtf8(p.name.data(), qsizetype(p.name.size())) + QString::number(steps);
            sample.plan = test::randomPlan(p.profession, random, steps);
            sample.plan.selected = sample.plan.recorder.back();
            const QByteArray bytes = planFileText(sample.plan, sample.name);
            sample.path = programRoot.filePath(sample.name + QStringLiteral(".txt"));
            QFile file(sample.path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            sample.text = fromWindows1252(bytes);
            samples.push_back(sample);
        }
    }

    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())); // arrow keys and shortcuts need it
    Expected e; // the window starts with a Magician plan
    e.start(Profession::Magician);
    int researchPercent = 45;
    // How often each case came up: research taken, at level 31, into a full list; undo and redo
    // with nothing to take back or bring back; a copy; a step redone.
    enum Case {
        Taken,
        MaxLevel,
        ListFull,
        EmptyUndo,
        EmptyRedo,
        Copied,
        Redone,
        WholeUndone,
        Opened,
        Pasted,
        Dropped,
        Asked,
        kCases
    };
    std::array<int, kCases> cases{};
    qint64 startBytes = -1;
    QElapsedTimer clock;
    clock.start();

    for (int i = 0; i < kActions; ++i) {
        if (i == kWarmUp)
            startBytes = memoryBytes();
        sound.clear();
        dialogs.clear();
        const PlanState before = e.plan;
        const int listCount = professionInfo(before.profession)->listCount;
        const int roll = below(100);
        std::ostringstream action;
        std::string problem;
        int sounds = 0;
        std::vector<QString> boxes; // the message boxes and file dialogs the action shows

        // Each command by its menu item or its shortcut.
        auto command = [&](const char *name, QKeySequence keys) {
            if (below(2)) {
                action << " by menu";
                window->findChild<QAction *>(QLatin1String(name))->trigger();
            } else {
                action << " by " << keys.toString().toStdString();
                QTest::keySequence(window.get(), keys);
            }
        };
        auto select = [&](int slot) { sounds = selectList(e.plan, slot) ? 1 : 0; };

        if (roll < 1) {
            const int k = below(int(all.size()));
            const ProfessionInfo &p = all[std::size_t(k)];
            action << "new " << p.name;
            static const char *const names[] = {"FileNewMagician", "FileNewCleric",
                                                "FileNewMentalist", "FileNewArcanist"};
            command(names[k], QKeySequence(Qt::Key(Qt::Key_F1 + k)));
            sounds = before.selected != 1 ? 1 : 0;
            e.startPlan(p.profession);
            // Some plans mostly climb, others mostly go back and forth.
            researchPercent = 30 + below(31);
        } else if (roll < 2) {
            // A plan file opened or a plan text pasted, now and then a text that is no plan; above
            // level 7 unsaved changes are asked about first, and kept by answering No.
            const Sample &sample = samples[std::size_t(below(int(samples.size())))];
            const bool fromFile = below(2);
            const bool dropped = below(3) == 0; // else by the menu or its shortcut
            const bool noPlan = !fromFile && below(6) == 0;
            if (!noPlan && e.modified() && e.plan.level > 7) {
                dialogs.queueAnswer(dialogs::Answer::No);
                boxes.push_back(
                    QStringLiteral("Do you want to save before you open another plan?"));
                ++cases[Asked];
            }
            const QString text = noPlan ? kNoPlan : sample.text;
            if (dropped) {
                action << "drop " << (fromFile ? "file " : "text ")
                       << (noPlan ? "no plan" : sample.name.toStdString());
                QMimeData data;
                if (fromFile)
                    data.setUrls({QUrl::fromLocalFile(sample.path)});
                else
                    data.setText(text);
                const QPoint at(1 + below(380), 1 + below(290));
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window.get(), &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(window.get(), &drop);
                if (noPlan)
                    boxes.push_back(
                        readPlanText(kNoPlan.toUtf8(), QLatin1String(kDroppedTextSource)).error);
                ++cases[Dropped];
            } else if (fromFile) {
                action << "open " << sample.name.toStdString();
                dialogs.queuePickedFile(sample.path);
                boxes.push_back(QStringLiteral("Plans (*.txt)"));
                command("FileOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
                ++cases[Opened];
            } else {
                action << "paste " << (noPlan ? "no plan" : sample.name.toStdString());
                QGuiApplication::clipboard()->setText(text);
                command("EditPastePlan", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
                if (noPlan)
                    boxes.push_back(readPlanFromClipboardText(kNoPlan).error);
                else
                    ++cases[Pasted];
            }
            if (!noPlan)
                e.putInPlace(sample.plan, sample.name, fromFile);
        } else if (roll < 2 + researchPercent) {
            action << "research list " << before.selected << " at level " << before.level;
            switch (below(3)) {
            case 0:
                action << " by the button";
                research();
                break;
            case 1:
                action << " by menu";
                window->findChild<QAction *>(QStringLiteral("EditResearchList"))->trigger();
                break;
            default:
                action << " by Enter";
                QTest::keyClick(focused(), below(2) ? Qt::Key_Return : Qt::Key_Enter);
                break;
            }
            sounds = 1;
            const ResearchOutcome outcome = quillmark::research(e.plan);
            if (outcome == ResearchOutcome::Taken) {
                e.now.steps.push_back({before, e.plan});
                e.now.redo.clear();
                e.ahead.clear();
            }
            e.showLevel(e.line);
            if (outcome == ResearchOutcome::Taken) {
                e.now.stepLine.resize(std::size_t(e.plan.level) + 1);
                e.now.stepLine.back() = e.line;
            }
            if (outcome == ResearchOutcome::MaxLevel)
                boxes = {QStringLiteral("You can't level any higher then 31!")};
            ++cases[outcome == ResearchOutcome::Taken      ? Taken
                    : outcome == ResearchOutcome::MaxLevel ? MaxLevel
                                                           : ListFull];
        } else if (roll < 16 + researchPercent) {
            action << "undo at level " << before.level;
            command("EditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
            if (!e.now.steps.empty()) {
                // The step's list is selected first, with its sound, then the step goes.
                const Expected::Step step = e.now.steps.back();
                e.now.steps.pop_back();
                sounds = (before.selected != step.before.selected ? 1 : 0) + 1;
                e.plan = step.before;
                e.now.redo.push_back(step);
                e.showLevel(e.line);
            } else if (!e.behind.empty()) {
                // The plan before the new plan, whole, with its click.
                e.bringBack(e.behind, e.ahead);
                sounds = 1;
                ++cases[WholeUndone];
            } else {
                ++cases[EmptyUndo];
            }
        } else if (roll < 22 + researchPercent) {
            action << "redo at level " << before.level;
            command("EditRedo", below(2) ? QKeySequence(Qt::CTRL | Qt::Key_Y)
                                         : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
            if (!e.now.redo.empty()) {
                // The plan exactly as the step had left it, with the experience line it chose.
                const Expected::Step step = e.now.redo.back();
                e.now.redo.pop_back();
                sounds = (before.selected != step.after.recorder.back() ? 1 : 0) + 1;
                e.plan = step.after;
                e.now.steps.push_back(step);
                const std::size_t level = std::size_t(e.plan.level);
                e.showLevel(level < e.now.stepLine.size() ? e.now.stepLine[level] : e.line);
                ++cases[Redone];
            } else if (!e.ahead.empty()) {
                // The new plan again.
                e.bringBack(e.ahead, e.behind);
                sounds = 1;
            } else {
                ++cases[EmptyRedo];
            }
        } else if (roll < 23 + researchPercent) {
            action << "copy plan";
            command("EditCopyPlan", QKeySequence(Qt::CTRL | Qt::Key_C));
            // The copied text reads back as the plan, with its last step's list selected.
            const PlanRead read = readPlanFromClipboardText(QGuiApplication::clipboard()->text());
            PlanState copied = e.plan;
            copied.selected = copied.recorder.empty() ? 1 : copied.recorder.back();
            if (!read.ok() || read.plan != copied || read.name != e.planName())
                problem = "the copied plan reads back as \"" + read.name.toStdString() +
                          "\" at level " + std::to_string(read.plan.level) + ": " +
                          read.error.toStdString();
            ++cases[Copied];
        } else if (roll < 26 + researchPercent) {
            if (below(2)) {
                action << "open the experience box";
                infobox()->showPopup();
                infobox()->hidePopup();
                // Closing the popup gives the window back its activation and its focus; the
                // offscreen platform leaves that to the program.
                window->activateWindow();
                sounds = 1;
            } else {
                const bool down = below(2);
                action << (down ? "Down" : "Up") << " in the experience box at line " << e.line;
                QTest::keyClick(infobox(), down ? Qt::Key_Down : Qt::Key_Up);
                const int count = int(e.experience().size());
                if (down && e.line + 1 < count)
                    ++e.line;
                else if (!down && e.line > 0)
                    --e.line;
            }
        } else {
            const int slot = 1 + below(listCount);
            switch (below(3)) {
            case 0:
                action << "click List" << slot;
                click(label(QStringLiteral("List%1").arg(slot)));
                select(slot);
                break;
            case 1:
                action << "click ListCheck" << slot;
                click(check(slot), QPoint(6, 6));
                select(slot);
                break;
            default: {
                // The option buttons stand in one column: Up and Down move along it and stop at
                // its ends, Left and Right find no button beside them.
                static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                               Qt::Key_Right};
                const Qt::Key key = keys[below(4)];
                action << "arrow " << QKeySequence(key).toString().toStdString() << " on list "
                       << before.selected;
                QTest::keyClick(focused(), key);
                const int to = key == Qt::Key_Up     ? std::max(1, before.selected - 1)
                               : key == Qt::Key_Down ? std::min(listCount, before.selected + 1)
                                                     : before.selected;
                select(to);
                break;
            }
            }
        }
        // Let the window paint what changed, as it would between a player's actions.
        QCoreApplication::processEvents();

        if (problem.empty() && window->plan() != e.plan)
            problem = "the window's plan differs from the rules': " +
                      undoDifference(e.plan, window->plan());
        if (problem.empty())
            problem = brokenRule(window->plan());
        if (problem.empty())
            problem = shownDifference(e);
        if (problem.empty() && sound.paths().size() != sounds)
            problem = std::to_string(sound.paths().size()) + " sounds, expected " +
                      std::to_string(sounds);
        if (problem.empty() && dialogs.texts() != boxes)
            problem = std::to_string(dialogs.shown().size()) + " message boxes, expected " +
                      std::to_string(boxes.size());
        if (problem.empty() &&
            window->findChild<QAction *>(QStringLiteral("EditRedo"))->isEnabled() != e.canRedo())
            problem = "Redo is wrongly enabled or disabled";
        if (problem.empty() && window->windowHandle()->title() != e.title())
            problem = "the title reads \"" + window->windowHandle()->title().toStdString() +
                      "\", expected \"" + e.title().toStdString() + '"';
        ASSERT_TRUE(problem.empty())
            << "action " << i << " (" << action.str() << ", " << professionName(before.profession)
            << ", seed " << seed << "): " << problem;
    }

    const qint64 endBytes = memoryBytes();
    std::printf("%d actions in %lld ms; memory %.2f MiB after %d actions, %.2f MiB at the end\n",
                kActions, static_cast<long long>(clock.elapsed()), double(startBytes) / 1048576,
                kWarmUp, double(endBytes) / 1048576);
    for (int k = 0; k < kCases; ++k)
        EXPECT_GT(cases[std::size_t(k)], 0) << "case " << k << " never came up";
#ifndef QUILLMARK_ASAN
    // The sanitizer keeps freed memory in quarantine, so there the set grows with every
    // allocation; its leak check at exit looks for what is lost instead.
    if (startBytes > 0 && endBytes > 0) {
        EXPECT_LT(endBytes - startBytes, kGrowthBound);
    }
#endif
}
