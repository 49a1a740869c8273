// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SoundSettings.h"

#include <string_view>

#include "settings/SettingsFile.h"
#include "settings/SystemSettings.h"

namespace settings {

namespace {
constexpr std::string_view kOwnSounds = "quorvale-sounds";
constexpr std::string_view kOn = "on";
constexpr std::string_view kOff = "off";
}  // namespace

SoundSettings loadSoundSettings(platform::Files& files, const std::string& home, std::string& why) {
    SoundSettings s;
    const auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    if (!file) return s;
    // Only the exact word "off" turns the sounds off; a missing line or "Off" leaves them on.
    if (const auto v = file->value(kOwnSounds); v && *v == kOff) s.ownSounds = false;
    return s;
}

bool saveSoundSettings(platform::Files& files, const std::string& home, const SoundSettings& sounds,
                       std::string& why) {
    // Read again now, so that what Setup, System wrote meanwhile is kept as it is on disk.
    auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    // Going on from an empty SettingsFile would lose the other settings.
    if (!file) return false;
    file->set(kOwnSounds, sounds.ownSounds ? kOn : kOff);
    return saveSettingsFile(files, home, kSystemSettingsFile, *file, why);
}

}  // namespace settings
