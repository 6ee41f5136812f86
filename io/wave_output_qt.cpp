// The quillmark_wave_output module: wave files played through one long-lived QSoundEffect.

#include "io/wave_output.h"

#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace quillmark {
namespace {

class SoundEffectOutput : public WaveOutput {
public:
    SoundEffectOutput()
    {
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, [this] { statusChanged(); });
    }

    void stop() override
    {
        m_effect.stop();
        m_failed = nullptr;
    }

    void play(const QString &file, std::function<void()> failed) override
    {
        stop();
        const QUrl url = QUrl::fromLocalFile(file);
        // QSoundEffect ignores a source equal to its current one, so a file that failed to load
        // would keep failing even once it is mended: the failed source is dropped and loaded
        // afresh.
        if (m_effect.source() == url && m_effect.status() != QSoundEffect::Ready &&
            m_effect.status() != QSoundEffect::Loading)
            m_effect.setSource(QUrl());

        m_failed = std::move(failed);
        m_effect.setSource(url);
        // The sample cache may answer at once, with a sample or with an error.
        if (m_effect.status() == QSoundEffect::Error) {
            fail();
            return;
        }
        if (m_effect.status() == QSoundEffect::Ready)
            m_failed = nullptr;
        // Stopped above, so this starts from the beginning even when the same sound is still
        // playing; while the sample loads, QSoundEffect starts it once it is ready.
        m_effect.play();
    }

private:
    void statusChanged()
    {
        if (!m_failed)
            return;
        if (m_effect.status() == QSoundEffect::Error)
            fail();
        else if (m_effect.status() == QSoundEffect::Ready)
            m_failed = nullptr;
    }

    void fail()
    {
        auto failed = std::move(m_failed);
        m_failed = nullptr;
        if (failed)
            failed();
    }

    QSoundEffect m_effect;
    // Set while the current request's file loads: an error then is that request's error.
    std::function<void()> m_failed;
};

} // namespace
} // namespace quillmark

extern "C" Q_DECL_EXPORT quillmark::WaveOutput *quillmark_create_wave_output()
{
    return new quillmark::SoundEffectOutput;
}
