// Plays a Hear Spell entry through a real QtSoundPlayer into a PulseAudio server of the test's own,
// records the server's output and finds the two sounds in the recording by their pitch.
//
// On Windows, under Wine, the player is sndPlaySoundA and the sound reaches the server through
// Wine's PulseAudio driver. The server and its recorder are then started beforehand by the ctest
// fixture windows_pulse (pulse_fixture.sh), since Wine's driver finds its server only through the
// environment the program starts with.
//
// Only onsets are checked. Qt 6.4's QSoundEffect under PulseAudio sometimes stops feeding a sound
// part-way through (a 1 s file is heard for anything from 0.1 s to the whole second), so how long
// each sound lasts says nothing reliable; where each one starts does.

#include "io/hear_spell.h"
#include "io/sound.h"
#include "platform.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#endif

namespace quillmark {
namespace {

constexpr int kRate = 44100;
constexpr double kLowHz = 440;     // firbolt1.wav
constexpr double kHighHz = 1200;   // firbolt2.wav
constexpr double kWarmUpHz = 3000; // played before them, and not listened for
constexpr double kToneSeconds = 0.3;
const char *const kSink = "qmtest";

#ifndef _WIN32
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

#endif

// Runs the event loop until `done` holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

#ifndef _WIN32

// A helper process that must not outlive the test, not even when the test crashes.
void startOwned(QProcess &process, const QString &program, const QStringList &args)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, args);
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

// A PulseAudio server with its own runtime directory and home, no configuration script, and one
// null sink whose monitor source records everything played into it.
class PrivatePulse {
public:
    ~PrivatePulse() { stop(m_daemon); }

    bool start(QString *why)
    {
        if (!m_home.isValid() || !m_runtime.isValid())
            return fail(why, "no temporary directory");
        m_socket = m_runtime.filePath("pulse-native");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        for (const char *name : {"XDG_CONFIG_HOME", "PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE"})
            env.remove(QLatin1StringView(name));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        // Without a script no module runs unless named here: in particular nothing suspends the
        // idle sink, which would delay the start of a sound. --system=false lets it run as root.
        startOwned(m_daemon, "pulseaudio",
                   {"-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--realtime=no", "--high-priority=no",
                    "--log-target=stderr", "--log-level=error",
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_socket,
                    QStringLiteral("--load=module-null-sink rate=%1 sink_name=%2")
                        .arg(kRate)
                        .arg(QLatin1StringView(kSink))});
        if (!m_daemon.waitForStarted(5000))
            return fail(why, "pulseaudio did not start");

        // The clients of this process, Qt Multimedia included, and the tools started from it.
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toLocal8Bit());
        qputenv("PULSE_SINK", kSink);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("PULSE_SOURCE");

        QByteArray info;
        QElapsedTimer clock;
        clock.start();
        while (!run("pactl", {"info"}, &info)) {
            if (clock.elapsed() > 120000 || m_daemon.state() != QProcess::Running)
                return fail(why, "pulseaudio is not answering: " + log());
            QThread::msleep(50);
        }
        if (!run("pactl", {"set-default-sink", QLatin1StringView(kSink)}, &info))
            return fail(why, "no sink " + QLatin1StringView(kSink) + ": " +
                                 QString::fromLocal8Bit(info));
        return true;
    }

    QString log() { return QString::fromLocal8Bit(m_daemon.readAll().right(2000)); }

private:
    static bool fail(QString *why, const QString &what)
    {
        *why = what;
        return false;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QString m_socket;
    QProcess m_daemon;
};

#endif

// A mono 16-bit PCM wave file of a sine tone.
void writeTone(const QString &path, double hz, double seconds)
{
    const auto frames = quint32(kRate * seconds);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    for (quint32 i = 0; i < frames; ++i)
        out << qint16(std::lround(16000 * std::sin(2 * M_PI * hz * i / kRate)));
}

struct Recording {
    int rate = 0;
    std::vector<double> samples; // mono, full scale 1
};

// The samples of a 16-bit PCM wave file, channels mixed, from byte `from` of the file on. A
// recorder stopped by a signal, or still running, may leave the data size unset or too large, so
// the data run to the end of the file at most.
std::optional<Recording> readWave(const QString &path, QString *why, qsizetype from = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = "cannot open " + path;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
    };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *why = "no wave file";
        return std::nullopt;
    }
    int channels = 0, bits = 0, format = 0;
    Recording rec;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            format = u16(body);
            channels = u16(body + 2);
            rec.rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // 0xFFFE is the extensible form; pacat writes it for some channel maps.
            if ((format != 1 && format != 0xFFFE) || bits != 16 || channels < 1 || rec.rate <= 0) {
                *why = QStringLiteral("unexpected format %1, %2 bits, %3 channels, %4 Hz")
                           .arg(format)
                           .arg(bits)
                           .arg(channels)
                           .arg(rec.rate);
                return std::nullopt;
            }
            const qsizetype end =
                (size == 0 || size > bytes.size() - body) ? bytes.size() : body + size;
            const qsizetype frameBytes = 2 * channels;
            const qsizetype first = qMax<qsizetype>(body, body + (from - body + frameBytes - 1) /
                                                                     frameBytes * frameBytes);
            for (qsizetype f = first; f + frameBytes <= end; f += frameBytes) {
                double sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += qint16(u16(f + 2 * c)) / 32768.0;
                rec.samples.push_back(sum / channels);
            }
            return rec;
        }
        at = body + size + (size & 1);
    }
    *why = "no data chunk";
    return std::nullopt;
}

