// The window under Qt's offscreen platform: start-up to the first paint next to an empty
// QMainWindow and one with a menu and a label, and the handlers a player uses most, each with the
// repaint it causes.

#include "median_reporter.h"
#include "quiet_messages.h"
#include "sample_plans.h"

#include "app/main_window.h"
#include "app/plan_document.h"
#include "app/plan_picture.h"
#include "app/plan_view.h"
#include "app/steps_window.h"
#include "io/plan_file.h"
#include "io/sound.h"
#include "plan/compare.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace quillmark;

namespace {

// Sounds are asked for and dropped: nothing reaches the audio system, and nothing piles up over
// millions of iterations as a recording player's list would.
class SilentSoundPlayer : public SoundPlayer {
public:
    void play(const QString &) override {}
};

// Counts the paint events of one top-level window and its children. Only the widgets that
// changed get one, and the repaint manager paints all of them in one go when the event loop
// handles the window's update request, so a rise in the count marks a finished frame.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

// Lets the event loop run until the counted window has painted once more, as it does after a
// handler returns to the loop, and one round more. False after five seconds without a paint.
bool paintNow(PaintCounter &counter)
{
    const int before = counter.paints;
    QElapsedTimer clock;
    clock.start();
    while (counter.paints == before) {
        QCoreApplication::processEvents();
        if (clock.elapsed() > 5000)
            return false;
    }
    // Work the handler left for the next round of the loop (item views lay out their rows on a
    // zero timer) belongs to the same step.
    QCoreApplication::processEvents();
    return true;
}

SilentSoundPlayer g_sound;
QSize g_windowSize; // the main window's size, given to the empty window as well

WindowSettings settings() { return {QCoreApplication::applicationDirPath(), &g_sound}; }

// Runs a menu item's handler, as choosing the item does.
void trigger(MainWindow &window, const char *item)
{
    window.findChild<QAction *>(QLatin1String(item))->trigger();
}

template <typename MakeWindow> void startUntilFirstPaint(benchmark::State &state, MakeWindow make)
{
    for (auto _ : state) {
        QMainWindow *window = make();
        bool painted = false;
        {
            PaintCounter counter(window);
            window->show();
            painted = paintNow(counter);
        }
        delete window;
        if (!painted) {
            state.SkipWithError("the window never painted");
            break;
        }
    }
}

// An empty main window of the same size: what any Qt Widgets program pays to put up a window.
void BM_StartEmptyWindow(benchmark::State &state)
{
    startUntilFirstPaint(state, [] {
        auto *window = new QMainWindow;
        window->setWindowTitle(QStringLiteral("Empty"));
        window->setFixedSize(g_windowSize);
        return window;
    });
}
BENCHMARK(BM_StartEmptyWindow)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same with a menu bar holding one menu, and a label: what any window that shows text pays.
void BM_StartMenuLabelWindow(benchmark::State &state)
{
    startUntilFirstPaint(state, [] {
        auto *window = new QMainWindow;
        window->setWindowTitle(QStringLiteral("Empty"));
        window->setFixedSize(g_windowSize);
        window->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window->setCentralWidget(new QLabel(QStringLiteral("Spell Lists")));
        return window;
    });
}
BENCHMARK(BM_StartMenuLabelWindow)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartMainWindow(benchmark::State &state)
{
    startUntilFirstPaint(state, [] { return new MainWindow(settings()); });
}
BENCHMARK(BM_StartMainWindow)->UseRealTime()->Unit(benchmark::kMillisecond);

// A shown main window holding a late Magician plan (level 30, Fire Law selected), painted.
struct ShownWindow {
    MainWindow window{settings()};
    PaintCounter counter{&window};
    bool ok = false;

    explicit ShownWindow(const PlanState &plan)
    {
        window.move(117, 139);
        window.show();
        ok = paintNow(counter);
        window.setPlan(plan);
        ok = ok && paintNow(counter);
    }
};

// The main window with a plan at level 30 and the steps window on show beside it, painted.
struct ShownWithSteps {
    ShownWindow shown{bench::samplePlan(Profession::Magician, 30)};
    StepsWindow *steps = nullptr;
    std::optional<PaintCounter> stepsPainted;
    bool ok = false;

