// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/MessageView.h"

#include <algorithm>

#include "packet/MessageLine.h"
#include "platform/Text.h"
#include "reader/ViewRows.h"

namespace reader::view {

using packet::CurrentMessage;
using platform::Point;

// Turns the current message and the reader's state into header text and into drawing on a canvas:
// the header panel, the coloured message text, ANSI art and the frames round words. Message text
// is split by shownLinesOf and laid out in rows by rowsOf; the row count, the scroll limit and the
// painting all work from those rows. The painters clamp the first row themselves, so a scroll
// position past the end still shows the last page. Word frames are drawn last, over what is
// already there.
std::string statusText(const std::string& s) {
    // The marks are tried in this order and the first one found decides; a blank field falls
    // through to "Public, Unread".
    if (s.find('-') != std::string::npos) return "Public, Read";
    if (s.find('+') != std::string::npos) return "Private, Unread";
    if (s.find('*') != std::string::npos) return "Private, Read";
    return "Public, Unread";
}

std::string recipientInitials(const std::string& to) {
    if (to.find("ALL") != std::string::npos) return "0Z";
    // A bare address fills the field with no blank: its one letter would be in every other line.
    if (to.size() >= 25 && to.find(' ') == std::string::npos) return {};
    return packet::initials(to);
}

bool looksQuoted(std::string_view line) {
    // Up to five letters or blanks, then ">": "JS> ", " > ", "Anne> ".
    for (std::size_t i = 0; i < line.size() && i <= 5; ++i) {
        // Index 5 is the last one looked at, so five characters may stand before the mark: "Anne >
        // " is a quote, "Joanne> " has its ">" at index 6 and is not.
        const char c = line[i];
        if (c == '>') return true;
        if (c != ' ' && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return false;
}

std::string numberText(const CurrentMessage& m, platform::ListIndex position, platform::ListIndex of) {
    // The number field goes in with its padding and no separator is added: a field of "12" and
    // five blanks, at 3 of 40, gives "12     3 of 40".
    return m.fields[CurrentMessage::kNumber] + std::to_string(position) + " of " + std::to_string(of);
}

namespace {
platform::ListIndex viewSize(const packet::Place& state) {
    return state.personalView() ? state.personalCount() : state.messageCount();
}
}  // namespace

std::vector<std::string> headerLines(const CurrentMessage& m, platform::ListIndex position,
                                     platform::ListIndex of) {
    const auto& f = m.fields;
    // The panel's values as they look: the blanks that pad a field are not seen there.
    const auto line = [](const char* label, const std::string& value) {
        // Each label is six characters long, so the values line up in a column.
        return label + platform::text::trimTrailingBlanks(value);
    };
    return {
        line("Date: ", f[CurrentMessage::kDate] + " " + f[CurrentMessage::kTime]),
        line("To:   ", m.shown(packet::LongFields::kTo)),
        line("From: ", m.shown(packet::LongFields::kFrom)),
        line("Subj: ", m.shown(packet::LongFields::kSubject)),
        line("Conf: ", m.conferenceDescription),
        line("Num:  ", numberText(m, position, of)),
    };
}

std::vector<platform::Encoding> headerEncodings(const CurrentMessage& m) {
    // Date, Conf and Num are the PC set's, as the panel draws them.
    constexpr platform::Encoding kPc = platform::Encoding::Cp437;
    // Must keep the order of the lines in headerLines, as an entry belongs to the line at the same
    // index.
    return {kPc,
            m.shownEncoding(packet::LongFields::kTo),
            m.shownEncoding(packet::LongFields::kFrom),
            m.shownEncoding(packet::LongFields::kSubject),
            kPc,
            kPc};
}

std::vector<std::string> headerLines(const packet::Place& state, const packet::CurrentMessage& message) {
    if (state.messageCount() <= 0) return {};
    return headerLines(message, state.position(), viewSize(state));
}

std::string fitColumns(std::string_view text, platform::Encoding encoding, std::size_t columns) {
    if (platform::columns(text, encoding) <= columns) return std::string(text);
    // One column is held back for the mark: a text of 30 columns in a field of 27 keeps 26 and
    // ends with "»". The cut is measured in columns and turned into bytes, as a UTF-8 character
    // can take several.
    std::string cut(text.substr(0, platform::bytesOfColumns(text, encoding, columns - 1)));
    // The mark has to be in the text's own character set: one byte in CP437, two in UTF-8.
    cut.append(encoding == platform::Encoding::Utf8 ? kCutMarkUtf8 : kCutMarkCp437);
    return cut;
}

void paintHeaderPanel(platform::Canvas& c, const packet::Place& state, const packet::CurrentMessage& message,
                      platform::ListIndex twitsHidden, const ReaderState::Writing* writing,
                      const platform::Rect& panel) {
    c.rectangle(panel, kNavy, kNavy, 3);
    // The right half moves by whole cells, so that the fields gain columns it leaves.
    const int gained = std::max(0, panel.width() - kPanel.width()) / 2 / platform::Canvas::kCellWidth;
    // A panel 100 pixels wider gains 100 / 2 / 8 = 6 cells: the right half moves 48 pixels and the
    // fields hold 27 + 6 = 33 columns. A panel narrower than kPanel gains 0.
    const int right = gained * platform::Canvas::kCellWidth;
    const auto label = [&c](int x, int y, const char* text) { c.text({x, y}, text, kWhite, kNavy); };
    label(10, 7, "Date");
    label(10, 21, "To");
    label(10, 35, "From");
    label(10, 49, "Subj");
    label(300 + right, 7, "Num");
    label(300 + right, 21, "Conf");
    label(300 + right, 35, "Ref");
    label(300 + right, 49, "Status");
    // With no messages the panel keeps its labels and shows no values.
    if (state.messageCount() <= 0) return;
    const auto& f = message.fields;
    const auto value = [&c](int x, int y, const std::string& text) { c.text({x, y}, text, kYellow, kNavy); };
    value(75, 7, f[CurrentMessage::kDate]);
    value(150, 7, f[CurrentMessage::kTime]);
    const std::size_t columns = kFieldColumns + static_cast<std::size_t>(gained);
    const auto field = [&](int y, packet::LongFields::Field which) {
        const platform::Encoding encoding = message.shownEncoding(which);
        c.text({75, y}, fitColumns(message.shown(which), encoding, columns), kYellow, kNavy, encoding);
    };
    // The addressing being written is UTF-8 whatever the message's encoding, so it can't go
    // through `field`. Date, number, reference and status remain those of the current message.
    if (writing) {
        const auto utf8 = [&](int y, const std::string& text) {
            c.text({75, y}, fitColumns(text, platform::Encoding::Utf8, columns), kYellow, kNavy,
                   platform::Encoding::Utf8);
        };
        utf8(21, writing->to);
        utf8(35, writing->from);
        utf8(49, writing->subject);
    } else {
        field(21, packet::LongFields::kTo);
        field(35, packet::LongFields::kFrom);
        field(49, packet::LongFields::kSubject);
    }
    value(365 + right, 7, numberText(message, state.position(), viewSize(state)));
    value(365 + right, 21, writing ? writing->conference : message.conferenceDescription);
    value(365 + right, 35, f[CurrentMessage::kReference]);
    value(365 + right, 49, statusText(f[CurrentMessage::kStatus]));
    // Beside the longest status text.
    if (message.seen != CurrentMessage::Seen::Unmarked)
        value(kSeenX + right, 49, message.seen == CurrentMessage::Seen::New ? "New" : "Read");
    if (twitsHidden > 0) {
        // Set flush right by its length: "3 twits hidden" is 14 characters and starts 112 pixels
        // before its right end. That end moves by all the width the panel gained, not by half as
        // the right half's labels do.
        const std::string hidden = std::to_string(twitsHidden) + " twits hidden";
        value(kTwitsRight + panel.width() - kPanel.width() -
                  static_cast<int>(hidden.size()) * platform::Canvas::kCellWidth,
              kTwitsY, hidden);
    }
}

int colourRowCount(const ReaderState& view) {
    const ReaderState::ShownLines& shown = view.shown;
    // No row limit is passed, unlike in paintColourView, because the count needs the whole text
    // laid out.
    const std::vector<Row>& rows = rowsOf(shown, colourColumns(view.colourArea));
    // The empty line after the last line break is not a line of the text.
    const bool emptyLast = shown.lines.size() > 1 && shown.lines.back().empty();
    return static_cast<int>(rows.size()) - (emptyLast ? 1 : 0);
}

ReaderState::ShownLines shownLinesOf(std::string_view text, platform::Encoding encoding) {
    ReaderState::ShownLines out;
    out.encoding = encoding;
    // Ends only when no further CR LF is found, so there is always at least one line: an empty
    // text gives one empty line, and "a" with a line break gives "a" and an empty one. A CR or LF
    // on its own stays within its line.
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("\r\n", at);
        out.lines.emplace_back(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return out;
}

int artTopLimit(const packet::AnsiScreen& screen, const platform::Rect& area) {
    // 100 rows of art with 32 in view can scroll to row 68; art that fits whole gives 0.
    return std::max(0, screen.rows() - artRows(area));
}

void paintArt(platform::Canvas& c, const packet::AnsiScreen& screen, int top,
              const platform::ColourSettings& colours, const platform::Rect& area,
              const std::vector<reader::ReaderState::WordMark>& marks) {
    const platform::Rgb background = platform::Palette::colour(colours.background);
    c.rectangle(area, background, background, 1);
    // `top` is limited before anything uses it, so the grid, the two marks and the word frames
    // agree on the first row.
    top = std::clamp(top, 0, artTopLimit(screen, area));
    const int rows = artRows(area);
    // One row more than fits whole, cut at the bottom.
    c.textGrid(area, screen.grid(top, rows + 1));
    const platform::Rgb mark = platform::Palette::colour(colours.message);
    if (top > 0) c.text(moreAbove(area), kMarkUp, mark, background);
    if (top + rows < screen.rows()) c.text(moreBelow(area), kMarkDown, mark, background);
    paintWordMarks(c, marks, top, true, area);
}

int colourTopLimit(const ReaderState& view) {
    // Goes through colourRowCount and so lays out the whole text; paintColourView avoids this call
    // while the view is at its top.
    return std::max(0, colourRowCount(view) - colourRows(view.colourArea));
}

void paintColourView(platform::Canvas& c, const packet::Place& state, const packet::CurrentMessage& message,
                     const ReaderState& view, const platform::ColourSettings& colours) {
    const platform::Rect& area = view.colourArea;
    const platform::Rgb background = platform::Palette::colour(colours.background);
    c.rectangle(area, background, background, 1);
    const std::string initials = recipientInitials(message.fields[CurrentMessage::kTo]);
    if (state.messageCount() <= 0) return;
    const ReaderState::ShownLines& shown = view.shown;
    const int columns = colourColumns(area);
    const int page = colourRows(area);
    // Rows past the first page only when the view is scrolled: a message comes up laid out as
    // far as its first page and the row after it, which tells whether there is more.
    const int top = view.colourTop > 0 ? std::clamp(view.colourTop, 0, colourTopLimit(view)) : 0;
    const std::vector<Row>& rows = rowsOf(shown, columns, top + page + 2);
    const bool emptyLast = shown.lines.size() > 1 && shown.lines.back().empty();
    const int laid = static_cast<int>(rows.size());
    // When the layout stopped short of the last line, the last row laid out is not the closing
    // empty line, so none is taken off the count for the mark below.
    const bool allLaid = shown.laidLines == shown.lines.size();
    const int end = std::min(laid, top + page);
    // Lines above the first one shown still decide where the tagline part starts; the
    // empty last line is drawn as the empty text it is. A row goes in its line's colour.
    bool tagline = false;
    int r = top;
    // -1 when there is no row to draw, which makes the loop below run no turns.
    const int lastLine = end > top ? rows[static_cast<std::size_t>(end - 1)].line : -1;
    // Starts at the text's first line and not at the first one in view, since a tagline above the
    // view colours all that follows it.
    for (int i = 0; i <= lastLine; ++i) {
        const std::string_view line = shown.lines[static_cast<std::size_t>(i)];
        int colour = colours.message;
        // A line is a quote when its first ">" comes before any "<": "a > b" is one, "<Anne>
        // wrote" is not.
        const std::size_t gt = line.find('>');
        const std::size_t lt = line.find('<');
        if (tagline) {
            colour = colours.tags;
        } else if ((gt != std::string::npos && (lt == std::string::npos || gt < lt)) || looksQuoted(line)) {
            colour = colours.quote;
        } else if (!initials.empty() && line.find(initials) != std::string::npos) {
            // Empty initials are ruled out first, because an empty string is found in every line
            // and would turn the whole text into quotes.
            colour = colours.quote;
        } else if (line.find("---") != std::string::npos && line.find("----") == std::string::npos) {
            // Three dashes start the tagline part, but a line with four in a row, such as a ruler,
            // does not. The quote tests come earlier, so a quoted "> ---" doesn't start it either.
            colour = colours.tags;
            tagline = true;
        }
        for (; r < end && rows[static_cast<std::size_t>(r)].line == i; ++r) {
            const Row& row = rows[static_cast<std::size_t>(r)];
            const std::string_view piece = line.substr(row.start, row.end - row.start);
            // The piece is cut to the view's columns, which keeps text out of the cell at the
            // right edge where the marks go.
            c.text({kColourLeft, kColourTop + platform::Canvas::kCellHeight * (r - top)},
                   piece.substr(
                       0, platform::bytesOfColumns(piece, shown.encoding, static_cast<std::size_t>(columns))),
                   platform::Palette::colour(colour), std::nullopt, shown.encoding);
        }
    }
    // Marks at the right edge: more rows above, more below.
    const int shownRows = allLaid ? laid - (emptyLast ? 1 : 0) : laid;
    const platform::Rgb mark = platform::Palette::colour(colours.message);
    if (top > 0) c.text(moreAbove(area), kMarkUp, mark, std::nullopt);
    if (top + page < shownRows) c.text(moreBelow(area), kMarkDown, mark, std::nullopt);
    paintWordMarks(c, view.wordMarks, top, false, area);
}

void paintWordMarks(platform::Canvas& c, const std::vector<reader::ReaderState::WordMark>& marks, int top,
                    bool art, const platform::Rect& area) {
    // Art and text have different numbers of rows in the same rectangle, so `art` must match what
    // was painted beneath.
    const int shown = art ? artRows(area) : colourRows(area);
    for (const reader::ReaderState::WordMark& m : marks) {
        // Marks hold rows of the whole text. With `top` at 28 a mark on row 30 is framed at row 2
        // of the view; with `top` at 31 it comes to -1 and is skipped.
        const int row = m.row - top;
        if (row < 0 || row >= shown) continue;
        c.frameRect(art ? artMarkAt(row, m.column, m.length, area) : wordMarkAt(row, m.column, m.length),
                    platform::Palette::colour(kWordMarkPen), 1);
    }
}

platform::Rect wordMarkAt(int row, int column, int length) {
    // Row 2, column 10 and length 4 give left 86, top 95, right 118 and bottom 107, with cells of
    // 8 by 12 pixels. The origin is the one paintColourView draws text from, so the two must
    // change together.
    const int left = platform::Canvas::kCellWidth * column + kColourLeft;
    const int top = platform::Canvas::kCellHeight * row + kColourTop;
    return {left, top, left + platform::Canvas::kCellWidth * length, top + platform::Canvas::kCellHeight};
}

}  // namespace reader::view
