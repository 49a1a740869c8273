#pragma once

#include <memory>
#include <string>

#include "platform/Sound.h"

namespace platform::qt {

// The sound service of the program: the module that plays wave files is loaded at the first
// file opened, so that the libraries of audio output cost nothing at start-up. Without the
// module the program is silent, as without a sound server.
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
    // Loads the module unless that was tried already; whether it is loaded.
    bool load();
    bool loaded() const { return m_sound != nullptr; }
    static std::string modulePath();

  private:
    std::string m_path;
    bool m_tried = false;
    std::unique_ptr<SoundService> m_sound;
};

}  // namespace platform::qt
