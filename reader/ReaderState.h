// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/ListModel.h"
#include "reader/BaseSource.h"

namespace reader {

// How the reader shows the current message: the view, its scrolling and its marks. Where the
// message is (its source and entry) is the packet's Place; the message itself the current one.
struct ReaderState {
    // The lines the colour view shows, without their line ends, in their character set: the
    // loaded message's, as the message area is given them. Text the area comes to hold instead
    // (a reply being written, a text file, typing) takes their place when the view is painted.
    struct ShownLines {
        std::vector<std::string> lines;
        platform::Encoding encoding = platform::Encoding::Cp437;
    };
    ShownLines shown;

    bool colourView = true;
    int lastConference = 0;
    // New has put a message of the user's own in the shown one's place; loading ends it.
    bool writingNew = false;
    // The first line of the message area that the colour view shows.
    int colourTop = 0;
    // View, Kludge Lines: the message area shows the kludge lines and QWKE's header lines.
    bool showKludges = false;
    // The words the word walk has framed in the colour view since it last stopped: a row of
    // the view (a line of the message area, or a row of the art's screen), a column and a
    // length in its cells each. Every painting of the view draws them.
    struct WordMark {
        int row = 0;
        int column = 0;
        int length = 0;
    };
    std::vector<WordMark> wordMarks;
    // How many messages of the source the twit list screens out; the header panel tells.
    platform::ListIndex twitsHidden = 0;
    // The message base, while it is the source.
    BaseListing base;
    // Read marks of base messages shown, for the base to take (it may be busy with an import).
    std::vector<messagebase::MarkChange> baseMarks;
};

}  // namespace reader
