#pragma once

#include <string>
#include <vector>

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
inline void unpackWithStandIn(AppHarness& h) {
    h.launcher.program = [](const std::vector<std::string>& argv) {
        std::string error;
        if (argv.size() == 3 && argv[0] == "pkunzip") tools::extractAll(argv[1], argv[2], error);
    };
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

inline std::string sampleControl() { return controlFile("JOHN DOE", {{"0", "Main"}, {"1", "Chat"}}); }

}  // namespace testing_support
