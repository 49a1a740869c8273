// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/DiskFiles.h"
#include "platform/EditArea.h"
#include "tests/support/AppHarness.h"
#include "tests/support/Packets.h"
#include "tools/Archive.h"

namespace testing_support {

// A packet as a board would send it: CONTROL.DAT and MESSAGES.DAT zipped.
inline void writePacket(const std::string& path, const std::string& control, const std::string& messages,
                        const std::string& controlName = "CONTROL.DAT") {
    std::string error;
    if (!tools::writeZip(path, {{controlName, control}, {"MESSAGES.DAT", messages}}, error)) {
        throw std::runtime_error(error);
    }
}

// The launcher of a harness runs our own unpacker in-process, as pkunzip would.
// A failure ends it as pkunzip ends: status 1 and the reason on its error output.
inline void unpackWithStandIn(AppHarness& h) {
    h.launcher.program = [&h](const std::vector<std::string>& argv) {
        std::string error;
        h.launcher.ending = {};
        if (argv.size() == 3 && argv[0] == "pkunzip" && !tools::extractAll(argv[1], argv[2], error))
            h.launcher.ending = {platform::Launcher::Ended::How::Exited, 1, "pkunzip: " + error + "\n"};
    };
}

// Where the packet is unpacked before it is put in place of the inbox.
inline std::string unpackDirectory(const AppHarness& h) {
    return h.home / (".WORK." + std::to_string(::getpid()) + ".tmp");
}

// Three messages, two of them to JOHN DOE, in two conferences.
inline std::string sampleMessages() {
    Msg a;
    a.to = "JOHN DOE";
    a.from = "SYSOP";
    a.subject = "Welcome";
    Msg b;
    b.to = "ALL";
    b.from = "BOB BYTE";
    b.subject = "Hello all";
    b.conference = 1;
    Msg c;
    c.to = "JOHN DOE";
    c.from = "ANNE";
    c.subject = "Re: Hello all";
    c.conference = 1;
    return messageFile({a, b, c});
}

inline std::string sampleControl() {
    return controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}});
}

// A harness made ready for packets: the loader and the packet information answered with OK,
// a tagline file and a word list in place, and the wave files of these cues present so that
// they are heard.
inline void readyForPackets(AppHarness& h, std::initializer_list<const char*> waves = {}) {
    h.ui.byDefault("PARUSE", platform::test::ScriptedUi::press(1));
    h.ui.byDefault("INFO", platform::test::ScriptedUi::press(1));
    h.home.write("qv.tag", "A tagline of the tests\r\n");
    h.home.write("qv.spl", "");
    for (const char* wav : waves) h.home.write(wav, "RIFF");
}

// An unpacked inbox in WORK, opened by the start-up; the boxes so far are forgotten.
inline void openInbox(AppHarness& h, const std::vector<Msg>& msgs, const std::string& user,
                      const std::vector<Conf>& confs) {
    writeInbox(h.home, controlFile(user, confs), messageFile(msgs));
    if (!h.start()) throw std::runtime_error("the start-up failed");
    h.ui.forget();
}

// The folders of the backup dir, in name order: whatever moves there goes into one of its own.
inline std::vector<std::string> backupFolders(const AppHarness& h) {
    return platform::DiskFiles().subdirectories(h.home / "BACKUPS");
}

// Where `name` lies below the home in the one backup folder there is, "BACKUPS/<folder>/<name>";
// empty when there is not exactly one folder.
inline std::string inOnlyBackup(const AppHarness& h, const std::string& name) {
    const std::vector<std::string> folders = backupFolders(h);
    return folders.size() == 1 ? "BACKUPS/" + folders[0] + "/" + name : std::string();
}

// The lines the message area holds, each without its line break.
inline std::vector<std::string> linesOf(const platform::EditArea& area) {
    std::vector<std::string> out;
    for (int i = 0; i < area.lineCount(); ++i) out.push_back(area.line(i));
    return out;
}

}  // namespace testing_support
