// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messagebase/Base.h"
#include "packet/CurrentMessage.h"
#include "packet/CurrentScan.h"
#include "packet/HeaderLists.h"
#include "packet/PacketInfo.h"
#include "packet/Place.h"
#include "packet/ReadMarks.h"
#include "platform/Palette.h"
#include "reader/ReaderState.h"
#include "settings/Paths.h"

namespace reader {

// What the reader reads and sets, each part owned by the app: the packet, its lists and the
// place in them, the message shown, how it is shown, the colours, and the read marks.
struct ReaderRun {
    const settings::Paths& paths;
    packet::PacketInfo& info;
    packet::HeaderLists& lists;
    packet::Place& place;
    packet::CurrentMessage& current;
    ReaderState& reader;
    const platform::Palette& palette;
    const platform::ColourSettings& colours;
    packet::ReadMarks& marks;
    // The window's connection to the message base, for reading; closed when there is none.
    messagebase::Base& base;

    // The parts a scan of the current source reads and sets.
    packet::CurrentSource source() const { return {paths, info, lists, place, marks}; }
};

}  // namespace reader
