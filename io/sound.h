#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace quillmark {

// The one way the program plays a sound: start a wave file and return at once. A new sound stops
// one still playing; a file that cannot be played gives the system's default sound instead.
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    // `path` as soundPath builds it. Nobody checks beforehand that the file exists.
    virtual void play(const QString &path) = 0;
};

class WaveOutput;

// Windows: sndPlaySoundA(path, SND_ASYNC). Elsewhere: one long-lived wave output (a QSoundEffect
// in the quillmark_wave_output module), so that a new source stops the sound before it, and
// QApplication::beep() for a file that is missing, is no wave file or fails to load.
//
// Qt Multimedia and the audio libraries behind it add about 3 MB to the process, so the module
// is loaded only when there is a wave file to play: without the game nothing ever loads it.
class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit QtSoundPlayer(QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const QString &path) override;

protected:
    // The default sound for a file that cannot be played; called once per such request.
    virtual void beep();

private:
#ifndef _WIN32
    WaveOutput *output();

    std::unique_ptr<WaveOutput> m_output;
    bool m_outputTried = false;
    // Each request's number: a load error reported late belongs to the request it came from.
    unsigned m_request = 0;
#endif
};

} // namespace quillmark
