// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/Settings.h"
#include "resources/Version.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// Starts from fresh options, so a home or packet read before the error is not passed on with it.
StartOptions failure(std::string error) {
    StartOptions o;
    o.action = StartOptions::Action::Fail;
    o.error = std::move(error);
    return o;
}

// Qt's options that take the next argument as their value.
bool qtOptionWithValue(std::string_view a) {
    // Drops one dash of two, so "--style" and "-style" both match the table. "-style=x" does not
    // match, and rightly so: its value is not a separate argument.
    if (a.rfind("--", 0) == 0) a.remove_prefix(1);
    static constexpr std::string_view kWithValue[] = {
        "-platform",        "-platformpluginpath",
        "-platformtheme",   "-plugin",
        "-qwindowgeometry", "-geometry",
        "-qwindowicon",     "-icon",
        "-qwindowtitle",    "-title",
        "-display",         "-name",
        "-style",           "-stylesheet",
        "-session",
    };
    for (std::string_view o : kWithValue) {
        if (a == o) return true;
    }
    return false;
}

// The user's data directory, as the XDG base directory rules name it; empty when unknown.
std::string xdgDataHome(const char* xdgDataHome, const char* userHome) {
    // A relative or empty XDG_DATA_HOME is passed over as if unset. With HOME as /srv/u the result
    // is then /srv/u/.local/share.
    if (xdgDataHome && xdgDataHome[0] == '/') return xdgDataHome;
    if (userHome && userHome[0] == '/') return std::string(userHome) + "/.local/share";
    return {};
}

}  // namespace

// Reads the arguments from left to right. Help and version return at once, so nothing after them
// is looked at, and the counts of homes and packets are checked only when the loop ends. An option
// that matches no branch is passed over without an error.
StartOptions parseStartOptions(const std::vector<std::string>& args, const char* xdgDataHomeValue,
                               const char* userHome) {
    StartOptions o;
    int homes = 0;
    std::vector<std::string> packets;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-", an empty argument and everything after "--" count as packets. The empty one
        // is kept so that it can be reported below.
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            packets.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (qtOptionWithValue(a)) {
            // Skips the value too, else it would be taken for a packet: "-style fusion x.qwk"
            // names one packet, x.qwk.
            ++i;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.action = StartOptions::Action::Help;
            return o;
        }
        if (a == "--version") {
            o.action = StartOptions::Action::Version;
            return o;
        }
        if (a == "--home" || a.rfind("--home=", 0) == 0) {
            std::string dir;
            if (a == "--home") {
                if (i + 1 == args.size()) return failure("--home needs a directory");
                // The next argument is taken as it stands, even when it begins with a dash.
                dir = args[++i];
            } else {
                // 7 is the length of "--home=", so "--home=/a" gives "/a" and "--home=" gives the
                // empty name refused below.
                dir = a.substr(7);
            }
            if (dir.empty()) return failure("--home needs a directory");
            o.home = dir;
            o.fromDesktop = false;
            // Counted rather than overwritten, so that a second home is refused instead of quietly
            // winning.
            ++homes;
        } else if (a == "--home-xdg") {
            const std::string data = xdgDataHome(xdgDataHomeValue, userHome);
            if (data.empty()) return failure("--home-xdg: neither XDG_DATA_HOME nor HOME names a directory");
            o.home = data + "/quorvale";
            o.fromDesktop = true;
            ++homes;
        }
    }
    if (homes > 1) return failure("give one home directory, with --home or --home-xdg");
    if (packets.size() > 1) return failure("give one packet to open");
    if (!packets.empty()) {
        if (packets.front().empty()) return failure("the packet to open has no name");
        std::error_code ec;
        // Worked out from the current directory and the text alone: in /a, "sub/../x.qwk" becomes
        // "/a/x.qwk". The file need not exist, and links are not resolved.
        o.packet = fs::absolute(packets.front(), ec).lexically_normal().string();
        if (ec) return failure(packets.front() + ": " + ec.message());
    }
    return o;
}

std::string usageText() {
    return "Usage: quorvale [--home DIR | --home-xdg] [PACKET]\n"
           "Reads and answers bulletin-board mail offline, from QWK packets.\n"
           "\n"
           "  PACKET       open this QWK packet: it is copied into the packet directory and\n"
           "               opened; a Quorvale that runs already is asked to open it\n"
           "  --home DIR   work in DIR (made when missing) instead of the current directory\n"
           "  --home-xdg   work in the quorvale folder of the user's data directory\n"
           "               ($XDG_DATA_HOME/quorvale, else ~/.local/share/quorvale)\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Qt's own options, such as -platform NAME, are accepted too.\n";
}

std::string versionText() {
    return "Quorvale " + std::string(resources::kVersion) + "\n";
}

std::optional<std::string> prepareHome(const std::string& dir, const std::string& tutorialPacket,
                                       std::string& error) {
    std::error_code ec;
    fs::path path = fs::absolute(dir, ec).lexically_normal();
    if (ec) {
        error = dir + ": " + ec.message();
        return std::nullopt;
    }
    // The normal form keeps a trailing slash, so "/a/b/" is cut to "/a/b" here; a lone "/" stays.
    std::string home = path.string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    bool made = false;
    struct stat st {};
    // stat follows links, so a link to a directory will do as a home.
    if (::stat(home.c_str(), &st) != 0) {
        // Only a path that does not exist leads to making one; any other error, such as a parent
        // that may not be searched, is reported.
        if (errno != ENOENT) {
            error = home + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (!fs::create_directories(home, ec)) {
            error = "cannot make the directory " + home + ": " + ec.message();
            return std::nullopt;
        }
        // It will hold the user's mail.
        fs::permissions(home, fs::perms::owner_all, ec);
        // Remembered for the tutorial below: a home that was there already does not get one, even
        // if it is empty.
        made = true;
    } else if (!S_ISDIR(st.st_mode)) {
        error = home + " is not a directory";
        return std::nullopt;
    }
    // Making files in a directory takes both write and search permission. A home just made is
    // tested as well.
    if (::access(home.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write in " + home + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // From here on nothing makes the call fail: the errors left in `ec` are not looked at, and the
    // home is returned without the tutorial.
    if (made && !tutorialPacket.empty() && fs::is_regular_file(tutorialPacket, ec)) {
        // The packet directory comes from the default paths for this home, so that its name is not
        // written down a second time here.
        settings::Paths paths;
        paths.setHome(home);
        setDefaultPaths(paths);
        const fs::path packets = paths.text(settings::Paths::kPackets);
        // Without the tutorial the user is asked for a packet, as in any empty home.
        if (fs::create_directory(packets, ec)) {
            fs::copy_file(tutorialPacket, packets / fs::path(tutorialPacket).filename(), ec);
        }
    }
    return home;
}

}  // namespace app
