// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CuePlayer.h"

#include "platform/Files.h"

namespace platform {

void CuePlayer::play(std::string_view waveFile, SoundListener* listener) {
    // One cue at a time: the one still playing is closed first.
    closeDevice();
    auto path = m_files.lookup(m_home, waveFile);
    if (!path && m_useOwnSounds && !m_ownSounds.empty()) path = m_files.lookup(m_ownSounds, waveFile);
    if (!path) return;
    const int device = m_sound.open(*path);
    if (device == 0) return;
    // Noted before the format is set, so a device that refuses it is still closed later.
    m_device = device;
    if (!m_sound.setTimeFormatSamples(device)) return;
    m_sound.play(device, listener);
}

void CuePlayer::closeDevice() {
    if (m_device == 0) return;
    m_sound.stop(m_device);
    m_sound.close(m_device);
    m_device = 0;
}

void CuePlayer::ended(int device) {
    // A late notice from an earlier device must not stop the cue now playing.
    if (device == m_device) closeDevice();
}

}  // namespace platform
