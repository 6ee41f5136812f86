// Decoding the window's pictures: from the PNG bytes compiled into the program to a QImage, and
// on to a QPixmap. A start-up above 100 % decodes the 2x ones once each, and the windows whose
// style sheets name the background decode it; at 100 % the main window draws the pixels compiled
// in beside them (assets/pixels.h) and decodes nothing.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const char *const kPictures[] = {"background.png",    "spellbox.png",    "research.png",
                                 "background@2x.png", "spellbox@2x.png", "research@2x.png",
                                 "icon16.png",        "icon32.png"};

QByteArray resourceBytes(const char *name)
{
    QFile file(QStringLiteral(":/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void decode(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QImage image = QImage::fromData(bytes, "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
}

// QPixmap(":/name") would answer from the pixmap cache after the first round.
void decodeToPixmap(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QPixmap pixmap = QPixmap::fromImage(QImage::fromData(bytes, "PNG"));
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QGuiApplication app(argc, argv);

    for (const char *name : kPictures) {
        const QByteArray bytes = resourceBytes(name);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "picture :/%s is missing\n", name);
            return 1;
        }
        const QImage probe = QImage::fromData(bytes, "PNG");
        std::printf("%-16s %6lld bytes, decodes to %s\n", name,
                    static_cast<long long>(bytes.size()),
                    probe.format() == QImage::Format_Indexed8 ? "8-bit palette" : "true colour");
        benchmark::RegisterBenchmark((std::string("BM_Decode/") + name).c_str(), decode, bytes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("BM_DecodeToPixmap/") + name).c_str(),
                                     decodeToPixmap, bytes)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
