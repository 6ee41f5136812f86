#pragma once

#include "io/sound.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

namespace quillmark {

// A player for tests: plays nothing and remembers every request with the time it came, so that
// a test can check which sounds were asked for, in which order and how far apart.
class RecordingSoundPlayer : public SoundPlayer {
public:
    struct Request {
        QString path;
        qint64 ms; // since the player was created
    };

    RecordingSoundPlayer();

    void play(const QString &path) override;

    const QList<Request> &requests() const { return m_requests; }
    QStringList paths() const;
    // Forgets the requests so far; the clock keeps running.
    void clear() { m_requests.clear(); }

private:
    QElapsedTimer m_clock;
    QList<Request> m_requests;
};

} // namespace quillmark
