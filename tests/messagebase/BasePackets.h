// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "messagebase/PacketDirectory.h"
#include "platform/DiskFiles.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

namespace testing_support {

// A HEADERS.DAT section of the message at `index` of `msgs`, as a board writes it: its offset in
// hexadecimal, then its "key: value" lines.
struct Section {
    // Position in `msgs`, counted from 0, not the message's own number; a position past the end
    // makes offsets.at() throw.
    std::size_t index = 0;
    std::vector<std::string> lines;
};

// Walks all the messages to add up their encoded sizes, so `msgs` has to be the same list, in the
// same order, as the one written to MESSAGES.DAT.
inline std::string headersFor(const std::vector<Msg>& msgs, const std::vector<Section>& sections) {
    std::vector<std::size_t> offsets;
    // The title block takes the first 128 bytes. A first message that encodes to 256 bytes
    // therefore gets the section [80], and the next one [180].
    std::size_t at = 128;
    for (const Msg& m : msgs) {
        offsets.push_back(at);
        at += encode(m).size();
    }
    std::string out;
    for (const Section& s : sections) {
        char name[32];
        std::snprintf(name, sizeof name, "[%zx]\r\n", offsets.at(s.index));
        out += name;
        for (const std::string& l : s.lines) out += l + "\r\n";
        out += "\r\n";
    }
    return out;
}

// An unpacked packet in `dir` below the home: CONTROL.DAT, MESSAGES.DAT, and HEADERS.DAT when given.
inline void writePacketDir(const TempHome& home, const std::string& dir, const std::string& control,
                           const std::vector<Msg>& msgs, const std::string& headers = {}) {
    home.write(dir + "/CONTROL.DAT", control);
    home.write(dir + "/MESSAGES.DAT", messageFile(msgs));
    // Empty headers mean no file at all, not an empty one.
    if (!headers.empty()) home.write(dir + "/HEADERS.DAT", headers);
}

// A directory that does not open gives a result with only the reason in `error`, and the base is
// not touched.
inline messagebase::ImportResult importDir(messagebase::Base& base, const std::string& dir,
                                           const messagebase::ImportOptions& options = {}) {
    platform::DiskFiles files;
    messagebase::PacketDirectory packet;
    std::string why;
    if (!packet.open(files, dir, {}, why)) {
        messagebase::ImportResult r;
        r.error = why;
        return r;
    }
    return base.import(packet.head(), packet, options);
}

// Date, time, status and reference keep the defaults of Msg; a test that depends on them sets them
// afterwards.
inline Msg msg(const std::string& number, const std::string& from, const std::string& to,
               const std::string& subject, std::vector<std::string> lines, int conference = 0) {
    Msg m;
    m.number = number;
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.lines = std::move(lines);
    m.conference = conference;
    return m;
}

}  // namespace testing_support
