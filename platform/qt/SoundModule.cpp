// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: Qt Multimedia and the sound server's libraries come with it, loaded at the
// first cue instead of at every start.
#include "platform/qt/QtSound.h"

extern "C" __attribute__((visibility("default"))) platform::SoundService* qv_sound_service() {
    return new platform::qt::QtSound;
}
