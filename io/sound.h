#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace quillmark {

// The one way the program plays a sound: start a wave file and return at once. A new sound stops
// one still playing; a file that cannot be played gives the system's default sound instead.
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    // `path` as soundPath builds it. Nobody checks beforehand that the file exists.
    virtual void play(const QString &path) = 0;
};

// Windows: sndPlaySoundA(path, SND_ASYNC). Elsewhere: one long-lived QSoundEffect, so that a new
// source stops the sound before it, and QApplication::beep() for a file that is missing, is no
// wave file or fails to load.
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
    void statusChanged();

    QSoundEffect *m_effect = nullptr;
    // A source was set and its loading has not yet ended; an error then is this request's error.
    bool m_loading = false;
#endif
};

} // namespace quillmark
