// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "packet/CurrentMessage.h"
#include "packet/HeaderLists.h"
#include "packet/Place.h"
#include "packet/SourceList.h"

// The message base as a source of the reader. Its messages have no place in a message file: the
// index lists them as records of their own (one block each, in list order) and the listing keeps
// beside each its id in the base, from which a message is loaded.
namespace reader {

// What the header lists show of the base.
struct BaseListing {
    // The conference list's entries, each a conference of the base.
    std::vector<std::int64_t> conferences;
    // The listed conference, and its messages in the message list's order.
    std::int64_t conference = 0;
    std::vector<messagebase::MessageId> messages;
};

// Lists every board's conferences ("BOARD: conference") in the conference list and the messages of
// `conference` (0: the first that holds any) in the message list, with the index and the place
// to match: the all view at its first message, the personal view of the messages to the names.
void listBase(messagebase::Base& base, std::int64_t conference, const std::vector<std::string>& names,
              packet::HeaderLists& lists, packet::Place& place, BaseListing& listing);
// Lists the conference of a message of the base and goes to it; false when the base has it not.
bool listBaseAt(messagebase::Base& base, messagebase::MessageId id, const std::vector<std::string>& names,
                packet::HeaderLists& lists, packet::Place& place, BaseListing& listing);

// A message of the base as the reader holds a message read from a file: a header record with
// its fields, and a UTF-8 body of its kludge lines and text, ended by LF. The texts go whole
// into the long texts.
void takeStored(const messagebase::Stored& stored, packet::CurrentMessage& current);

}  // namespace reader
