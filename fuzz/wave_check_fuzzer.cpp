// The wave-file check on arbitrary file heads and sizes, and on the same bytes as a file on disk.
// Besides crashes, hangs and sanitizer reports it stops on a broken rule:
// - a file the check passes has a format Qt plays (PCM, mono or stereo, 8 or 16 bits, a rate
//   from 1,000 to 192,000 Hz) and sound data, not empty, inside the file;
// - a file larger than the limit never passes;
// - the check of the file on disk gives what the check of its bytes gives.
//
// Input: [extra size, 4 bytes little-endian] file head...  The file is the head followed by
// `extra` more bytes (zeros on disk).

#include "io/wave_check.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmark;

namespace {

[[noreturn]] void fail(const char *rule, const WaveCheck &check, qint64 fileSize)
{
    std::fprintf(stderr,
                 "broken rule: %s\n  file size %lld, problem \"%s\", %d channels, %d Hz, %d "
                 "bits, data at %lld, %lld bytes\n",
                 rule, static_cast<long long>(fileSize), check.problem.toUtf8().constData(),
                 check.channels, check.sampleRate, check.bitsPerSample,
                 static_cast<long long>(check.dataOffset), static_cast<long long>(check.dataSize));
    std::abort();
}

QTemporaryDir *g_dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_dir = new QTemporaryDir;
    if (!g_dir->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const quint32 extra =
        quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24;
    const QByteArrayView head(data + 4, qsizetype(size - 4));
    const qint64 fileSize = head.size() + qint64(extra);

    const WaveCheck check = checkWave(head, fileSize);
    if (check.ok()) {
        if (fileSize > kWaveSizeLimit)
            fail("a file larger than the limit never passes", check, fileSize);
        if (check.channels < 1 || check.channels > 2 ||
            (check.bitsPerSample != 8 && check.bitsPerSample != 16) || check.sampleRate < 1000 ||
            check.sampleRate > 192000)
            fail("a passed file has a format Qt plays", check, fileSize);
        if (check.dataSize <= 0 || check.dataOffset < 12 + 8 + 16 + 8 ||
            check.dataOffset + check.dataSize > fileSize)
            fail("a passed file's sound data is inside it", check, fileSize);
    }

    // The same bytes on disk, when they are few enough to write for every input.
    if (fileSize <= 1024 * 1024) {
        const QString path = g_dir->filePath(QStringLiteral("sound.wav"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(head.data(), head.size()) != head.size() || !file.resize(fileSize))
            std::abort();
        file.close();
        const WaveCheck onDisk = checkWaveFile(path);
        // What the check reads from the file: its first bytes, the zeros after the head included.
        QByteArray read = head.first(std::min(head.size(), kWaveHeadBytes)).toByteArray();
        read.append(
            QByteArray(qsizetype(std::min<qint64>(fileSize, kWaveHeadBytes)) - read.size(), '\0'));
        const WaveCheck expected = checkWave(read, fileSize);
        if (onDisk.ok() != expected.ok() || onDisk.dataSize != expected.dataSize)
            fail("the file on disk checks as its bytes do", onDisk, fileSize);
    }
    return 0;
}
