#include "io/sound.h"

#include <QApplication>

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>
#else
#include "io/game_dir.h"

#include "io/module_loader.h"
#include "io/wave_output.h"

#include <QFile>
#include <QFileInfo>
#endif

namespace quillmark {

SoundPlayer::~SoundPlayer() = default;

void QtSoundPlayer::beep() { QApplication::beep(); }

#ifdef _WIN32

QtSoundPlayer::QtSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

// The flag value 1 (SND_ASYNC) without SND_NODEFAULT: Windows itself plays the default sound for
// a file it cannot play.
void QtSoundPlayer::play(const QString &path) { sndPlaySoundA(path.toLocal8Bit().constData(), 1); }

#else

namespace {

// Only a regular file is opened (a FIFO would block), and only its header is read.
bool isWaveFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.endsWith("WAVE");
}

} // namespace

QtSoundPlayer::QtSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

WaveOutput *QtSoundPlayer::output()
{
    if (!m_outputTried) {
        m_outputTried = true;
        if (auto create = reinterpret_cast<CreateWaveOutput>(
                resolveModuleSymbol(QStringLiteral("quillmark_wave_output"), kCreateWaveOutput)))
            m_output.reset(create());
    }
    return m_output.get();
}

void QtSoundPlayer::play(const QString &path)
{
    // Whatever happens next, the sound before this one ends, as it would on Windows.
    const unsigned request = ++m_request;
    if (m_output)
        m_output->stop();

    const QString file = resolveSoundFile(path);
    WaveOutput *out = isWaveFile(file) ? output() : nullptr;
    if (!out) {
        beep();
        return;
    }
    out->play(file, [this, request] {
        if (request == m_request)
            beep();
    });
}

#endif

} // namespace quillmark
