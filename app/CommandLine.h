// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asks for. Options that are not ours (Qt's own, and the value after
// those of them that take one) are left for Qt.
struct StartOptions {
    enum class Action { Run, Help, Version, Fail };
    Action action = Action::Run;
    // The home directory asked for; empty: the current directory.
    std::string home;
    // The home came from --home-xdg: the desktop entry's way, where nobody sees a terminal.
    bool fromDesktop = false;
    // The packet to open, as an absolute path; empty: none.
    std::string packet;
    // For Fail: what is wrong.
    std::string error;
};

// `xdgDataHome` and `userHome` are the values of XDG_DATA_HOME and HOME (null when unset).
StartOptions parseStartOptions(const std::vector<std::string>& args, const char* xdgDataHome,
                               const char* userHome);

std::string usageText();
std::string versionText();

// Makes `dir` fit to be the home directory and returns it as an absolute path; nullopt,
// with the reason in `error`, when it cannot be. A directory missing is made (with its
// parents), and a home made so gets the tutorial packet `tutorialPacket`, when there is
// one, in its packet directory. An existing one must be a directory we may write in.
std::optional<std::string> prepareHome(const std::string& dir, const std::string& tutorialPacket,
                                       std::string& error);

}  // namespace app
