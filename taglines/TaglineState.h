// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <set>
#include <string>

namespace taglines {

// How the current tagline changes before a reply is sent.
enum class TaglineMode { DontChange, InSequence, AtRandom, GuessBestMatch };

struct TaglineOptions {
    TaglineMode mode = TaglineMode::AtRandom;
    bool autoGrab = true;
    bool askWhenGrabbing = true;
    bool conferenceSpecific = false;
};

// The tagline options and the current tagline; every start begins with the defaults.
struct TaglineState {
    TaglineOptions options;
    std::string current;
    // The messages whose tagline Auto-Grab has looked at in this run (file and offset).
    std::set<std::string> grabbed;
};

}  // namespace taglines
