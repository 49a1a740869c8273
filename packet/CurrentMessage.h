// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "packet/MessageIndex.h"
#include "platform/Encoding.h"

namespace packet {

// The message being shown: its header record as read, the fourteen field copies, and its body.
struct CurrentMessage {
    static constexpr int kHeaderSize = 128;
    static constexpr int kSlotCount = 14;

    enum Slot {
        kStatus = 0,
        kNumber,
        kDate,
        kTime,
        kTo,
        kFrom,
        kSubject,
        kPassword,
        kReference,
        kBlocks,
        kActive,
        kConference,
        kLogical,
        kNetTag
    };

    std::array<unsigned char, kHeaderSize> header{};
    std::array<std::string, kSlotCount> fields;
    int blockCount = 0;
    int conference = 0;
    std::string conferenceDescription;
    // Grows each time a message is read into it (a load, or a scan's last message); 0 while
    // nothing has been read since start-up. Tells one reading of a message from the next.
    std::uint64_t serial = 0;
    // The body blocks, every one of them that lies in the file.
    std::string body;
    // Whether it had been read before this showing; inbox messages only have read marks.
    enum class Seen { Unmarked, New, Read } seen = Seen::Unmarked;
    // The character set of its text, as the scan found it; a reply is written in it.
    platform::Encoding encoding = platform::Encoding::Cp437;
    // To, From and Subject where the header's 25 bytes do not say it all (LongFields' order),
    // empty where they do; bit i of longUtf8 says that text i is UTF-8.
    std::array<std::string, 3> longText;
    std::uint8_t longUtf8 = 0;
    // New has put a message of the user's own in its place; loading a message ends it.
    bool writingNew = false;
    // The board of a message read from the message base; empty for one read from a file.
    std::string baseBoard;

    // What is shown for To, From or Subject: the long text, else the header's field as stored.
    const std::string& shown(LongFields::Field f) const {
        static constexpr Slot kSlots[] = {kTo, kFrom, kSubject};
        const std::string& l = longText[static_cast<std::size_t>(f)];
        return l.empty() ? fields[static_cast<std::size_t>(kSlots[f])] : l;
    }
    platform::Encoding shownEncoding(LongFields::Field f) const {
        const bool utf8 = !longText[static_cast<std::size_t>(f)].empty() && ((longUtf8 >> f) & 1u) != 0;
        return utf8 ? platform::Encoding::Utf8 : encoding;
    }
    void setLongFields(const LongFields& l) {
        for (std::size_t i = 0; i < 3; ++i) longText[i] = std::string(l.text[i]);
        longUtf8 = l.utf8;
    }

    void clearFields() {
        for (auto& s : fields) s.clear();
        for (auto& s : longText) s.clear();
        longUtf8 = 0;
    }
};

}  // namespace packet
