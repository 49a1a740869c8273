// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace reply {

// What composing asks of the window it works for.
class ComposeHost {
  public:
    virtual ~ComposeHost() = default;
    // The header panel shows the addressing as it now stands.
    virtual void redrawHeader() = 0;
    // The colour view, when it is on, shows the message area's text as it now stands.
    virtual void redrawText() = 0;
    // The Send Message dialog's Tagline button.
    virtual void openTaglineManager() = 0;
    // The word walk over the message area's lines before line `end`, before a reply is sent.
    virtual void walkWords(int end) = 0;
    // A reply went into the outbox. Where the outbox is the source shown, its lists must
    // describe it anew; a queued reply stored in its own place is shown again as stored.
    virtual void outboxChanged(bool replacedShown) = 0;
};

}  // namespace reply
