// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace taglines {

// The message a reply answers, as the taglines see it.
struct ShownMessage {
    int conference = 0;
    std::string subject;
    // Empty while the user writes a new message of their own.
    std::string body;
};

// What the taglines ask of the window they work for.
class TaglineHost {
  public:
    virtual ~TaglineHost() = default;
    virtual int shownConference() = 0;
    virtual ShownMessage shownMessage() = 0;
};

}  // namespace taglines
