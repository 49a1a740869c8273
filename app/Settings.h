// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Ui.h"
#include "settings/Paths.h"
#include "settings/SoundSettings.h"

namespace app {

inline constexpr const char* kPathSettingsFile = "qv.pth";
inline constexpr int kPathSettingsSize = settings::Paths::kCount * settings::Paths::kEntrySize;  // 680

// The home directory followed by the default directory names, and the fixed commands.
void setDefaultPaths(settings::Paths& paths);
// Reads "qv.pth" from the home directory when it is there. A short file is a fatal error.
void loadPathSettings(platform::Files& files, settings::Paths& paths);
// The same, false with the reason in `why` where loadPathSettings would end the program.
bool readPathSettings(platform::Files& files, settings::Paths& paths, std::string& why);
// Which paths are too long to be saved, with their Setup, Paths labels and where to change
// them; empty when every one fits.
std::string pathsTooLong(const settings::Paths& paths);
// Writes "qv.pth" whole; false, with the reason in `why` when given, when it cannot or when a
// path is too long to be saved (pathsTooLong).
bool savePathSettings(platform::Files& files, const settings::Paths& paths, std::string* why = nullptr);
// Creates the packet, reply-packet and work directories, in that order, where they are missing.
// False at the first that cannot be made, with its field and the reason in `why`.
bool makeWorkingDirectories(platform::Files& files, const settings::Paths& paths, std::string& why);
// Why the path of a directory entry cannot serve: empty, not a directory, or one that cannot be
// made because its parent is missing or no directory; empty when it can.
std::string directoryProblem(platform::Files& files, const std::string& path);
// The Setup, Paths label of an entry.
std::string_view pathLabel(int index);
// Removes what killed runs left in the home and the working directories, and beside the work
// directory.
void removeLeftovers(platform::Files& files, const settings::Paths& paths);

// Setup, Paths and Setup, Sounds.
void bindSettings(platform::CommandTable& commands, settings::Paths& paths,
                  const platform::Services& services, platform::CuePlayer& cues);

// Setup, Paths: the ten settings in one dialog; OK keeps and saves them all. It checks them
// first, and says which field is wrong and why, or why they could not be saved; the dialog then
// stays open and nothing has changed.
class SetupPathsDialog final : public platform::Dialog {
  public:
    SetupPathsDialog(platform::Ui& ui, platform::Files& files, const settings::Paths& paths);
    platform::TransferBuffer& buffer() { return m_buffer; }
    // Copies the edited fields into the paths.
    void apply(settings::Paths& paths) const;

  protected:
    bool canClose() override;

  private:
    platform::Ui& m_ui;
    platform::Files& m_files;
    settings::Paths m_paths;
    settings::Paths m_defaults;
    platform::TransferBuffer m_buffer;
};

// Setup, Sounds: its eight rows are shown as they are and nothing in them is kept; the check box
// "Quorvale sounds" starts as "qv.sys" in the home directory says, and OK saves it there.
class SetupSoundsDialog final : public platform::Dialog {
  public:
    SetupSoundsDialog(const platform::Services& services, std::string home);

    // What the controls say now.
    settings::SoundSettings chosen();

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    platform::Services m_services;
    std::string m_home;
};

}  // namespace app