    ShownWithSteps()
    {
        trigger(shown.window, "PlanSteps");
        steps = shown.window.findChild<StepsWindow *>();
        stepsPainted.emplace(steps);
        ok = shown.ok && steps && paintNow(*stepsPainted);
    }
};

// Research through the research dispatch (Edit, Research List runs the button's handler), with
// the experience refresh and the repaint; the undo that makes room for the next step runs with
// the clock stopped.
void BM_WindowResearch(benchmark::State &state)
{
    ShownWindow shown(bench::samplePlan(Profession::Magician, 30));
    bool painted = shown.ok;
    for (auto _ : state) {
        trigger(shown.window, "EditResearchList");
        painted = painted && paintNow(shown.counter);
        state.PauseTiming();
        trigger(shown.window, "EditUndo");
        painted = painted && paintNow(shown.counter);
        state.ResumeTiming();
    }
    if (!painted)
        state.SkipWithError("the window did not repaint");
    else if (shown.window.plan().level != 30)
        state.SkipWithError("research and undo did not pair up");
}
BENCHMARK(BM_WindowResearch)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_WindowUndo(benchmark::State &state)
{
    ShownWindow shown(bench::samplePlan(Profession::Magician, 30));
    bool painted = shown.ok;
    for (auto _ : state) {
        state.PauseTiming();
        trigger(shown.window, "EditResearchList");
        painted = painted && paintNow(shown.counter);
        state.ResumeTiming();
        trigger(shown.window, "EditUndo");
        painted = painted && paintNow(shown.counter);
    }
    if (!painted)
        state.SkipWithError("the window did not repaint");
    else if (shown.window.plan().level != 30)
        state.SkipWithError("research and undo did not pair up");
}
BENCHMARK(BM_WindowUndo)->UseRealTime()->Unit(benchmark::kMicrosecond);

// File, New, Cleric over a full Magician plan: the record boxes empty, every caption changes.
void BM_WindowNewCleric(benchmark::State &state)
{
    const PlanState full = bench::samplePlan(Profession::Magician, kMaxLevel);
    ShownWindow shown(full);
    bool painted = shown.ok;
    for (auto _ : state) {
        state.PauseTiming();
        // The first time round the window shows the full plan already and nothing repaints.
        const bool changes = shown.window.plan() != full;
        shown.window.setPlan(full);
        painted = painted && (!changes || paintNow(shown.counter));
        state.ResumeTiming();
        trigger(shown.window, "FileNewCleric");
        painted = painted && paintNow(shown.counter);
    }
    if (!painted)
        state.SkipWithError("the window did not repaint");
    else if (shown.window.plan().profession != Profession::Cleric)
        state.SkipWithError("no Cleric plan was started");
}
BENCHMARK(BM_WindowNewCleric)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The steps window on its own at level 31, shown and painted, on a plan document that takes its
// edits as the main window's does.
struct ShownSteps {
    PlanDocument document;
    StepsWindow window{document};
    PaintCounter counter{&window};
    bool ok = false;

