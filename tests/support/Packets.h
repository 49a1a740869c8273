// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/HeaderRecord.h"
#include "packet/MessageWriter.h"
#include "tests/support/TempHome.h"

namespace testing_support {

// Small message files and control files, built byte by byte for the case at hand.
struct Msg {
    std::string from = "SYSOP";
    std::string to = "ALL";
    std::string subject = "Hello";
    int conference = 0;
    std::vector<std::string> lines = {"Hello there."};
    char status = ' ';
    std::string date = "12-22-26";
    std::string time = "09:00";
    std::string number = "1";
    std::string reference;
};

inline std::string encode(const Msg& m) {
    packet::OutgoingMessage o;
    o.from = m.from;
    o.to = m.to;
    o.subject = m.subject;
    o.conference = m.conference;
    o.lines = m.lines;
    o.status = m.status;
    o.date = m.date;
    o.time = m.time;
    o.number = m.number;
    o.reference = m.reference;
    return packet::encodeMessage(o);
}

// Block 0 and the messages.
inline std::string messageFile(const std::vector<Msg>& messages,
                               const std::string& block0 = "Produced by a test") {
    std::string file = packet::titleBlock(block0);
    for (const Msg& m : messages) file += encode(m);
    return file;
}

// Overwrites the block-count field of the message whose header starts at `offset`.
inline void setBlockField(std::string& file, std::size_t offset, const std::string& field6) {
    file.replace(offset + 116, 6,
                 field6.substr(0, 6) + std::string(6 - std::min<std::size_t>(6, field6.size()), ' '));
}

struct Conf {
    std::string number;
    std::string name;
};

// A CONTROL.DAT with CR LF line ends.
inline std::string controlFile(const std::string& user = "JOHN DOE",
                               const std::vector<Conf>& confs = {{"0", "Main"}},
                               const std::string& board = "Test Board",
                               const std::string& id = "1234,MYBOARD") {
    std::string t = board + "\r\nSomewhere\r\n555-1212\r\nThe Sysop\r\n" + id +
                    "\r\n12-22-2026,09:00:00\r\n" + user + "\r\n\r\n0\r\n10\r\n" +
                    std::to_string(static_cast<int>(confs.size()) - 1) + "\r\n";
    for (const Conf& c : confs) t += c.number + "\r\n" + c.name + "\r\n";
    return t;
}

// A packet as a run leaves it unpacked in WORK: its control file and its message file.
inline void writeInbox(const TempHome& home, const std::string& control, const std::string& messages) {
    home.write("WORK/CONTROL.DAT", control);
    home.write("WORK/MESSAGES.DAT", messages);
}

}  // namespace testing_support
