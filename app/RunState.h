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
#include "reader/ReaderRun.h"
#include "reader/ReaderState.h"
#include "reply/ReplyRun.h"
#include "search/QueryTexts.h"
#include "search/Search.h"
#include "spelling/SpellingOptions.h"
#include "taglines/TaglineState.h"

namespace app {

// What a run keeps from command to command, each subsystem's own state side by side. The main
// window owns it for the whole run and hands each subsystem the parts it works on, never the
// whole.
struct RunState {
    explicit RunState(const packet::ListModels& models);
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    settings::Paths paths;
    packet::PacketInfo info;
    packet::HeaderLists lists;
    // Which source the lists index and where the user is in it.
    packet::Place place;
    // The message shown.
    packet::CurrentMessage current;
    // The message being written.
    reply::Draft draft;
    // How the reader shows it.
    reader::ReaderState reader;
    platform::Palette palette;
    platform::ColourSettings colours;
    taglines::TaglineState taglines;
    spelling::SpellingOptions spelling;
    search::QueryTexts query;
    packet::ReadMarks marks;
    // The window's own connection to the message base; imports have theirs, on their thread.
    messagebase::Base base;
    packet::UnreadLines unreadLines{lists.index, place, marks};

    // The parts each subsystem works on.
    packet::CurrentSource source() { return {paths, info, lists, place, marks}; }
    reader::ReaderRun forReader() {
        return {paths, info, lists, place, current, reader, palette, colours, marks, base};
    }
    reply::ReplyRun forReply() {
        return {paths, info, lists, place, current, draft, spelling, reader.showKludges};
    }
    search::SearchRun forSearch() { return {paths, info, lists, place, current, query, base}; }
};

}  // namespace app
