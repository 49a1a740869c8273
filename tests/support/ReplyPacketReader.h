// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A board's view of a reply packet, read from the format alone: the outbox file of 128-byte
// blocks (an identity block, then each reply's header block and body blocks), its lines ended
// by 0xE3 or, in a UTF-8 reply, by LF; QWKE's "To:", "From:" and "Subject:" lines at a body's
// start, kludge lines ("@WORD: ") after them or first in the body; and HEADERS.DAT's sections,
// one per reply, named by its header offset in hexadecimal.
struct ReadReply {
    std::int64_t offset = 0;
    // The header block's fields as stored, blanks kept.
    unsigned char status = 0;
    std::string number, date, time, to, from, subject, password, reference, blockField;
    int blocks = 0;
    unsigned char active = 0;
    int conference = 0;
    std::array<unsigned char, 2> logical{};
    unsigned char netTag = 0;
    // HEADERS.DAT's "Utf8: true", or a body that holds no 0xE3 ending and reads as UTF-8.
    bool utf8 = false;
    // Each body line's end as found.
    bool linesEndWithLf = false;
    // The body's lines without the QWKE block and the kludge lines, and the whole texts in
    // UTF-8: HEADERS.DAT's where its section gives them (the sender as "Sender", else "From"),
    // else QWKE's, else the header field without its blanks.
    std::vector<std::string> lines;
    std::string wholeTo, wholeFrom, wholeSubject;
    // QWKE's texts, the "@REPLY:" kludge's, and HEADERS.DAT's, as found (empty when absent).
    std::string qwkeTo, qwkeSubject, kludgeReply, sectionTo, sectionSender, sectionFrom, sectionSubject,
        sectionInReplyTo;
    bool hasSection = false;
    // What a board would reject: a text after the last line end other than blanks, a body
    // line ending inside a UTF-8 character, a block count that is no number.
    std::vector<std::string> faults;
};

struct ReadPacket {
    std::string boardId;
    std::vector<ReadReply> replies;
    std::vector<std::string> faults;
};

ReadPacket readReplyPacket(std::string_view outbox, std::string_view headersDat = {});
// The same from a packed reply packet: its entries found by name, ignoring case.
ReadPacket readReplyArchive(const std::string& path, const std::string& outboxName);

// A CP437 text in UTF-8, for comparing what was stored with what was typed.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace testing_support
