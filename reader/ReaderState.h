// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Geometry.h"
#include "platform/ListModel.h"
#include "reader/BaseSource.h"

namespace reader {

// How the reader shows the current message: the view, its scrolling and its marks. Where the
// message is (its source and entry) is the packet's Place; the message itself the current one.
struct ReaderState {
    // The lines the colour view shows, without their line ends, in their character set: the
    // loaded message's, as the message area is given them. Text the area comes to hold instead
    // (a reply being written, a text file, typing) takes their place when the view is painted.
    //
    // The colour view lays them out in rows as wide as it is (view::rowsOf), and keeps the rows
    // here as far as it has needed them: new lines come as a new ShownLines, never by changing
    // these in place.
    struct Row {
        int line = 0;
        // The bytes [start, end) of the line; the blanks at which it wraps end the row.
        std::size_t start = 0;
        std::size_t end = 0;
    };
    struct ShownLines {
        std::vector<std::string> lines;
        platform::Encoding encoding = platform::Encoding::Cp437;
        // The rows of lines [0, laidLines) for `rowColumns` columns.
        mutable std::vector<Row> rows;
        mutable int rowColumns = 0;
        mutable std::size_t laidLines = 0;
    };
    ShownLines shown;
    // Where the header panel and the colour view stand in the window's client area: as the
    // window is made, and wider and higher when it has grown.
    platform::Rect panel{0, 0, 572, 66};
    platform::Rect colourArea{0, 67, 573, 412};

    // A message being written: the header panel shows its To, From and Subject (UTF-8) and
    // its conference in place of the shown message's. Loading a message ends it.
    struct Writing {
        std::string to, from, subject;
        std::string conference;
    };
    std::optional<Writing> writing;

    bool colourView = true;
    int lastConference = 0;
    // New has put a message of the user's own in the shown one's place; loading ends it.
    bool writingNew = false;
    // The first row of the colour view shown: of the rows its lines are laid out in, or of the
    // art's screen.
    int colourTop = 0;
    // View, Kludge Lines: the message area shows the kludge lines and QWKE's header lines.
    bool showKludges = false;
    // The words the word walk has framed in the colour view since it last stopped: a row of
    // the view (of the rows the lines are laid out in, or of the art's screen), a column and a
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
