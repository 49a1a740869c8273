// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Spelling.h"

#include "resources/Cues.h"
#include "resources/Ids.h"
#include "spelling/SpellDialog.h"

namespace spelling {

void bind(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
          platform::CuePlayer& cues, Speller& speller, const platform::EditArea& area) {
    commands.on(resources::cmd::kSetupSpelling, [&run, services, &cues, &speller, &area] {
        cues.play(resources::cue::kSetupSpelling);
        SpellDialog dialog(run, speller, area, false);
        services.ui.execute(dialog);
    });
}

}  // namespace spelling
