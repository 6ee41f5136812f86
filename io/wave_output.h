#pragma once

#include <QString>
#include <functional>

namespace quillmark {

// What plays a wave file once QtSoundPlayer has made sure it is one. Lives in the module
// quillmark_wave_output, which brings Qt Multimedia with it.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    // Stops a sound still playing.
    virtual void stop() = 0;
    // Starts `file` from its beginning; `failed` is called (at once or later, at most once) when it
    // cannot be played after all.
    virtual void play(const QString &file, std::function<void()> failed) = 0;
};

// The module's one entry point.
using CreateWaveOutput = WaveOutput *(*)();
inline constexpr const char *kCreateWaveOutput = "quillmark_create_wave_output";

} // namespace quillmark
