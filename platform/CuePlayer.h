// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/Sound.h"

namespace platform {

class Files;

// Plays the wave files of the sound cues from the home directory, one at a time; a cue file
// the home directory lacks is played from Quorvale's own sounds while they are in use.
// Every failure is silent.
class CuePlayer {
  public:
    CuePlayer(SoundService& sound, Files& files) : m_sound(sound), m_files(files) {}

    void setHome(std::string home) { m_home = std::move(home); }
    // The directory of Quorvale's own sounds; empty: there are none.
    void setOwnSounds(std::string directory) { m_ownSounds = std::move(directory); }
    void useOwnSounds(bool on) { m_useOwnSounds = on; }
    bool usesOwnSounds() const { return m_useOwnSounds; }
    // The window that hears of the end of the cues played without a listener of their own.
    void setListener(SoundListener* listener) { m_listener = listener; }
    void play(std::string_view waveFile, SoundListener* listener);
    void play(std::string_view waveFile) { play(waveFile, m_listener); }
    // Stops and closes the open device, if any.
    void closeDevice();
    // The listener's end notification: closes that device if it is still the open one.
    void ended(int device);
    int openDevice() const { return m_device; }

  private:
    SoundService& m_sound;
    Files& m_files;
    std::string m_home;
    std::string m_ownSounds;
    bool m_useOwnSounds = true;
    SoundListener* m_listener = nullptr;
    int m_device = 0;
};

}  // namespace platform
