// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QObject>
#include <map>
#include <string>

#include "platform/Sound.h"

namespace platform::qt {

// Wave files through Qt Multimedia's audio output. Nothing here waits: without a sound server
// the program goes on just the same, silently.
class QtSound final : public SoundService {
  public:
    // Played after each sound, so that the end of the sound itself has left the server's buffer
    // when the output stops and drops what it still holds.
    static constexpr int kTrailingSilenceMs = 300;

    ~QtSound() override;
    // Reads the whole file; one that is not a wave file of samples as they are opens nothing.
    int open(const std::string& path) override;
    bool setTimeFormatSamples(int device) override { return m_devices.count(device) != 0; }
    bool play(int device, SoundListener* listener) override;
    void stop(int device) override;
    void close(int device) override;
    // Whether the device's sound is coming out now.
    bool isPlaying(int device) const;

  private:
    struct Device {
        QAudioFormat format;
        // Owns the samples and the output; deleted later, as close may come from its own signal.
        QObject* holder;
        QBuffer* samples;
        QAudioSink* output = nullptr;
    };
    int m_next = 1;
    std::map<int, Device> m_devices;
};

}  // namespace platform::qt
