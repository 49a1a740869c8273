#include "dialogs/Dialogs.h"

#include "platform/HelpViewer.h"
#include "resources/Cues.h"
#include "resources/Ids.h"

namespace dialogs {

namespace r = resources;

void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues) {
    commands.on(r::cmd::kHelpIndex, [services, &cues] {
        cues.play(r::cue::kHelpIndex);
        services.help.showIndex(platform::kHelpFile);
    });
}

}  // namespace dialogs
