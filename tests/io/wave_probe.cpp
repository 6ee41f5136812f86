// Plays one file through the program's sound player, gives it half a second, prints how many
// default sounds it made and exits: the wave-check test runs this as a process of its own, to see
// that no sound file keeps a process busy or alive.
#include "io/sound.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

class CountingSoundPlayer : public quillmark::QtSoundPlayer {
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wave_probe FILE\n");
        return 2;
    }
    CountingSoundPlayer player;
    player.play(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("beeps %d\n", player.beeps);
    std::fflush(stdout);
    return 0;
}
