// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Dialogs.h"

#include "dialogs/CharacterPicker.h"
#include "dialogs/ColorsDialog.h"
#include "dialogs/SystemDialog.h"
#include "dialogs/TwitsDialog.h"
#include "platform/DiscardQuestion.h"
#include "platform/HelpViewer.h"
#include "resources/Cues.h"
#include "resources/Ids.h"
#include "resources/Version.h"
#include "resources/templates/Dialogs.h"

namespace dialogs {

namespace r = resources;

namespace {

// Connects the setup, view and help menu commands to their dialogs and tells the host what has to
// be refreshed afterwards. bind registers one handler per command; each plays its cue first and
// then runs its dialog or opens the help index. How a change is recognised differs by dialog: the
// system dialog by its OK answer, the twits dialog by its saved flag, while the colours dialog is
// followed by a reload or a repaint whatever its answer.
void setupColors(platform::ColourSettings& colours, const platform::Services& services,
                 platform::WindowHost& window, DialogsHost& host) {
    ColorsDialog dialog(colours, services.ui);
    services.ui.execute(dialog);
    // The message is read again so that the view shows the new colours; what the user is
    // writing is kept if he says so, and painted in them as it is.
    if (platform::mayDiscard(window.editArea(), services.ui)) {
        // Reloading replaces what is in the edit area, which is why the question comes first. A
        // refusal leads to the plain repaint below.
        host.loadCurrentMessage();
    } else {
        window.invalidate();
    }
}

}  // namespace

void showAbout(platform::Ui& ui) {
    platform::Dialog about("ABOUT");
    // The text is put into the control before execute, so it is there when the dialog is shown.
    about.control(r::kAboutText).setText("Quor Vale v" + std::string(r::kVersion));
    ui.execute(about);
}

// The handlers outlive this call. They hold their own copy of services but refer to colours,
// paths, cues, window and host, so those must live as long as the commands can be run.
void bind(platform::CommandTable& commands, const settings::Paths& paths, platform::ColourSettings& colours,
          const platform::Services& services, platform::CuePlayer& cues, platform::WindowHost& window,
          DialogsHost& host) {
    commands.on(r::cmd::kSetupColors, [&colours, services, &cues, &window, &host] {
        cues.play(r::cue::kSetupColors);
        setupColors(colours, services, window, host);
    });
    commands.on(r::cmd::kSetupSystem, [&paths, services, &cues, &host] {
        cues.play(r::cue::kSetupSystem);
        SystemDialog dialog(services, paths.home());
        if (services.ui.execute(dialog) == platform::Dialog::kOk) host.systemSettingsChanged();
    });
    commands.on(r::cmd::kSetupTwits, [&paths, services, &cues, &host] {
        cues.play(r::cue::kSetupTwits);
        TwitsDialog dialog(services, paths.home());
        services.ui.execute(dialog);
        // The answer of execute is not enough here: the list is written at each change, so the
        // file may be new even when the dialog was left by Escape.
        if (dialog.saved()) host.twitsChanged();
    });
    commands.on(r::cmd::kCharacterPicker, [services, &cues, &window] {
        cues.play(r::cue::kCharacterPicker);
        pickCharacters(services.ui, window.editArea());
    });
    commands.on(r::cmd::kHelpIndex, [services, &cues] {
        cues.play(r::cue::kHelpIndex);
        services.help.showIndex(platform::kHelpFile);
    });
    commands.on(r::cmd::kHelpAbout, [services, &cues] {
        cues.play(r::cue::kHelpAbout);
        showAbout(services.ui);
    });
}

}  // namespace dialogs
