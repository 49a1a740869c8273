// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace spelling {

// The two options of the spelling dialog, kept for the run.
struct SpellingOptions {
    // Shown and kept; nothing reads it.
    bool checkWhileTyping = false;
    // Send walks the words of the reply first.
    bool checkWhenSending = false;
};

}  // namespace spelling
