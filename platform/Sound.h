#pragma once

#include <string>

namespace platform {

// Told when a cue it started has stopped playing, whether it played or failed.
class SoundListener {
  public:
    virtual ~SoundListener() = default;
    virtual void soundEnded(int device) = 0;
};

// The media service: a device per wave file, opened, played without waiting, closed.
class SoundService {
  public:
    virtual ~SoundService() = default;
    // A device id, or 0 when the file cannot be opened.
    virtual int open(const std::string& path) = 0;
    virtual bool setTimeFormatSamples(int device) = 0;
    // Starts playback and returns at once; `listener` hears of the end.
    virtual bool play(int device, SoundListener* listener) = 0;
    virtual void stop(int device) = 0;
    virtual void close(int device) = 0;
};

}  // namespace platform
