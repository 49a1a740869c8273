// SPDX-License-Identifier: GPL-3.0-or-later
#include "conferences/Conferences.h"

#include "conferences/GroupsDialog.h"
#include "resources/Cues.h"
#include "resources/Ids.h"

namespace conferences {

void bind(platform::CommandTable& commands, const settings::Paths& paths, const packet::PacketInfo& info,
          const packet::ConferenceTable& conferences, const platform::Services& services,
          platform::CuePlayer& cues) {
    commands.on(resources::cmd::kSetupConferences, [&paths, &info, &conferences, services, &cues] {
        cues.play(resources::cue::kSetupConferences);
        // Groups are of a packet's conferences, and the first is named after its board.
        if (info.boardId.empty()) {
            services.ui.messageBox("No .QWK mail packet was loaded.", "Quorvale", platform::Buttons::Ok);
            return;
        }
        GroupsDialog dialog(paths, info, conferences, services);
        services.ui.execute(dialog);
    });
}

}  // namespace conferences