// Share of the window's energy that lies at `hz` (Goertzel): near 1 for a pure tone at `hz`,
// near 0 for silence, clicks and other tones.
double toneShare(const double *x, int n, double hz, int rate)
{
    const double coeff = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (int i = 0; i < n; ++i) {
        const double s0 = x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += x[i] * x[i];
    }
    if (energy <= 0)
        return 0;
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return power / (energy * n / 2);
}

// Seconds from the start of the recording to where a tone of `hz` begins: the first of three
// 20 ms windows in a row (10 ms apart) that are loud and mostly that tone.
std::optional<double> onset(const Recording &rec, double hz)
{
    const int window = rec.rate / 50;
    const int hop = rec.rate / 100;
    const double minRms = 0.02;
    int run = 0;
    for (std::size_t start = 0; start + window <= rec.samples.size(); start += hop) {
        const double *x = rec.samples.data() + start;
        double energy = 0;
        for (int i = 0; i < window; ++i)
            energy += x[i] * x[i];
        const bool hit =
            std::sqrt(energy / window) > minRms && toneShare(x, window, hz, rec.rate) > 0.5;
        run = hit ? run + 1 : 0;
        if (run == 3)
            return double(start - 2 * hop) / rec.rate;
    }
    return std::nullopt;
}

// Counts the default sounds, which stand for a file that could not be played.
class CountingSoundPlayer : public QtSoundPlayer {
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

#ifdef _WIN32

// The server of the fixture windows_pulse, named by PULSE_SERVER ("unix:<folder>/native"), and
// its recording <folder>/heard.wav, which runs for as long as the fixture does.
class SoundPulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("PULSE_SERVER");
        if (!server.startsWith(QLatin1String("unix:/")) ||
            !server.endsWith(QLatin1String("/native")))
            GTEST_SKIP() << "no sound server: ctest's fixture windows_pulse starts it";
        const QByteArray folder = server.mid(5, server.size() - 5 - 7).toLocal8Bit();
        const std::optional<QString> windowsFolder = test::wineWindowsPath(folder);
        if (!windowsFolder)
            GTEST_SKIP() << "not running under Wine, whose driver reaches the Linux sound server";
        ASSERT_FALSE(windowsFolder->isEmpty()) << folder.toStdString();
        m_folder = *windowsFolder;

        QFile missing(m_folder + "\\missing");
        if (missing.open(QIODevice::ReadOnly))
            GTEST_SKIP() << missing.readAll().trimmed().toStdString();
        ASSERT_TRUE(QFileInfo::exists(recording()))
            << "the fixture left no recording in " << m_folder.toStdString();
    }

    QString recording() const { return m_folder + "\\heard.wav"; }

    QString m_folder;
};

#else

class SoundPulse : public ::testing::Test {
protected:
    static void TearDownTestSuite() { s_pulse.reset(); }

