#include "io/wave_check.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace quillmark {
namespace {

quint32 le32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(QByteArrayView b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// A chunk name is four printable ASCII characters; zeros or other bytes there mean the file is
// damaged, or the sizes before it were wrong.
bool isChunkName(QByteArrayView b, qsizetype at)
{
    for (qsizetype i = at; i < at + 4; ++i)
        if (quint8(b[i]) < 0x20 || quint8(b[i]) > 0x7E)
            return false;
    return true;
}

WaveCheck refuse(const char *why) { return WaveCheck{QString::fromLatin1(why)}; }

} // namespace

WaveCheck checkWave(QByteArrayView head, qint64 fileSize)
{
    if (fileSize > kWaveSizeLimit)
        return refuse("larger than a game sound can be");
    if (head.size() > fileSize)
        return refuse("more bytes than the file holds");
    if (head.size() > kWaveHeadBytes)
        head = head.first(kWaveHeadBytes);
    if (head.size() < 12 || head.first(4) != "RIFF" || head.sliced(8, 4) != "WAVE")
        return refuse("no RIFF wave file");
    // Qt's decoder waits for the whole RIFF chunk before it starts: a size beyond the end of the
    // file is a wait that never ends.
    const qint64 end = 8 + qint64(le32(head, 4));
    if (end > fileSize)
        return refuse("the file is shorter than its header says");

    WaveCheck found;
    bool haveFormat = false;
    qint64 at = 12;
    for (int chunks = 0; chunks < kWaveMaxChunks; ++chunks) {
        if (at + 8 > end)
            return refuse(haveFormat ? "no sound data" : "no format chunk");
        if (at + 8 > head.size())
            return refuse("the sound data does not start near the beginning of the file");
        if (!isChunkName(head, at))
            return refuse("a damaged chunk");
        const QByteArrayView name = head.sliced(at, 4);
        const qint64 size = le32(head, at + 4);
        const qint64 body = at + 8;
        if (body + size > end)
            return refuse("a chunk runs past the end of the file");

        if (name == "fmt ") {
            if (haveFormat)
                return refuse("two format chunks");
            if (size < 16)
                return refuse("a format chunk too short");
            if (body + 16 > head.size())
                return refuse("the sound data does not start near the beginning of the file");
            const int format = le16(head, body);
            found.channels = le16(head, body + 2);
            found.sampleRate = int(std::min<quint32>(le32(head, body + 4), INT_MAX));
            const int blockAlign = le16(head, body + 12);
            found.bitsPerSample = le16(head, body + 14);
            if (format != 1)
                return refuse("not PCM sound");
            if (found.channels < 1 || found.channels > 2)
                return refuse("neither mono nor stereo");
            if (found.bitsPerSample != 8 && found.bitsPerSample != 16)
                return refuse("neither 8 nor 16 bits per sample");
            if (blockAlign != found.channels * found.bitsPerSample / 8)
                return refuse("a block size that does not match the format");
            if (found.sampleRate < 1000 || found.sampleRate > 192000)
                return refuse("an unusable sample rate");
            haveFormat = true;
        } else if (name == "data") {
            // Qt's decoder looks for the format first and would skip the samples.
            if (!haveFormat)
                return refuse("sound data before its format");
            // Qt reads a data size of 0 as "the rest of the file".
            if (size == 0)
                return refuse("no sound data");
            found.dataOffset = body;
            found.dataSize = size;
            return found;
        }
        // The size, plus the pad byte that keeps chunks at even offsets: always a step forward.
        at = body + size + (size & 1);
    }
    return refuse("too many chunks before the sound data");
}

WaveCheck checkWaveFile(const QString &path)
{
    // Only a regular file: a FIFO or a device would block the read.
    const QFileInfo info(path);
    if (!info.isFile())
        return refuse(info.exists() ? "not a regular file" : "no such file");
    const qint64 size = info.size();
    if (size > kWaveSizeLimit)
        return refuse("larger than a game sound can be");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse("cannot be read");
    const QByteArray head = file.read(kWaveHeadBytes);
    // The size again from the open file, which may have changed since.
    return checkWave(head, file.size());
}

} // namespace quillmark
