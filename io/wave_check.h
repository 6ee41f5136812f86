#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillmark {

// Whether a wave file is one that Qt's wave decoder plays, checked before the decoder gets it:
// Qt's decoder trusts the sizes in the file, so a damaged, truncated or padded file can keep its
// loader thread busy for good, or have it read gigabytes into memory. The game's sounds are small
// RIFF wave files of 8- or 16-bit PCM; anything else gets the default sound instead.
//
// Checked: the RIFF/WAVE header and a RIFF size that fits the file; chunk headers with proper
// four-letter names whose sizes stay inside the file; a "fmt " chunk of at least 16 bytes with PCM
// (format 1), one or two channels, 8 or 16 bits per sample, a block size that matches them and a
// rate from 1,000 to 192,000 Hz; then a "data" chunk, not empty and inside the file. At most
// kWaveMaxChunks chunks are looked at, and only within the file's first kWaveHeadBytes.

inline constexpr qint64 kWaveSizeLimit = 4 * 1024 * 1024;
inline constexpr qsizetype kWaveHeadBytes = 16 * 1024;
inline constexpr int kWaveMaxChunks = 64;

struct WaveCheck {
    QString problem; // why the file is not played; empty when it is fine
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 dataOffset = 0; // where the samples start
    qint64 dataSize = 0;
    bool ok() const { return problem.isEmpty(); }
};

// The check on the first bytes of a file (`head`, up to kWaveHeadBytes of them) and the file's
// whole size. Touches nothing else.
WaveCheck checkWave(QByteArrayView head, qint64 fileSize);

// The check on a file on disk: only a regular file of at most kWaveSizeLimit bytes is opened,
// and only its head is read.
WaveCheck checkWaveFile(const QString &path);

} // namespace quillmark