    void SetUp() override
    {
        for (const char *tool : {"pulseaudio", "pactl", "parecord"})
            if (QStandardPaths::findExecutable(QLatin1StringView(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (packages pulseaudio, pulseaudio-utils)";
        if (!s_pulse) {
            // Qt Multimedia connects to the sound server at its first use and keeps that
            // connection, so the environment points at this server before any QSoundEffect.
            s_pulse = std::make_unique<PrivatePulse>();
            s_started = s_pulse->start(&s_why);
        }
        ASSERT_TRUE(s_started) << s_why.toStdString();
    }

    static std::unique_ptr<PrivatePulse> s_pulse;
    static bool s_started;
    static QString s_why;
};

std::unique_ptr<PrivatePulse> SoundPulse::s_pulse;
bool SoundPulse::s_started = false;
QString SoundPulse::s_why;

#endif

TEST_F(SoundPulse, FireBoltPlaysBothSoundsHalfASecondApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString game = dir.filePath("Magestorm");
    ASSERT_TRUE(QDir().mkpath(game + "/Sounds"));
    writeTone(game + "/Sounds/firbolt1.wav", kLowHz, kToneSeconds);
    writeTone(game + "/Sounds/firbolt2.wav", kHighHz, kToneSeconds);
    writeTone(dir.filePath("warm-up.wav"), kWarmUpHz, 0.05);
    if (HasFatalFailure())
        return;

    // A process's first sound also opens its way to the sound server (Qt Multimedia's connection,
    // Wine's driver), which on a busy machine was seen to take a third of a second more than the
    // sounds after it. A sound of another pitch, played first, takes that out of what is measured.
    CountingSoundPlayer sound;
    sound.play(dir.filePath("warm-up.wav"));
    QTest::qWait(600);

#ifdef _WIN32
    // The recording runs already; what this test hears comes after what it holds now.
    const QString wave = recording();
    const qsizetype from = QFileInfo(wave).size();
#else
    const qsizetype from = 0;
    const QString wave = dir.filePath("heard.wav");
    QProcess recorder;
    recorder.setProcessChannelMode(QProcess::MergedChannels);
    startOwned(recorder, "parecord",
               {"--latency-msec=20",
                QStringLiteral("--device=%1.monitor").arg(QLatin1StringView(kSink)),
                "--file-format=wav", "--format=s16le", "--channels=1",
                QStringLiteral("--rate=%1").arg(kRate), wave});
    ASSERT_TRUE(recorder.waitForStarted(5000)) << "parecord did not start";
    // Data arriving shows the stream runs; a tenth of a second of it before the first sound. An
    // idle null sink renders in long blocks and may take up to 2 s to notice the recorder.
    const bool recording = waitFor([&] { return QFileInfo(wave).size() > 44 + kRate / 5; }, 60000);
    if (!recording) {
        stop(recorder);
        FAIL() << "parecord records nothing: " << recorder.readAll().toStdString()
               << s_pulse->log().toStdString();
    }
#endif

    QStringList told;
    HearSpellPlayer hear(
        sound,
        [](const QString &text, bool) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return HearAnswer::Cancel;
        },
        [&](const QString &text) { told << text; }, game);
    hear.hearSpell(Profession::Magician, 1, QStringLiteral("Fire Bolt 2"));
    // hearSpell returns once the second sound has been started: let it play out.
    QTest::qWait(int(kToneSeconds * 1000) + 400);
#ifdef _WIN32
    // The recorder writes in blocks: wait until the recording holds all of it.
    const qsizetype heard = from + qsizetype(2 * kRate * (kToneSeconds + 0.9));
    EXPECT_TRUE(waitFor([&] { return QFileInfo(wave).size() >= heard; }, 60000))
        << "the recording stopped growing";
#else
    stop(recorder);
#endif

    EXPECT_EQ(sound.beeps, 0) << "a sound could not be played";
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();

    // A failed check leaves the recording behind for a look at it.
    dir.setAutoRemove(false);
    const std::string kept = " (recording kept in " + wave.toStdString() + ")";
    QString why;
    const std::optional<Recording> rec = readWave(wave, &why, from);
    ASSERT_TRUE(rec) << why.toStdString() << kept;
    const std::optional<double> first = onset(*rec, kLowHz);
    const std::optional<double> second = onset(*rec, kHighHz);
    const double length = double(rec->samples.size()) / rec->rate;
    ASSERT_TRUE(first) << "firbolt1.wav is not heard in " << length << " s" << kept;
    ASSERT_TRUE(second) << "firbolt2.wav is not heard in " << length << " s" << kept;
    EXPECT_LT(*first, *second) << "the sounds came in the wrong order" << kept;
    EXPECT_NEAR(*second - *first, 0.5, 0.15)
        << "firbolt1.wav at " << *first << " s, firbolt2.wav at " << *second << " s" << kept;
    dir.setAutoRemove(!HasFailure());
    RecordProperty("spacing_ms", int(std::lround((*second - *first) * 1000)));
}

} // namespace
} // namespace quillmark
