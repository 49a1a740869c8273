// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Files.h"

namespace settings {

// What Setup, Sounds keeps in "qv.sys" in the home directory.
struct SoundSettings {
    // Quorvale's own sound plays for a cue whose wave file the home directory lacks.
    bool ownSounds = true;

    bool operator==(const SoundSettings&) const = default;
};

// The defaults for a missing file or setting, or one that does not read; a file that cannot be
// read gives the defaults, and says why in `why`.
SoundSettings loadSoundSettings(platform::Files& files, const std::string& home, std::string& why);
// Writes them into "qv.sys", keeping the file's other settings; on a failure (said in `why`)
// the file is as it was.
bool saveSoundSettings(platform::Files& files, const std::string& home, const SoundSettings& sounds,
                       std::string& why);

}  // namespace settings
