// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/ConferenceTable.h"
#include "packet/HeaderLists.h"
#include "packet/PacketInfo.h"

namespace packet {

// What the packet's control file says, read from its bytes.
struct ControlData {
    std::array<std::string, 9> info;  // packet information texts, at most 20 bytes each
    int lastConferenceIndex = 0;
    ConferenceTable conferences;  // in file order, without the scan's counts
    // The packet's own text files that the lines after the conference list name (blanks
    // trimmed); empty when a line is missing or blank.
    std::string welcomeFile;
    std::string newsFile;
    std::string goodbyeFile;
};

// Lines end with CR LF or LF; a 0x1A byte (the old end-of-file mark) ends the text.
// Returns nullopt and the reason when line 11 is missing or is not a number.
std::optional<ControlData> parseControlFile(std::string_view bytes, std::string& why);

// The text after the first comma of the identity line. A line without a comma gives the
// text after its leading number; one with nothing but a number gives "QWK". A "/" or a
// control character, which a file name cannot hold safely, becomes "_".
std::string boardIdentifier(std::string_view identityLine);

// Fills the packet information, the conference table with the two hidden conference lists
// shown from it, and the board's file names.
void applyControlData(const ControlData& data, PacketInfo& info, HeaderLists& lists);

}  // namespace packet
