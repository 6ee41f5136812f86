/*
 * Stores each requested path with the milliseconds since construction, and copies out the paths
 * alone in the order they were asked for.
 */
#include "support/recording_sound_player.h"

namespace quillmark {

// Started here because a request's time is read from this clock.
RecordingSoundPlayer::RecordingSoundPlayer() { m_clock.start(); }

void RecordingSoundPlayer::play(const QString &path)
{
    m_requests.append({path, m_clock.elapsed()});
}

QStringList RecordingSoundPlayer::paths() const
{
    QStringList result;
    result.reserve(m_requests.size());
    for (const Request &request : m_requests)
        result.append(request.path);
    return result;
}

} // namespace quillmark
