// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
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

// A message whose body is these bytes, as they stand, its blocks filled with blanks.
inline std::string encodeWithBody(const Msg& m, const std::string& body) {
    std::string bytes = encode(m).substr(0, 128);
    std::string padded = body;
    padded.resize((body.size() / 128 + 1) * 128, ' ');
    bytes += padded;
    const std::string count = std::to_string(padded.size() / 128 + 1);
    bytes.replace(116, 6, count + std::string(6 - count.size(), ' '));
    return bytes;
}

// A packet in the shape today's boards give: a HEADERS.DAT whose "Sender" is longer than the
// header's From; QWKE lines followed straight by kludges, in 0xE3 lines; a UTF-8 body in LF
// lines; a header in Latin-1 with no section; and a message that both HEADERS.DAT and QWKE
// lines describe; a CP437 message with a UTF-8 Sender, and a UTF-8 one with a CP437 To in its
// header. `shown` is what each message shows as its From, To and Subject (in UTF-8
// where they are more than ASCII but for the QWKE lines' CP437), and its first line.
struct TodaysPacket {
    std::string messages;  // MESSAGES.DAT
    std::string headersDat;
    struct Shown {
        std::string from, to, subject;
        std::string firstLine;
    };
    std::vector<Shown> shown;
};
inline TodaysPacket todaysPacket() {
    TodaysPacket p;
    p.messages = packet::titleBlock("Produced by a test");
    std::int64_t offset = 128;
    const auto add = [&](const Msg& m, const std::string& body, const std::string& section) {
        const std::string bytes = encodeWithBody(m, body);
        if (!section.empty()) {
            char name[24];
            std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(offset));
            p.headersDat += name + section + "\r\n";
        }
        p.messages += bytes;
        offset += static_cast<std::int64_t>(bytes.size());
    };
    // The first blank of the sender's name is past the header's 25 bytes: the cut name's initials
    // are one letter.
    const std::string sender = "Maximilianus-Bartholomaeus Schmidt";
    const std::string gruesse =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus M\xC3\xBCnchen und dem ganzen Umland";
    Msg a;
    a.from = sender.substr(0, 25);
    a.to = "ALL";
    a.subject = gruesse.substr(0, 25);
    add(a,
        "Gr\xC3\xBC\xC3\x9F"
        "e an alle!\nZweite Zeile.\n",
        "Utf8: true\r\nSender: " + sender + "\r\nSenderNetAddr: 1:2/3\r\nTo: ALL\r\nSubject: " + gruesse +
            "\r\nMessage-ID: <1@board>\r\n");
    p.shown.push_back({sender, "ALL", gruesse,
                       "Gr\xC3\xBC\xC3\x9F"
                       "e an alle!"});

    const std::string to = "Somebody With A Very Long Name Indeed";
    const std::string from = "Another Sender With A Long Name";
    const std::string subject = "A subject that is much longer than the header";
    Msg b;
    b.from = from.substr(0, 25);
    b.to = to.substr(0, 25);
    b.subject = subject.substr(0, 25);
    add(b,
        "To: " + to +
            "\xE3"
            "From: " +
            from +
            "\xE3"
            "Subject: " +
            subject + "\xE3@MSGID: 1:2/3 abcd\xE3@TZ: 0100\xE3\xE3Hello there.\xE3Second line.\xE3",
        "Message-ID: <2@board>\r\n");
    p.shown.push_back({from, to, subject, "Hello there."});

    Msg c;
    c.from = "Jos\xE9 M\xFCller";
    c.to = "ALL";
    c.subject = "Caf\xE9 f\xFCr alle";
    add(c, "Plain text.\xE3", "");
    p.shown.push_back({"Jos\xC3\xA9 M\xC3\xBCller", "ALL", "Caf\xC3\xA9 f\xC3\xBCr alle", "Plain text."});

    const std::string both = "Wilhelmina Konstantinopolous-Smythe";
    Msg d;
    d.from = both.substr(0, 25);
    d.to = "ALL";
    d.subject = "Both say it";
    add(d, "From: " + both.substr(0, 30) + "\xE3@MSGID: 1:2/3 ef01\xE3Text of four.\xE3",
        "Sender: " + both + "\r\n");
    p.shown.push_back({both, "ALL", "Both say it", "Text of four."});

    const std::string jurgen =
        "J\xC3\xBCrgen M\xC3\xBCller-L\xC3\xBC"
        "denscheidt";
    Msg e;
    e.from = "J?rgen M?ller-L?denscheid";
    e.to = "ALL";
    e.subject =
        "Gr\x81\xE1"
        "e";  // in CP437
    add(e, "Plain.\xE3", "Utf8: false\r\nSender: " + jurgen + "\r\n");
    p.shown.push_back({jurgen, "ALL",
                       "Gr\xC3\xBC\xC3\x9F"
                       "e",
                       "Plain."});

    Msg f;
    f.from = "SYSOP";
    f.to = "M\x81ller";  // in CP437, though the message is UTF-8
    f.subject = "Hi";
    add(f,
        "Gr\xC3\xBC\xC3\x9F"
        "e!\n",
        "Utf8: true\r\n");
    p.shown.push_back({"SYSOP", "M\xC3\xBCller", "Hi",
                       "Gr\xC3\xBC\xC3\x9F"
                       "e!"});
    return p;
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
