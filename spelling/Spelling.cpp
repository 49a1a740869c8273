// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/Spelling.h"

#include "resources/Cues.h"
#include "resources/Ids.h"
#include "spelling/SpellDialog.h"

namespace spelling {

// Registers a handler that opens the dialog outside a walk and hands its final word back to the
// speller; `cues`, `speller` and `area` are captured by reference and must outlive the handler.
void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues,
          Speller& speller, const platform::EditArea& area) {
    commands.on(resources::cmd::kSetupSpelling, [services, &cues, &speller, &area] {
        cues.play(resources::cue::kSetupSpelling);
        SpellDialog dialog(speller.lastWord(), speller, area, false);
        services.ui.execute(dialog);
        speller.setLastWord(dialog.word());
    });
}

}  // namespace spelling
