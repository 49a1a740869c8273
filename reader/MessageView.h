// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "packet/AnsiScreen.h"
#include "platform/Canvas.h"
#include "platform/EditArea.h"
#include "platform/Palette.h"
#include "reader/ReaderRun.h"

namespace reader {

// The header panel and the colour view, painted from the reader's state.
namespace view {

inline constexpr platform::Rgb kNavy{0, 0, 128};
inline constexpr platform::Rgb kWhite{255, 255, 255};
inline constexpr platform::Rgb kYellow{255, 255, 0};
// The panel and the colour view as the window is made; a window that grows widens them both
// and heightens the view (ReaderState::panel, ReaderState::colourArea).
inline constexpr platform::Rect kPanel{0, 0, 572, 66};
inline constexpr platform::Rect kColourArea{0, 67, 573, 412};
inline constexpr int kColourLeft = 6;
inline constexpr int kColourTop = 71;
// The rows and columns of text that a colour view of this rectangle (at the top of kColourArea)
// shows: rows of 12 pixels from kColourTop to 5 above its bottom; columns of 8 from kColourLeft,
// and the cell after the last for the marks of more rows above and below.
constexpr int colourRows(const platform::Rect& area) {
    return std::max(1, (area.bottom - 5 - kColourTop) / platform::Canvas::kCellHeight);
}
constexpr int colourColumns(const platform::Rect& area) {
    return std::max(1, (area.width() - kColourLeft - 7) / platform::Canvas::kCellWidth);
}
inline constexpr int kColourLines = colourRows(kColourArea);
inline constexpr int kColourColumns = colourColumns(kColourArea);
static_assert(kColourLines == 28 && kColourColumns == 70);
// Where the two panes go after the window has grown by so many pixels: the panel wider, the
// colour view wider and higher.
constexpr platform::Rect grownPanel(int width) {
    return {kPanel.left, kPanel.top, kPanel.right + std::max(0, width), kPanel.bottom};
}
constexpr platform::Rect grownColourArea(int width, int height) {
    return {kColourArea.left, kColourArea.top, kColourArea.right + std::max(0, width),
            kColourArea.bottom + std::max(0, height)};
}
// Where the header panel says "New" or "Read", after "Private, Unread" at 365.
inline constexpr int kSeenX = 365 + 17 * 8;
// "n twits hidden" ends at the panel's right edge, in the row above the status.
inline constexpr int kTwitsRight = kPanel.right - 4;
inline constexpr int kTwitsY = 35;
// The marks that tell of rows above and below those shown, in the cell right of the last
// column of the first and the last row: CP437 triangles up and down.
inline constexpr std::string_view kMarkUp = "\x1E";
inline constexpr std::string_view kMarkDown = "\x1F";
constexpr platform::Point moreAbove(const platform::Rect& area) {
    return {kColourLeft + colourColumns(area) * platform::Canvas::kCellWidth, kColourTop};
}
constexpr platform::Point moreBelow(const platform::Rect& area) {
    return {moreAbove(area).x, moreAbove(area).y + (colourRows(area) - 1) * platform::Canvas::kCellHeight};
}
inline constexpr platform::Point kMoreAbove = moreAbove(kColourArea);
inline constexpr platform::Point kMoreBelow = moreBelow(kColourArea);

// The columns of To, From and Subject in the header panel, up to the right half's labels
// with a blank before them; a longer text ends with the mark "»".
inline constexpr std::size_t kFieldColumns = 27;
inline constexpr std::string_view kCutMarkCp437 = "\xAF";
inline constexpr std::string_view kCutMarkUtf8 = "\xC2\xBB";
// The text as it fits so many columns: whole, or cut with "»" as its last column.
std::string fitColumns(std::string_view text, platform::Encoding encoding, std::size_t columns);

// "Public, Read" and the rest, from the status byte.
std::string statusText(const std::string& statusField);
// The first letter of the To field and the one after its first blank; "0Z" for ALL.
// None for a bare address (25 characters, no blank), whose one letter would match everywhere.
std::string recipientInitials(const std::string& toField);
// A quote mark at the start: up to five letters or blanks, then ">".
bool looksQuoted(std::string_view line);

// The panel's Num value: the number field, then the place in the view and the view's size.
std::string numberText(const packet::CurrentMessage& message, platform::ListIndex position,
                       platform::ListIndex of);
// The header as the lines of a text file: the panel's Date, To, From, Subj, Conf and Num.
std::vector<std::string> headerLines(const packet::CurrentMessage& message, platform::ListIndex position,
                                     platform::ListIndex of);
// The same for the message being shown; none when the panel shows no message.
std::vector<std::string> headerLines(const packet::Place& place, const packet::CurrentMessage& message);
// The character set of each of those lines: To, From and Subject in the message's (or UTF-8,
// where a long text is), the others in the PC set.
std::vector<platform::Encoding> headerEncodings(const packet::CurrentMessage& message);

// `twitsHidden`: how many messages of the source the twit list screens out.
// `writing`: the addressing of a message being written, shown in place of the message's. A
// panel wider than the window is made moves its right half along by half of what it gained,
// and gives To, From and Subject the columns won.
void paintHeaderPanel(platform::Canvas& canvas, const packet::Place& place,
                      const packet::CurrentMessage& message, platform::ListIndex twitsHidden,
                      const ReaderState::Writing* writing = nullptr, const platform::Rect& panel = kPanel);
// The rows the colour view shows of its lines at its width: all but the empty line after the
// last line break.
int colourRowCount(const ReaderState& view);
// The farthest first row: the last page of rows shown.
int colourTopLimit(const ReaderState& view);
// A text as the colour view's lines: split at its line breaks, the empty line after the last
// one kept, as the message area counts them.
ReaderState::ShownLines shownLinesOf(std::string_view text, platform::Encoding encoding);
// ANSI art fills the colour view's width with the terminal's 80 columns, each cell 1.5 times
// as high as it is wide: 32 rows in view as the window is made.
constexpr int artRows(const platform::Rect& area) {
    return area.height() * packet::AnsiScreen::kColumns * platform::Canvas::kCellWidth /
           (area.width() * platform::Canvas::kCellHeight);
}
inline constexpr int kArtRows = artRows(kColourArea);
int artTopLimit(const packet::AnsiScreen& screen, const platform::Rect& area = kColourArea);
// The screen's rows from `top` on, with the marks of more rows above and below and the word
// walk's frames.
void paintArt(platform::Canvas& canvas, const packet::AnsiScreen& screen, int top,
              const platform::ColourSettings& colours, const platform::Rect& area = kColourArea,
              const std::vector<reader::ReaderState::WordMark>& marks = {});
// The colour view of view.shown in view.colourArea, from its row view.colourTop on.
void paintColourView(platform::Canvas& canvas, const packet::Place& place,
                     const packet::CurrentMessage& message, const ReaderState& view,
                     const platform::ColourSettings& colours);

// The word walk's frame of a word at this row of the view (0 for the first shown) and these
// columns: an outline round the word's cells in colour 4 of the palette, the blue, which leaves
// the word to be read.
inline constexpr int kWordMarkPen = 4;
platform::Rect wordMarkAt(int row, int column, int length);
// The same over the cells of ANSI art as paintArt scales them.
constexpr platform::Rect artMarkAt(int row, int column, int length,
                                   const platform::Rect& area = kColourArea) {
    return platform::Canvas::gridCells(area, packet::AnsiScreen::kColumns, row, column, length);
}
// The frames of the rows in view from `top`, on the text's cells or on the art's.
void paintWordMarks(platform::Canvas& canvas, const std::vector<reader::ReaderState::WordMark>& marks,
                    int top, bool art, const platform::Rect& area = kColourArea);

}  // namespace view
}  // namespace reader
