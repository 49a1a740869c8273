// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/ConferenceTable.h"
#include "packet/PacketInfo.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "settings/Paths.h"

namespace conferences {

// "GROUPS", caption "Setup Conferences": the packet's conferences in an Unselected and a
// Selected list, and a list of named groups. The groups come from the group files of the home
// directory; OK writes the file of the group selected with the Selected list, and makes the
// files follow what Delete and Special did to the other groups. Cancel writes nothing. Nothing
// else in the program reads the groups.
class GroupsDialog final : public platform::Dialog {
  public:
    GroupsDialog(const settings::Paths& paths, const packet::PacketInfo& info,
                 const packet::ConferenceTable& conferences, const platform::Services& services);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    // A group read from its file, followed through Delete and Special until OK.
    struct Loaded {
        std::string name;      // as the list shows it now
        std::string original;  // as its file gave it
        std::string path;      // its file
        bool deleted = false;
    };

    void loadGroups();
    void newGroup();
    void renameGroup();
    void deleteGroup();
    void move(int fromId, int toId);
    void range();
    int box(const std::string& text, const std::string& caption = "",
            platform::Buttons buttons = platform::Buttons::Ok);
    // The loaded group listed under this name, not deleted, or nullptr.
    Loaded* loadedNamed(const std::string& name);
    // Writes what OK keeps; false (and said why) when something cannot be written.
    bool save();

    const settings::Paths& m_paths;
    const packet::PacketInfo& m_info;
    const packet::ConferenceTable& m_conferences;
    platform::Services m_services;
    std::vector<Loaded> m_loaded;
};

}  // namespace conferences
