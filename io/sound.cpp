#include "io/sound.h"

#include <QApplication>

#ifdef _WIN32
#include <windows.h>

#include <mmsystem.h>
#else
#include "io/game_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace quillmark {

SoundPlayer::~SoundPlayer() = default;

void QtSoundPlayer::beep() {
    QApplication::beep();
}

#ifdef _WIN32

QtSoundPlayer::QtSoundPlayer(QObject *parent)
    : QObject(parent) {}

QtSoundPlayer::~QtSoundPlayer() = default;

// The flag value 1 (SND_ASYNC) without SND_NODEFAULT: Windows itself plays the default sound for
// a file it cannot play.
void QtSoundPlayer::play(const QString &path) {
    sndPlaySoundA(path.toLocal8Bit().constData(), 1);
}

#else

namespace {

// Only a regular file is opened (a FIFO would block), and only its header is read.
bool isWaveFile(const QString &path) {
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
    , m_effect(new QSoundEffect(this)) {
    connect(m_effect, &QSoundEffect::statusChanged, this, &QtSoundPlayer::statusChanged);
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString &path) {
    // Whatever happens next, the sound before this one ends, as it would on Windows.
    m_effect->stop();
    m_loading = false;

    const QString file = resolveSoundFile(path);
    if (!isWaveFile(file)) {
        beep();
        return;
    }

    const QUrl url = QUrl::fromLocalFile(file);
    // QSoundEffect ignores a source equal to its current one, so a file that failed to load would
    // keep failing even once it is mended: the failed source is dropped and loaded afresh.
    if (m_effect->source() == url && m_effect->status() != QSoundEffect::Ready &&
        m_effect->status() != QSoundEffect::Loading)
        m_effect->setSource(QUrl());

    m_loading = true;
    m_effect->setSource(url);
    // The sample cache may answer at once, with a sample or with an error.
    if (m_effect->status() == QSoundEffect::Error) {
        m_loading = false;
        beep();
        return;
    }
    if (m_effect->status() == QSoundEffect::Ready)
        m_loading = false;
    // Stopped above, so this starts from the beginning even when the same sound is still
    // playing; while the sample loads, QSoundEffect starts it once it is ready.
    m_effect->play();
}

void QtSoundPlayer::statusChanged() {
    if (!m_loading)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Error:
        m_loading = false;
        beep();
        break;
    case QSoundEffect::Ready:
        m_loading = false;
        break;
    default:
        break;
    }
}

#endif

} // namespace quillmark
