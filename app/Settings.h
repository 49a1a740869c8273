#pragma once

#include <string>

#include "packet/RunState.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Ui.h"

namespace app {

inline constexpr const char* kPathSettingsFile = "qv.pth";
inline constexpr int kPathSettingsSize = packet::Paths::kCount * packet::Paths::kEntrySize;  // 680

// The home directory followed by the default directory names, and the fixed commands.
void setDefaultPaths(packet::Paths& paths);
// Whether every default path of this home directory fits in an entry.
bool homeFitsDefaults(const std::string& home);
// Reads "qv.pth" from the home directory when it is there. A short file is a fatal error.
void loadPathSettings(platform::Files& files, packet::Paths& paths);
void savePathSettings(platform::Files& files, const packet::Paths& paths);
// Creates the packet, reply-packet and work directories, in that order, where they are missing.
void makeWorkingDirectories(platform::Files& files, const packet::Paths& paths);

// Setup, Paths and Setup, Sounds.
void bindSettings(platform::CommandTable& commands, packet::RunState& run, const platform::Services& services,
                  platform::CuePlayer& cues);

// Setup, Paths: the ten settings in one dialog; OK keeps and saves them all.
class SetupPathsDialog final : public platform::Dialog {
  public:
    SetupPathsDialog(platform::Ui& ui, const packet::Paths& paths);
    platform::TransferBuffer& buffer() { return m_buffer; }
    // Copies the edited fields into the paths.
    void apply(packet::Paths& paths) const;

  private:
    platform::Ui& m_ui;
    packet::Paths m_defaults;
    platform::TransferBuffer m_buffer;
};

// Setup, Sounds: shown as it is; nothing in it is kept.
class SetupSoundsDialog final : public platform::Dialog {
  public:
    SetupSoundsDialog();
};

}  // namespace app
