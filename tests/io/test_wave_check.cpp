/*
 * Checks which wave files are accepted for playing, first as bytes in memory, then as files on
 * disk, then through a separate probe process. Small builders make chunks, well formed or
 * deliberately wrong, and riff() wraps them into a file image. checkWave() gets such an image with
 * the file's full size, checkWaveFile() a path, mostly one made by the fixture's write(). The last
 * test hands such paths to the probe one by one and compares the line it prints.
 */
#include "io/wave_check.h"
#include "qt_printers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace quillmark {
namespace {

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Writes the size as given and adds no padding, so a header can claim more than its body holds.
// Exactly four characters of the name are taken: the space in "fmt " counts.
QByteArray chunk(const char *name, const QByteArray &body, quint32 size)
{
    return QByteArray(name, 4) + u32(size) + body;
}
QByteArray chunk(const char *name, const QByteArray &body)
{
    QByteArray c = chunk(name, body, quint32(body.size()));
    // The size field leaves out the padding byte: a body of 99 bytes says 99 but takes 8 + 99 + 1
    // = 108 bytes, so the next chunk starts at an even offset.
    if (body.size() % 2)
        c += '\0';
    return c;
}
QByteArray fmt(int format, int channels, int rate, int bits, int align = -1)
{
    // A block is one sample for each channel: stereo 8-bit gives 2 * 8 / 8 = 2 bytes. A case
    // passes its own value for a mismatch, or where zero channels would make it 0.
    if (align < 0)
        align = channels * bits / 8;
    return chunk("fmt ", u16(quint16(format)) + u16(quint16(channels)) + u32(quint32(rate)) +
                             u32(quint32(rate * align)) + u16(quint16(align)) + u16(quint16(bits)));
}
QByteArray samples(int bytes) { return QByteArray(bytes, '\x40'); }
// A RIFF wave file around the chunks, its size field right unless given.
QByteArray riff(const QByteArray &chunks, qint64 size = -1)
{
    // The size counts "WAVE" and the chunks but not the eight bytes before: kGood is 2044 bytes
    // long and says 2036. The parameter is 64-bit because 0xFFFFFFF0 in a 32-bit int would be
    // negative and count as not given.
    return "RIFF" + u32(quint32(size < 0 ? chunks.size() + 4 : size)) + "WAVE" + chunks;
}

// Must stay above kGood, which is built from it: these globals are initialised in the order of
// their definitions.
const QByteArray kMono16 = fmt(1, 1, 22050, 16);
const QByteArray kGood = riff(kMono16 + chunk("data", samples(2000)));

struct WaveCase {
    const char *what;
    QByteArray file;
    const char *problem; // part of the reason; nullptr for a playable file
};

TEST(WaveCheck, PlaysOnlyWellFormedPcm)
{
    const QByteArray zeros = riff(QByteArray(4000, '\0'));
    QByteArray junk;
    for (int i = 0; i < kWaveMaxChunks; ++i)
        junk += chunk("junk", {});
    // Where the data outgrows the RIFF chunk, the RIFF size is 24 + 112 = 136: 4 for "WAVE", 24
    // for the format, 8 for the data header and 100 for samples. The 5000 zeros behind keep the
    // file long enough for the 5000 bytes claimed, so only the RIFF bound is broken. The wrong
    // block size is 2 where 16-bit stereo needs 4.
    const WaveCase cases[] = {
        {"mono 16-bit", kGood, nullptr},
        {"stereo 8-bit, odd data", riff(fmt(1, 2, 11025, 8) + chunk("data", samples(2001))),
         nullptr},
        {"a list chunk before the format, an odd one between",
         riff(chunk("LIST", samples(99)) + kMono16 + chunk("fact", samples(3)) +
              chunk("data", samples(64))),
         nullptr},
        {"trailing bytes after the RIFF chunk", kGood + QByteArray(300, '\0'), nullptr},
        {"a header and zeros", zeros, "damaged chunk"},
        {"truncated samples", kGood.left(kGood.size() - 500), "shorter than its header"},
        {"data longer than the RIFF chunk",
         riff(kMono16 + chunk("data", samples(100), 5000) + QByteArray(5000, '\0'),
              kMono16.size() + 112),
         "past the end"},
        {"a chunk of 4 GB", riff(chunk("LIST", samples(8), 0xFFFFFFF0u) + kMono16), "past the end"},
        {"a RIFF size of 4 GB", riff(kMono16 + chunk("data", samples(8)), 0xFFFFFFF0u),
         "shorter than its header"},
        {"no data chunk", riff(kMono16), "no sound data"},
        {"empty data", riff(kMono16 + chunk("data", {})), "no sound data"},
        {"data before the format", riff(chunk("data", samples(8)) + kMono16), "before its format"},
        {"no format", riff(chunk("LIST", samples(8))), "no format"},
        {"a short format", riff(chunk("fmt ", samples(14)) + chunk("data", samples(8))),
         "too short"},
        {"two formats", riff(kMono16 + kMono16 + chunk("data", samples(8))), "two format"},
        {"float samples", riff(fmt(3, 1, 22050, 32) + chunk("data", samples(8))), "not PCM"},
        {"extensible format", riff(fmt(0xFFFE, 2, 44100, 16) + chunk("data", samples(8))),
         "not PCM"},
        {"format 0", riff(fmt(0, 1, 22050, 16) + chunk("data", samples(8))), "not PCM"},
        {"24-bit samples", riff(fmt(1, 1, 22050, 24) + chunk("data", samples(9))), "bits"},
        {"no channels", riff(fmt(1, 0, 22050, 16, 2) + chunk("data", samples(8))), "mono"},
        {"six channels", riff(fmt(1, 6, 22050, 16) + chunk("data", samples(12))), "mono"},
        {"rate 0", riff(fmt(1, 1, 0, 16) + chunk("data", samples(8))), "rate"},
        {"a wrong block size", riff(fmt(1, 2, 22050, 16, 2) + chunk("data", samples(8))),
         "block size"},
        {"too many chunks", riff(kMono16 + junk + chunk("data", samples(8))), "too many"},
        {"big-endian RIFX", "RIFX" + kGood.mid(4), "no RIFF"},
        {"text", QByteArray("This is no wave file, just text.\n"), "no RIFF"},
        {"nothing", QByteArray(), "no RIFF"},
        {"the samples far into the file",
         riff(chunk("LIST", samples(int(kWaveHeadBytes))) + kMono16 + chunk("data", samples(8))),
         "near the beginning"},
    };
    for (const WaveCase &c : cases) {
        SCOPED_TRACE(c.what);
        const WaveCheck check = checkWave(c.file, c.file.size());
        if (!c.problem) {
            EXPECT_TRUE(check.ok()) << check.problem.toStdString();
            EXPECT_GT(check.dataSize, 0);
            EXPECT_LE(check.dataOffset + check.dataSize, c.file.size());
        } else {
            EXPECT_FALSE(check.ok());
            EXPECT_TRUE(check.problem.contains(QLatin1String(c.problem)))
                << check.problem.toStdString();
        }
    }

    const WaveCheck good = checkWave(kGood, kGood.size());
    EXPECT_EQ(good.channels, 1);
    EXPECT_EQ(good.sampleRate, 22050);
    EXPECT_EQ(good.bitsPerSample, 16);
    // The RIFF header takes 12 bytes, the format chunk 24 and the data header 8 before the samples
    // start.
    EXPECT_EQ(good.dataOffset, 44);
    EXPECT_EQ(good.dataSize, 2000);
    // Only the head of a large file is given; the size alone decides about the rest.
    EXPECT_FALSE(checkWave(kGood, kWaveSizeLimit + 1).ok());
    // Ten bytes more than the header accounts for count as trailing bytes, not as a fault.
    EXPECT_TRUE(checkWave(kGood, kGood.size() + 10).ok());
}

class WaveFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the path, so a call can stand inside a check or a table. That rules out ASSERT,
    // which needs a void function: a failed write is reported and the test goes on.
    QString write(const QString &name, const QByteArray &bytes, qint64 size = -1)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // Grown without writing: a sparse file, as large as it says, at no cost to the disk.
        if (size >= 0) {
            EXPECT_TRUE(file.resize(size));
        }
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(WaveFiles, OnDisk)
{
    EXPECT_TRUE(checkWaveFile(write("good.wav", kGood)).ok());
    EXPECT_TRUE(checkWaveFile(m_dir.path()).problem.contains("regular file"));
    EXPECT_TRUE(checkWaveFile(m_dir.filePath("missing.wav")).problem.contains("no such file"));
    // As large as its header says (sparse where the file system can).
    const QString big =
        write("big.wav", riff(kMono16 + chunk("data", {}, 0x7FFFFF)), qint64(0x7FFFFF) + 44);
    EXPECT_TRUE(checkWaveFile(big).problem.contains("larger"))
        << checkWaveFile(big).problem.toStdString();
}

// Each broken file gives the default sound, once, and the process that played it ends as soon
// as it is done, rather than keep a core busy or stay alive after its window closed.
//
// On Windows the sound player is sndPlaySoundA, which looks at the files itself and plays the
// system's default sound for one it cannot play: the program never beeps there. The large files
// here are sparse, which NTFS files are not by default, so Windows gets small broken ones.
TEST_F(WaveFiles, BrokenFilesGiveTheDefaultSoundAndLetTheProcessExit)
{
    // Only 44 bytes long: the data chunk claims 209715200 bytes and holds none. The cases add what
    // really follows it in the file.
    const QByteArray header = riff(kMono16 + chunk("data", {}, 200 * 1024 * 1024));
    struct ProbeCase {
        const char *what;
        QString path;
        const char *beeps;
    };
#ifdef _WIN32
    // No row expects a beep, so what is tested here is that the probe ends by itself with exit
    // code 0.
    const ProbeCase cases[] = {
        {"a header and zeros", write("zeros.wav", riff(QByteArray(64 * 1024, '\0'))), "beeps 0"},
        {"truncated", write("truncated.wav", kGood.left(1000)), "beeps 0"},
        {"a header of 200 MB on 2 KB", write("large.wav", header + samples(2048)), "beeps 0"},
        {"a good one", write("good.wav", kGood), "beeps 0"},
    };
#else
    // riff({}, 4) is a bare 12-byte header whose RIFF chunk holds only "WAVE"; the rest of the 3
    // GB lies outside it. In the file over 4 GB the two sizes agree: 0xFFFFFF00 of data plus 36 is
    // 0xFFFFFF24. The file lengths of these two need qint64, as 3 << 30 does not fit a 32-bit int.
    const ProbeCase cases[] = {
        {"a header and zeros", write("zeros.wav", riff(QByteArray(64 * 1024, '\0'))), "beeps 1"},
        {"a header and 3 GB of zeros, sparse", write("sparse.wav", riff({}, 4), qint64(3) << 30),
         "beeps 1"},
        {"truncated", write("truncated.wav", kGood.left(1000)), "beeps 1"},
        {"200 MB", write("large.wav", header, header.size() + 200 * 1024 * 1024), "beeps 1"},
        {"over 4 GB",
         write("huge.wav", riff(kMono16 + chunk("data", {}, 0xFFFFFF00u), 0xFFFFFF24u),
               qint64(5) * 1024 * 1024 * 1024),
         "beeps 1"},
        {"a good one", write("good.wav", kGood), "beeps 0"},
    };
#endif
    for (const ProbeCase &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess probe;
        // The probe's error output goes straight to the test's own, which keeps it out of the
        // standard output compared below.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        probe.start(QStringLiteral(QUILLMARK_WAVE_PROBE), {c.path});
        ASSERT_TRUE(probe.waitForStarted(5000));
        const bool ended = probe.waitForFinished(15000);
        if (!ended) {
            // A killed process reports CrashExit, so the exit status check below fails too, and
            // the next file still gets its turn.
            probe.kill();
            probe.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running after " << clock.elapsed() << " ms";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        // The whole output is compared, so a second beep fails the case just as a missing one
        // does.
        EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(),
                  QLatin1String(c.beeps));
    }
}

} // namespace
} // namespace quillmark
