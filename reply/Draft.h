// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"

namespace reply {

// The message being written. Reply, New and Send build and change it, the header panel shows
// its addressing while it is written, and the outbox stores it. Its texts are UTF-8 whatever
// the packet's character set; the stored form's character set is chosen from them.
struct Draft {
    std::string to;
    std::string from;
    std::string subject;
    int conference = 0;
    std::string conferenceDescription;
    bool isPrivate = false;
    // The number of the message it answers; empty for none.
    std::string reference;
    // And that message's Message-ID, which the board threads by; empty for none.
    std::string inReplyTo;
    // As the user wrote them: a line break typed (or made by the quote) ends a line, the
    // message area's soft wrap never does.
    std::vector<std::string> lines;
    // How it is stored; storedEncoding() decides.
    platform::Encoding encoding = platform::Encoding::Cp437;

    // Begun by Reply or New over the message read in as this serial, or taken from a queued
    // reply when Send stores an edited one: in force until another message is read in.
    bool writing = false;
    std::uint64_t over = 0;
    // The header offset in the outbox of the queued reply it replaces; none for a new one.
    std::optional<std::int64_t> replaces;
    // Its text is a message's as the area shows it (Send with neither Reply nor New): the QWKE
    // block and the kludge lines there, shown or not, are that message's data, not typed text.
    bool overShownMessage = false;

    bool inForce(std::uint64_t serial) const { return writing && over == serial; }
};

// A text in UTF-8: CP437 bytes become their characters; UTF-8 stays as it is.
std::string utf8Of(std::string_view bytes, platform::Encoding encoding);

// CP437 when every character of the lines, the three texts and the Message-ID answered has a
// CP437 form, else UTF-8.
platform::Encoding storedEncoding(const Draft& draft);

// The header field's form of a text: CP437, a letter CP437 lacks as its base letter.
std::string headerForm(std::string_view utf8);

// The quote mark a line begins with ("JS> ", "S > ", ">> ", "JS> AB> " of a quote of a quote),
// or empty: groups of a blank at most, at most three letters or digits (one of them and a blank),
// and ">", each followed by a blank, another ">" or the line's end.
std::string_view quoteMark(std::string_view line);

// The lines as stored: one longer than 79 columns broken after the last blank before column
// 80 (a word longer than that where it must), every piece of a quoted line beginning with its
// quote mark. Lines of 79 columns or fewer stay as they are.
inline constexpr std::size_t kStoredColumns = 79;
std::vector<std::string> storedLines(const std::vector<std::string>& lines, platform::Encoding encoding);

// A Draft as the outbox stores it: its texts in the stored character set, the header's 25-byte
// fields in CP437, QWKE's lines first in the body for texts the header does not hold as typed,
// then the Message-ID answered as the kludge line "@REPLY: " (the reply packet's HEADERS.DAT
// is made from it), then the body's lines wrapped for storing; the footer's tagline line
// (`footer` lines at the end) stays whole.
struct StoredReply {
    platform::Encoding encoding = platform::Encoding::Cp437;
    std::string to, from, subject;  // the header's fields, CP437, at most 25 bytes each
    std::vector<std::string> lines;
};
StoredReply storedReply(const Draft& draft, std::size_t footer);
inline constexpr std::string_view kReplyKludge = "REPLY";

}  // namespace reply
