// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/Sound.h"

namespace platform::qt {

// The sound service of the program: the module that plays wave files is linked in on a thread
// of its own while start-up goes on, and taken into use at the first file opened, so that the
// libraries of audio output cost the start nothing. Without the module the program is silent,
// as without a sound server.
class LoadedSound final : public SoundService {
  public:
    // The module at `path`; by default where it is installed, seen from the executable.
    explicit LoadedSound(std::string path = modulePath()) : m_path(std::move(path)) {}
    int open(const std::string& path) override;
    bool setTimeFormatSamples(int device) override {
        return m_sound && m_sound->setTimeFormatSamples(device);
    }
    bool play(int device, SoundListener* listener) override {
        return m_sound && m_sound->play(device, listener);
    }
    void stop(int device) override {
        if (m_sound) m_sound->stop(device);
    }
    void close(int device) override {
        if (m_sound) m_sound->close(device);
    }
    // Starts linking the module in on a thread of its own, unless it was started or tried.
    void preload();
    // Loads the module unless that was tried already (waiting for a preload); whether it is
    // loaded.
    bool load();
    bool loaded() const { return m_sound != nullptr; }
    static std::string modulePath();
    // Names the program to the sound server and gives its streams the role of event sounds, so
    // that the desktop's volume and mute of system sounds reach the cues. Qt Multimedia sets
    // neither; the server's client library takes them from the environment when the audio
    // backend first connects. Call it before any other thread runs; what the user set is kept.
    static void nameStreams();

  private:
    using Make = SoundService* (*)();
    static Make link(const std::string& path);

    std::string m_path;
    bool m_tried = false;
    std::future<Make> m_linking;
    std::unique_ptr<SoundService> m_sound;
};

}  // namespace platform::qt
