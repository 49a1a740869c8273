// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messagebase/Packet.h"
#include "platform/Files.h"

namespace messagebase {

// An unpacked packet read into the base's own values, with the reader's own reading of packets:
// the one place that knows where a packet's files lie and what they say. An inbox is a directory
// with CONTROL.DAT and MESSAGES.DAT (and HEADERS.DAT when the board sends one); a reply packet's
// holds the outbox file, BOARD.MSG, whose block 0 is the board identifier.
class PacketDirectory : public MessageFeed {
  public:
    PacketDirectory();
    ~PacketDirectory() override;

    // `packetName` is the packet file's name for the base (empty: made from the board, as
    // "MYBOARD.QWK" or "MYBOARD.REP"). False, with `why`, when the directory holds no packet or
    // its files cannot be read.
    bool open(platform::Files& files, const std::string& dir, const std::string& packetName,
              std::string& why);
    const PacketHead& head() const { return m_head; }

    bool next(Message& message) override;
    double done() const override;
    std::string error() const override { return m_error; }

    // The whole packet at once, for a small one.
    static bool read(platform::Files& files, const std::string& dir, const std::string& packetName,
                     Packet& packet, std::string& why);

  private:
    struct Reading;
    PacketHead m_head;
    std::unique_ptr<Reading> m_reading;
    std::string m_error;
};

}  // namespace messagebase
