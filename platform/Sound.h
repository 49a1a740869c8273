// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

namespace platform {

// Told when a cue it started has stopped playing, whether it played or failed.
class SoundListener {
  public:
    SoundListener() = default;
    // A copy is a listener of its own, with a presence of its own.
    SoundListener(const SoundListener&) {}
    SoundListener& operator=(const SoundListener&) { return *this; }
    virtual ~SoundListener() = default;
    virtual void soundEnded(int device) = 0;

    // Ends with the listener: a service that tells of an end later keeps this, never the
    // listener itself, so that a dialog closed while its cue plays is not called.
    std::weak_ptr<SoundListener* const> presence() const { return m_presence; }

  private:
    std::shared_ptr<SoundListener* const> m_presence = std::make_shared<SoundListener* const>(this);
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