    explicit ShownSteps(const PlanState &plan)
    {
        document.setPlan(plan, {}, PlanDocument::Source::Hand);
        window.show();
        ok = paintNow(counter);
    }
};

// Move Down and Move Up in turn on the step of level 15 (Alt+Down, Alt+Up): every later step is
// researched again and the table shows the new plan, repainted.
void BM_StepsWindowEdit(benchmark::State &state)
{
    ShownSteps shown(bench::samplePlan(Profession::Magician, kMaxLevel));
    bool painted = shown.ok;
    shown.window.selectLevel(15);
    bool down = true;
    for (auto _ : state) {
        if (down)
            shown.window.moveDown();
        else
            shown.window.moveUp();
        down = !down;
        painted = painted && paintNow(shown.counter);
    }
    if (!painted)
        state.SkipWithError("the steps window did not repaint");
}
BENCHMARK(BM_StepsWindowEdit)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A comparison with a plan that differs at every level, drawn; ending it runs with the clock
// stopped.
void BM_StepsWindowCompare(benchmark::State &state)
{
    const PlanState other = bench::samplePlan(Profession::Magician, kMaxLevel, 2);
    ShownSteps shown(bench::samplePlan(Profession::Magician, kMaxLevel));
    bool painted = shown.ok;
    for (const LevelPair &p : comparePlans(shown.window.plan(), other).levels)
        if (!p.differs) {
            state.SkipWithError("the two plans agree at some level");
            return;
        }
    for (auto _ : state) {
        shown.window.setComparison(other, QStringLiteral("other.txt"));
        painted = painted && paintNow(shown.counter);
        state.PauseTiming();
        shown.window.clearComparison();
        painted = painted && paintNow(shown.counter);
        state.ResumeTiming();
    }
    if (!painted)
        state.SkipWithError("the steps window did not repaint");
}
BENCHMARK(BM_StepsWindowCompare)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Undo in the main window with the steps window on show beside it, both repainted.
void BM_WindowUndoWithSteps(benchmark::State &state)
{
    ShownWithSteps both;
    ShownWindow &shown = both.shown;
    PaintCounter &stepsPainted = *both.stepsPainted;
    bool painted = both.ok;
    for (auto _ : state) {
        state.PauseTiming();
        trigger(shown.window, "EditResearchList");
        painted = painted && paintNow(stepsPainted);
        state.ResumeTiming();
        trigger(shown.window, "EditUndo");
        painted = painted && paintNow(stepsPainted);
    }
    if (!painted)
        state.SkipWithError("the windows did not repaint");
    else if (shown.window.plan().level != 30)
        state.SkipWithError("research and undo did not pair up");
}
BENCHMARK(BM_WindowUndoWithSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Plan, Reach Spells on a full plan until the dialog has painted, then Close. The first opening,
// untimed, makes the dialog; the timed ones show the one the window keeps.
void BM_ReachSpellsOpen(benchmark::State &state)
{
    ShownWindow shown(bench::samplePlan(Profession::Magician, kMaxLevel));
    bool painted = shown.ok;
    auto openAndClose = [&] {
        QTimer watch; // runs in the dialog's own loop
        std::optional<PaintCounter> counter;
        int rounds = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !counter)
                counter.emplace(dialog);
            if ((counter && counter->paints > 0) || ++rounds > 100'000) {
                painted = painted && counter && counter->paints > 0;
                if (dialog)
                    dialog->reject();
            }
        });
        watch.start(0);
        trigger(shown.window, "PlanReach");
    };
    openAndClose();
    for (auto _ : state)
        openAndClose();
    if (!painted)
        state.SkipWithError("Reach Spells did not paint");
}
BENCHMARK(BM_ReachSpellsOpen)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Save Picture's work once its dialog has closed, for a full plan: the window grabbed with the
// whole plan beside it (on the window's thread), made a PNG and written over the file of the
// iteration before (off it).
void BM_SavePictureWrite(benchmark::State &state)
{
    ShownWindow shown(bench::samplePlan(Profession::Magician, kMaxLevel));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.png"));
    auto *view = shown.window.findChild<PlanView *>();
    bool written = shown.ok && view && folder.isValid();
    for (auto _ : state) {
        if (!written)
            break;
        written = writeFileSafely(path, pngBytes(planPicture(view, shown.window.plan())),
                                  Written::Picture, WriteMode::Replace)
                      .ok;
    }
    if (!written)
        state.SkipWithError("the picture was not written");
}
BENCHMARK(BM_SavePictureWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

// The bytes of the heap in use, where the C library can tell.
std::optional<std::size_t> heapInUse()
{
#ifdef __GLIBC__
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}

// Pairs of undo and redo with the steps window on show, each step repainted: the growth of the
// heap over them, after 500 pairs that let both windows reach what they keep. Nothing should
// pile up: the growth over 10,000 pairs is no more than over 2,000.
void BM_UndoRedoHeapWithSteps(benchmark::State &state)
{
    ShownWithSteps both;
    ShownWindow &shown = both.shown;
    PaintCounter &stepsPainted = *both.stepsPainted;
    bool painted = both.ok;
    trigger(shown.window, "EditResearchList");
    painted = painted && paintNow(stepsPainted);
    auto pairs = [&](int count) {
        for (int i = 0; i < count && painted; ++i)
            for (const char *item : {"EditUndo", "EditRedo"}) {
                trigger(shown.window, item);
                painted = paintNow(stepsPainted);
            }
    };
    for (auto _ : state) {
        pairs(500);
        const std::optional<std::size_t> before = heapInUse();
        pairs(int(state.range(0)));
        const std::optional<std::size_t> after = heapInUse();
        if (!before || !after) {
            state.SkipWithError("no count of the heap on this platform");
            return;
        }
        state.counters["heap_growth_bytes"] = double(*after) - double(*before);
    }
    if (!painted)
        state.SkipWithError("the windows did not repaint");
    else if (shown.window.plan().level != 31)
        state.SkipWithError("undo and redo did not pair up");
}
BENCHMARK(BM_UndoRedoHeapWithSteps)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();
    {
        MainWindow window(settings());
        g_windowSize = window.sizeHint().expandedTo(window.minimumSize());
    }

    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    bench::printTargets(
        reporter, {
                      {"research step (window, with repaint)", "BM_WindowResearch", 100e3},
                      {"undo (window, with repaint)", "BM_WindowUndo", 100e3},
                      {"new Cleric plan (window, with repaint)", "BM_WindowNewCleric", 0},
                      {"steps window edit at level 31, repainted", "BM_StepsWindowEdit", 16.7e6},
                      {"comparison, every level differing, drawn", "BM_StepsWindowCompare", 16.7e6},
                      {"undo with the steps window on show", "BM_WindowUndoWithSteps", 16.7e6},
                  });
    const auto mainNs = reporter.medianNs("BM_StartMainWindow");
    const auto emptyNs = reporter.medianNs("BM_StartEmptyWindow");
    const auto menuLabelNs = reporter.medianNs("BM_StartMenuLabelWindow");
    if (mainNs && emptyNs)
        std::printf("  %-44s %10.2f  (at most 1.50: %s)  main %s, empty %s, window %dx%d\n",
                    "start-up ratio main / empty window", *mainNs / *emptyNs,
                    *mainNs / *emptyNs <= 1.5 ? "met" : "MISSED", bench::formatNs(*mainNs).c_str(),
                    bench::formatNs(*emptyNs).c_str(), g_windowSize.width(), g_windowSize.height());
    if (mainNs && menuLabelNs)
        // No target here: in a warm process the fonts are loaded once for all repetitions. The
        // whole-process figures of measure-startup.sh carry the target.
        std::printf("  %-44s %10.2f  main %s, one menu and one label %s\n",
                    "start-up ratio main / one menu, one label", *mainNs / *menuLabelNs,
                    bench::formatNs(*mainNs).c_str(), bench::formatNs(*menuLabelNs).c_str());
    benchmark::Shutdown();
    return 0;
}
