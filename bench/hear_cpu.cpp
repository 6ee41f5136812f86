// How much processor the program uses while Hear Spell waits between sounds: the Cleric's
// "Bleeding 3" answered Yes plays bleed2.wav and then groan.wav fourteen times, 0.9 s apart.
// The waits must leave the processor idle (under 2% of one core).

#include "quiet_messages.h"

#include "app/main_window.h"
#include "io/hear_spell.h"
#include "support/recording_sound_player.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <cstdio>

using namespace quillmark;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::quietOffscreenWarnings();

    // The window stays up meanwhile, as in the program, so its idle work is counted too.
    RecordingSoundPlayer windowSound;
    MainWindow window({QCoreApplication::applicationDirPath(), &windowSound});
    window.show();

    // A game folder that exists but holds no sounds: the requests are recorded, nothing plays.
    QTemporaryDir game;
    QDir(game.path()).mkpath(QStringLiteral("Sounds"));
    RecordingSoundPlayer sound;
    int questions = 0;
    HearSpellPlayer player(
        sound,
        [&](const QString &, bool) {
            ++questions;
            return HearAnswer::Yes;
        },
        [](const QString &text) {
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        },
        game.path());
    const HearEntry *entry = findHearEntry(Profession::Cleric, 4, "Bleeding 3");
    if (!entry) {
        std::fprintf(stderr, "no Hear Spell entry for the Cleric's Bleeding 3\n");
        return 2;
    }

    QCoreApplication::processEvents(); // let the window's first paint happen before measuring
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const auto &requests = sound.requests();
    // The sequence runs on timers; the event loop sleeps until the next one is due.
    bool completed = player.run(*entry);
    while (player.playing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    completed = completed && requests.size() == 15;
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;

    const double span =
        requests.size() > 1 ? double(requests.back().ms - requests.front().ms) / 1000.0 : 0.0;
    const double share = 100.0 * cpu / wallSeconds;
    std::printf("Hear Spell, Cleric, Bleeding 3, Yes: %s, %d question, %lld sounds over %.2f s\n",
                completed ? "completed" : "CUT SHORT", questions, qlonglong(requests.size()), span);
    std::printf("wall %.3f s, cpu %.4f s (user+sys), %.3f%% of one core (target under 2%%: %s)\n",
                wallSeconds, cpu, share, share < 2.0 ? "met" : "MISSED");
    return completed ? 0 : 1;
}
