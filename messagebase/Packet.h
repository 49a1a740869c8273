// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Encoding.h"

// What the message base is given to import: a packet as plain values, however it was read.
namespace messagebase {

// An inbox from the board, or the user's own replies (a reply packet).
enum class Kind : std::uint8_t { Inbox = 0, Sent = 1 };

// A text as the packet holds it, and its character set.
struct Text {
    std::string bytes;
    platform::Encoding encoding = platform::Encoding::Cp437;
};

struct Message {
    int conference = 0;
    std::uint32_t number = 0;  // 0 for a reply, whose header holds no number of its own
    std::uint32_t reference = 0;
    // Empty when the packet gives none: the body's "@MSGID:" and "@REPLY:" kludges count then.
    std::string messageId;
    std::string inReplyTo;
    std::string date;  // as the header writes it, "MM-DD-YY"
    std::string time;  // "HH:MM"
    // Whole, as long as the packet gives them.
    Text to;
    Text from;
    Text subject;
    // The body's bytes as the packet holds them, its lines ended by 0xE3 or LF.
    Text body;
    char status = ' ';
};

struct Conference {
    int number = 0;
    Text name;
};

// Everything of a packet but its messages.
struct PacketHead {
    std::string board;  // the board identifier
    std::string file;   // the packet file's name, "MYBOARD.QWK"
    Kind kind = Kind::Inbox;
    std::string created;  // the control file's creation line (read marks name a packet by it)
    std::vector<Conference> conferences;
};

struct Packet {
    PacketHead head;
    std::vector<Message> messages;
};

// A packet's messages one by one, for a packet too large to hold whole.
class MessageFeed {
  public:
    virtual ~MessageFeed() = default;
    // The next message; false at the end, or on an error (error() says it).
    virtual bool next(Message& message) = 0;
    // How much of the packet has been given, 0 to 1.
    virtual double done() const { return 0; }
    virtual std::string error() const { return {}; }
};

}  // namespace messagebase
