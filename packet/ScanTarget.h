// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/ConferenceTable.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"

namespace packet {

// What the scan of a message file builds, and where: no window's list is among them, so that
// a scan runs the same with a window and without one.
struct ScanTarget {
    MessageIndex& index;
    // The message list's lines, with each message's whole To, From and Subject.
    MessageLines& lines;
    // The control file's conferences, which the scan counts; the entry last found carries over
    // from one scan to the next.
    ConferenceTable& conferences;
    // The conference list's entries, in its sorted order, as the scan found them.
    std::vector<std::string>& listedConferences;
};

}  // namespace packet
