// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/TextGrid.h"

namespace packet {

// What the graphics check finds in a message's lines (the kind found last wins; within a
// line PCBoard over RIP over ANSI).
enum class Graphics { None, Ansi, Rip, PcBoard };
Graphics graphicsOf(const std::vector<std::string>& lines);

// Whether a line holds colour or cursor codes that the colour view paints: an ESC, or a
// PCBoard "@X" and two hexadecimal digits.
bool hasCodes(std::string_view line);
// The line without them: what the edit box shows of a line of colour.
std::string withoutCodes(std::string_view line, platform::Encoding encoding);

// A small terminal of 80 columns, as ANSI art expects: ANSI SGR colours (16 colours, bold as
// bright, backgrounds), PCBoard's "@X" codes, cursor moves (up, down, left, right, to a place,
// to a column), clear screen and line, and saving and restoring the cursor. Its 25 rows
// scroll down a page that grows, so that art longer than a screen is kept whole, up to
// kMaxRows rows; what would go further is dropped. Colours are indices of the 16-colour
// palette. Codes it does not know are passed over; numbers are taken up to 16 a code and
// 9999 each, so no input costs more than its length.
class AnsiScreen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kScreenRows = 25;
    static constexpr int kMaxRows = 2000;

    AnsiScreen(platform::Encoding encoding, int foreground, int background);

    // The bytes of one line, then its line end as a terminal takes CR LF.
    void line(std::string_view bytes);
    void write(std::string_view bytes);
    void newLine();

    // The rows the text reaches, at least one.
    int rows() const { return std::max(1, m_used); }
    // Whether anything but colour was asked: cursor moves, clearing, saving the cursor. Such
    // art only reads as the screen shows it.
    bool movesCursor() const { return m_movesCursor; }
    // A row's characters, without the blanks at its end.
    std::string rowText(int row) const;
    // Rows [first, first + count) with their colours in the palette's RGB.
    platform::TextGrid grid(int first, int count) const;

    // A stretch of one row's cells.
    struct Cells {
        int row = 0;
        int column = 0;
        int length = 0;
    };
    // Where the characters [column, column + length) of line `line` of the screen's text (as
    // the edit box holds it, before the area wraps it) stand on the page. Art that moves the
    // cursor has the screen's rows as its text; other art has the lines given to line(), their
    // codes left out, each of which may run on over the rows below. None for a line the page
    // had no room for.
    std::vector<Cells> cellsOf(int line, int column, int length) const;
    // The other way: the line of that text and the character of it that the cell at (row,
    // column) of the page shows, or the place after the line's last one that it would hold;
    // line -1 below the text.
    struct Place {
        int line = -1;
        int column = 0;
    };
    Place placeOf(int row, int column) const;

  private:
    struct Cell {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
        std::uint8_t foreground = 7;
        std::uint8_t background = 0;
    };
    struct Cursor {
        int row = 0;  // on the page, not the screen
        int column = 0;
    };

    void put(std::string_view character);
    void control(char final, const std::array<int, 16>& params, int count);
    void sgr(const std::array<int, 16>& params, int count);
    void pcboard(int background, int foreground);
    Cell* cell(int row, int column);
    void clear(int fromRow, int fromColumn, int toRow, int toColumn);
    void lineFeed();
    int screenTop() const { return m_top; }
    std::uint8_t shownForeground() const;

    platform::Encoding m_encoding;
    std::uint8_t m_defaultForeground;
    std::uint8_t m_defaultBackground;
    std::uint8_t m_foreground;  // the colour as set, before bold brightens it
    std::uint8_t m_background;
    bool m_bold = false;
    bool m_reverse = false;
    bool m_pendingWrap = false;
    bool m_movesCursor = false;
    Cursor m_cursor;
    Cursor m_saved;
    std::uint8_t m_savedForeground, m_savedBackground;
    bool m_haveSavedColour = false;
    int m_top = 0;                // the page row the screen's first row shows
    int m_used = 0;               // rows written to
    std::vector<int> m_lineRows;  // the page row each line() began on
    std::vector<Cell> m_cells;
};

}  // namespace packet
