// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "platform/Encoding.h"

namespace search {

// The last search query: the three header texts, at most 24 characters each, the body text,
// and how they are used.
struct QueryTexts {
    static constexpr std::size_t kMax = 24;
    static constexpr std::size_t kBodyMax = 255;
    std::string to;
    std::string from;
    std::string subject;
    std::string body;
    // The character set of each header text: CP437 as typed, UTF-8 where it came from a UTF-8
    // message or list entry. The body text is CP437.
    platform::Encoding toEncoding = platform::Encoding::Cp437;
    platform::Encoding fromEncoding = platform::Encoding::Cp437;
    platform::Encoding subjectEncoding = platform::Encoding::Cp437;
    // Search ALL: every filled text takes part; otherwise those whose box is ticked.
    bool all = true;
    bool fromTicked = false;
    bool toTicked = false;
    bool subjectTicked = false;
    bool bodyTicked = false;
    // And: a message must match every text that takes part; Or: any of them.
    bool matchEvery = false;
    // The inbox, the outbox and every folder, not the current source alone.
    bool everySource = false;
    // A query was made in this run: the query dialog opens with it.
    bool made = false;
};

}  // namespace search
