// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/Folders.h"

#include "folders/FolderDialog.h"
#include "folders/FolderFiles.h"
#include "folders/Trash.h"
#include "resources/Cues.h"
#include "resources/Ids.h"

namespace folders {

// Ties the folder dialog to its menu command and its button, and the Trash button to trash(); only
// the menu command plays a cue before the dialog.
void bind(platform::CommandTable& commands, const packet::CurrentSource& run,
          const packet::CurrentMessage& current, const platform::Services& services,
          platform::CuePlayer& cues, platform::WindowHost& window, FolderHost& host) {
    // The handler keeps copies of `run` and `services` but references to `current` and `host`,
    // which must outlive the command table's use of it. The list is refreshed however the dialog
    // ended.
    const auto folderDialog = [run, &current, services, &host] {
        FolderDialog dialog(run, current, services, host);
        services.ui.execute(dialog);
        refreshSourceList(run, services.files);
    };
    commands.on(resources::cmd::kSetupDatabase, [&cues, folderDialog] {
        cues.play(resources::cue::kSetupDatabase);
        folderDialog();
    });
    commands.on(resources::ctl::kUnk, folderDialog);
    commands.on(resources::ctl::kTrash,
                [run, services, &cues, &window, &host] { trash(run, services, cues, window, host); });
}

}  // namespace folders
