#include "io/sound.h"

#include <QApplication>

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>
#else
#include "io/game_dir.h"

#include "io/module_loader.h"
#include "io/wave_check.h"
#include "io/wave_output.h"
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

    // Qt's wave decoder trusts the sizes in a file, so a broken one never reaches it.
    const QString file = resolveSoundFile(path);
    WaveOutput *out = checkWaveFile(file).ok() ? output() : nullptr;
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
