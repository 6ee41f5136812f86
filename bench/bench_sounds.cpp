// Finding a sound file: the click sound without the game installed (the path then starts with
// "/Sounds/"), and a sound whose name differs in letter case from the file in a game folder of
// 200,000 files. Every key press plays the click sound, so its look-up is part of every command.

#include "io/game_dir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace quillmark;

namespace {

void BM_ClickSoundWithoutTheGame(benchmark::State &state)
{
    const QString path = soundPath(QString(), QStringLiteral("\\empty.wav"));
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveSoundFile(path));
}
BENCHMARK(BM_ClickSoundWithoutTheGame)->Unit(benchmark::kMicrosecond);

// The game's own spelling is "\CLERRUNE.wav"; the file on disk is clerrune.wav.
void BM_SoundInABigFolder(benchmark::State &state)
{
    static std::unique_ptr<QTemporaryDir> game;
    const auto files = int(state.range(0));
    if (!game) {
        game = std::make_unique<QTemporaryDir>();
        QDir(game->path()).mkdir(QStringLiteral("Sounds"));
        for (int i = 0; i < files; ++i)
            QFile(game->filePath(QStringLiteral("Sounds/sound%1.wav").arg(i)))
                .open(QIODevice::WriteOnly);
        QFile(game->filePath(QStringLiteral("Sounds/clerrune.wav"))).open(QIODevice::WriteOnly);
        // A game installed an hour ago, not a folder that is still changing.
        const timespec hourAgo{std::time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        utimensat(AT_FDCWD, QFile::encodeName(game->filePath(QStringLiteral("Sounds"))).constData(),
                  times, 0);
    }
    const QString path = soundPath(game->path(), QStringLiteral("\\CLERRUNE.wav"));
    const int listings = soundFolderListings();
    resolveSoundFile(path); // the first sound of the program lists the folder
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveSoundFile(path));
    if (!resolveSoundFile(path).endsWith(QLatin1String("/clerrune.wav")))
        state.SkipWithError("the file was not found");
    state.counters["listings"] = soundFolderListings() - listings;
}
BENCHMARK(BM_SoundInABigFolder)->Arg(200000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
