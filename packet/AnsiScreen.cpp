// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/AnsiScreen.h"

#include <algorithm>

#include "platform/Palette.h"

namespace packet {

namespace {

// Plays text with ANSI and PCBoard codes onto a page of cells, then tells what stands where on it.
// write() splits the bytes: codes change the colours or the cursor, and characters go through
// put(), which gets its place from cell() and so makes the page grow. Cursor and cells count in
// page rows; m_top says where the screen now lies on the page. The methods that read cells back
// stay under m_used, the rows that cell() has given storage. cellsOf() and placeOf() rely on
// line() having noted where each line began, until a code moves the cursor.
constexpr char kEsc = '\x1B';
constexpr int kNumberMax = 9999;
constexpr std::size_t kMaxParams = 16;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "@X" and two hexadecimal digits at `at`.
bool pcboardAt(std::string_view s, std::size_t at) {
    return at + 3 < s.size() && s[at] == '@' && s[at + 1] == 'X' && hexDigit(s[at + 2]) >= 0 &&
           hexDigit(s[at + 3]) >= 0;
}

// The length of an escape sequence at `at` (which holds ESC): ESC [ parameters and a final
// byte, or ESC and one byte; a sequence cut short runs to the end.
std::size_t escapeLength(std::string_view s, std::size_t at) {
    // The result is at least 1, so callers that step by it always move on. For ESC [ 3 1 m it is
    // 5; for a lone ESC at the end it is 1.
    if (at + 1 >= s.size()) return s.size() - at;
    if (s[at + 1] != '[') return 2;
    std::size_t i = at + 2;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x40 && c <= 0x7E) return i + 1 - at;
        // The byte that broke the sequence is not counted, so a line feed after ESC [ 3 still acts
        // as a line feed.
        if (c < 0x20 || c > 0x3F) return i - at;  // no final byte: what came is dropped
        ++i;
    }
    return s.size() - at;
}

// Our palette: full intensity first (bit 0 red, 1 green, 2 blue), then half intensity with
// light grey at 8 and dark grey at 15. ANSI's colour c (bit 0 red, 1 green, 2 blue) is half
// intensity unless bright.
std::uint8_t ansiColour(int c, bool bright) {
    // Red (1) gives 9, or 1 when bright; light grey (7) gives 8, or 7 when bright.
    c &= 7;
    if (bright) return static_cast<std::uint8_t>(c == 0 ? 15 : c);
    return static_cast<std::uint8_t>(c == 0 ? 0 : (c == 7 ? 8 : 8 + c));
}

// The PC's attribute colours (bit 0 blue, 1 green, 2 red, 3 bright) in ANSI's order.
int pcToAnsi(int pc) {
    // Swaps the red and blue bits and keeps green: 1 (blue) becomes 4, and 6 (red and green)
    // becomes 3. Bit 3 is lost here, so the caller passes it to ansiColour() as the bright flag.
    return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

// Whether a palette colour is one of the bright ones, and its dim twin.
bool isBright(std::uint8_t p) {
    return p >= 1 && p <= 7;
}

}  // namespace

Graphics graphicsOf(const std::vector<std::string>& lines) {
    // A looser test than hasCodes(): "@X" counts here without its two digits, while ESC counts
    // only with "[" after it.
    Graphics found = Graphics::None;
    for (const std::string& line : lines) {
        if (line.find("\x1B[") != std::string::npos) found = Graphics::Ansi;
        if (line.find("!|") != std::string::npos) found = Graphics::Rip;
        if (line.find("@X") != std::string::npos) found = Graphics::PcBoard;
    }
    return found;
}

bool hasCodes(std::string_view line) {
    if (line.find(kEsc) != std::string_view::npos) return true;
    // A first "@X" without two digits must not end the search: in "@Xylo @X1F" only the second one
    // is a code.
    for (std::size_t at = line.find("@X"); at != std::string_view::npos; at = line.find("@X", at + 1)) {
        if (pcboardAt(line, at)) return true;
    }
    return false;
}

std::string withoutCodes(std::string_view line, platform::Encoding encoding) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        // Codes are measured by the same helpers that write() uses, so both agree on which bytes
        // are text.
        if (line[i] == kEsc) {
            i += escapeLength(line, i);
        } else if (pcboardAt(line, i)) {
            i += 4;
        } else {
            // A UTF-8 character whole, so that a cut never splits it.
            const std::size_t n = encoding == platform::Encoding::Utf8
                                      ? std::max<std::size_t>(1, platform::utf8::sequenceAt(line, i))
                                      : 1;
            out.append(line, i, n);
            i += n;
        }
    }
    return out;
}

// The mask keeps both colours within the 16 palette entries. The later members are set from the
// default ones, which works because the class declares those first.
AnsiScreen::AnsiScreen(platform::Encoding encoding, int foreground, int background)
    : m_encoding(encoding),
      m_defaultForeground(static_cast<std::uint8_t>(foreground & 15)),
      m_defaultBackground(static_cast<std::uint8_t>(background & 15)),
      m_foreground(m_defaultForeground),
      m_background(m_defaultBackground),
      m_savedForeground(m_defaultForeground),
      m_savedBackground(m_defaultBackground) {}

AnsiScreen::Cell* AnsiScreen::cell(int row, int column) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kColumns) return nullptr;
    // Storage grows by whole rows, so writing to row 2 makes room for 240 cells and the rows
    // skipped on the way are blank. Growing may move the cells, so a pointer got earlier must not
    // be kept across this call.
    const auto need = static_cast<std::size_t>(row + 1) * kColumns;
    if (m_cells.size() < need) m_cells.resize(need, Cell{{}, 0, m_defaultForeground, m_defaultBackground});
    m_used = std::max(m_used, row + 1);
    return &m_cells[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
}

std::uint8_t AnsiScreen::shownForeground() const {
    // Bold is applied when a character is put, not when the colour is set, so ESC [1;31m and ESC
    // [31;1m both show palette colour 1.
    if (!m_bold || isBright(m_foreground)) return m_foreground;
    // Bold shows the bright twin: half intensity 9..14 to 1..6, light grey to white, black to dark grey.
    if (m_foreground == 0) return 15;
    if (m_foreground == 8) return 7;
    if (m_foreground >= 9 && m_foreground <= 14) return static_cast<std::uint8_t>(m_foreground - 8);
    return m_foreground;
}

void AnsiScreen::put(std::string_view character) {
    // The wrap waits for a character to need it. A line of exactly 80 characters thus takes one
    // row: newLine() drops the waiting wrap and feeds once, where wrapping at once would leave an
    // empty row.
    if (m_pendingWrap) {
        m_pendingWrap = false;
        m_cursor.column = 0;
        lineFeed();
    }
    // Past the last row there is no cell: the character is dropped, but the cursor still moves on
    // as usual.
    if (Cell* c = cell(m_cursor.row, m_cursor.column)) {
        c->size = static_cast<std::uint8_t>(std::min<std::size_t>(character.size(), c->bytes.size()));
        std::copy_n(character.begin(), c->size, c->bytes.begin());
        const std::uint8_t fg = shownForeground();
        // Reverse swaps the colours after bold has been worked out, so the brightened foreground
        // becomes the background.
        c->foreground = m_reverse ? m_background : fg;
        c->background = m_reverse ? fg : m_background;
    }
    if (m_cursor.column + 1 >= kColumns) {
        m_pendingWrap = true;  // as terminals do: the next character goes to the next line
    } else {
        ++m_cursor.column;
    }
}

void AnsiScreen::lineFeed() {
    // With the top at 0 and the cursor on row 24, a feed moves the top to 1 and the cursor to row
    // 25. No cells are moved: only the window onto the page shifts.
    if (m_cursor.row + 1 - m_top >= kScreenRows) ++m_top;  // the screen scrolls down the page
    // Row kMaxRows is one past the last that cell() accepts, so the cursor can rest there while
    // further text is dropped.
    m_cursor.row = std::min(m_cursor.row + 1, kMaxRows);
}

void AnsiScreen::newLine() {
    m_pendingWrap = false;
    m_cursor.column = 0;
    lineFeed();
}

void AnsiScreen::line(std::string_view bytes) {
    // Noted before writing, since a long line wraps and leaves the cursor on a later row.
    m_lineRows.push_back(m_cursor.row);
    write(bytes);
    newLine();
}

void AnsiScreen::clear(int fromRow, int fromColumn, int toRow, int toColumn) {
    // Both ends are included. From (3, 10) to (5, 4) this blanks columns 10 to 79 of row 3, all of
    // row 4 and columns 0 to 4 of row 5.
    for (int r = fromRow; r <= toRow && r < kMaxRows; ++r) {
        // Rows never written stay unwritten: they are blank already.
        if (r >= m_used) break;
        const int first = r == fromRow ? fromColumn : 0;
        const int last = r == toRow ? toColumn : kColumns - 1;
        for (int col = std::max(0, first); col <= std::min(last, kColumns - 1); ++col) {
            Cell& c = m_cells[static_cast<std::size_t>(r) * kColumns + static_cast<std::size_t>(col)];
            // Cleared cells take the background now in force, not the default one, so a clear
            // after a background colour paints the area.
            c = Cell{{}, 0, m_defaultForeground, m_background};
        }
    }
}

void AnsiScreen::sgr(const std::array<int, 16>& params, int count) {
    // This reads params[0], which is 0 because write() starts with a zeroed array.
    if (count == 0) count = 1;  // ESC [ m is ESC [ 0 m
    for (int i = 0; i < count; ++i) {
        const int p = params[static_cast<std::size_t>(i)];
        if (p == 0) {
            m_foreground = m_defaultForeground;
            m_background = m_defaultBackground;
            m_bold = false;
            m_reverse = false;
        } else if (p == 1) {
            m_bold = true;
        } else if (p == 22) {
            m_bold = false;
        } else if (p == 7) {
            m_reverse = true;
        } else if (p == 27) {
            m_reverse = false;
        } else if (p >= 30 && p <= 37) {
            m_foreground = ansiColour(p - 30, false);
        } else if (p == 39) {
            m_foreground = m_defaultForeground;
        } else if (p >= 40 && p <= 47) {
            m_background = ansiColour(p - 40, false);
        } else if (p == 49) {
            m_background = m_defaultBackground;
        } else if (p >= 90 && p <= 97) {
            // These are bright by themselves, so bold leaves them as they are in
            // shownForeground().
            m_foreground = ansiColour(p - 90, true);
        } else if (p >= 100 && p <= 107) {
            m_background = ansiColour(p - 100, true);
        }
    }
}

void AnsiScreen::pcboard(int background, int foreground) {
    // "@X00" keeps the colour in force and "@XFF" brings it back.
    if (background == 0 && foreground == 0) {
        // Colours alone are kept here; the codes 00 and FF never reach the painting below as black
        // on black or white on white.
        m_savedForeground = m_foreground;
        m_savedBackground = m_background;
        m_haveSavedColour = true;
        return;
    }
    if (background == 15 && foreground == 15) {
        if (m_haveSavedColour) {
            m_foreground = m_savedForeground;
            m_background = m_savedBackground;
        }
        return;
    }
    // The digits state the brightness themselves. Were an earlier ANSI bold left on, "@X07" would
    // show as 7 instead of 8.
    m_bold = false;
    m_reverse = false;
    // "@X1F" gives foreground 15, which becomes ANSI 7 and bright, palette 7; its background 1
    // becomes ANSI 4 and dim, palette 12.
    m_foreground = ansiColour(pcToAnsi(foreground), (foreground & 8) != 0);
    m_background = ansiColour(pcToAnsi(background), (background & 8) != 0);
}

void AnsiScreen::control(char final, const std::array<int, 16>& params, int count) {
    // A number left out and a 0 both take the default: ESC [;5H arrives as 0 and 5, and goes to
    // the first screen row and column 4.
    const auto arg = [&](int i, int byDefault) {
        const int v = i < count ? params[static_cast<std::size_t>(i)] : 0;
        return v == 0 ? byDefault : v;
    };
    const int top = screenTop();
    const auto toScreenRow = [&](int row) { return top + std::clamp(row, 0, kScreenRows - 1); };
    if (final == 'm') {
        sgr(params, count);
        return;
    }
    // Codes it does not know (modes, scrolling regions) change nothing it shows.
    static constexpr std::string_view kKnown = "ABCDEFGHfJKsu";
    if (kKnown.find(final) == std::string_view::npos) return;
    // Set for clearing and saving too, and never taken back: from then on cellsOf() and placeOf()
    // treat the page's rows as the text's lines. Colour codes have returned above and leave it
    // alone.
    m_movesCursor = true;
    // Without this, a character after a move from the last column would wrap to the next row
    // instead of landing at the new place.
    m_pendingWrap = false;
    switch (final) {
        case 'A':
            // The cursor stops at the screen's first row; rows that have scrolled off above it are
            // out of reach of this move.
            m_cursor.row = std::max(top, m_cursor.row - arg(0, 1));
            break;
        case 'B':
            m_cursor.row = std::min(top + kScreenRows - 1, m_cursor.row + arg(0, 1));
            break;
        case 'C':
            m_cursor.column = std::min(kColumns - 1, m_cursor.column + arg(0, 1));
            break;
        case 'D':
            m_cursor.column = std::max(0, m_cursor.column - arg(0, 1));
            break;
        case 'E':
            m_cursor.row = std::min(top + kScreenRows - 1, m_cursor.row + arg(0, 1));
            m_cursor.column = 0;
            break;
        case 'F':
            m_cursor.row = std::max(top, m_cursor.row - arg(0, 1));
            m_cursor.column = 0;
            break;
        case 'G':
            m_cursor.column = std::clamp(arg(0, 1) - 1, 0, kColumns - 1);
            break;
        case 'H':
        case 'f':
            // Positions count from 1 on the screen, while the cursor counts from 0 on the page:
            // with the top at 10, ESC [5;10H goes to row 14, column 9.
            m_cursor.row = toScreenRow(arg(0, 1) - 1);
            m_cursor.column = std::clamp(arg(1, 1) - 1, 0, kColumns - 1);
            break;
        case 'J': {
            // Read without arg(), because 0 has a meaning of its own here: from the cursor to the
            // end of the screen.
            const int mode = count > 0 ? params[0] : 0;
            if (mode == 2) {
                // The whole screen, and (as the PC's ANSI driver did) the cursor home.
                clear(top, 0, top + kScreenRows - 1, kColumns - 1);
                m_cursor = {top, 0};
            } else if (mode == 1) {
                clear(top, 0, m_cursor.row, m_cursor.column);
            } else {
                clear(m_cursor.row, m_cursor.column, top + kScreenRows - 1, kColumns - 1);
            }
            break;
        }
        case 'K': {
            const int mode = count > 0 ? params[0] : 0;
            // Mode 0 clears from the cursor to the row's end, 1 from its start up to and including
            // the cursor, and others the whole row. The cursor stays where it is.
            const int from = mode == 0 ? m_cursor.column : 0;
            const int to = mode == 1 ? m_cursor.column : kColumns - 1;
            clear(m_cursor.row, from, m_cursor.row, to);
            break;
        }
        case 's':
            m_saved = m_cursor;
            break;
        case 'u':
            m_cursor = m_saved;
            break;
        default:
            break;
    }
}

// No half-read code is carried over between calls, so a code must lie whole within one call.
void AnsiScreen::write(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const char b = s[i];
        if (b == kEsc) {
            const std::size_t n = escapeLength(s, i);
            if (n >= 3 && s[i + 1] == '[') {
                std::array<int, 16> params{};
                std::size_t count = 0;
                bool any = false;
                char final = s[i + n - 1];
                const auto finalByte = static_cast<unsigned char>(final);
                if (finalByte < 0x40 || finalByte > 0x7E) final = 0;  // cut short
                for (std::size_t k = i + 2; k < i + n - (final ? 1 : 0); ++k) {
                    const char c = s[k];
                    if (c >= '0' && c <= '9') {
                        // Numbers past the sixteenth are read over but not stored, so the array is
                        // never overrun.
                        if (count < kMaxParams) {
                            int& v = params[count];
                            // Capping at each digit keeps a long run of digits from overflowing:
                            // the largest value before the cap is 99999.
                            v = std::min(kNumberMax, v * 10 + (c - '0'));
                        }
                        any = true;
                    } else if (c == ';') {
                        ++count;
                        any = true;
                    }
                }
                // Separators count one less than the numbers they part: "5;10" gives 2, "5;" also
                // gives 2 with a 0 at the end, and nothing at all gives 0.
                const int given = static_cast<int>(std::min(kMaxParams, any ? count + 1 : 0));
                if (final) control(final, params, given);
            } else if (n == 2 && (s[i + 1] == '7' || s[i + 1] == '8')) {
                m_movesCursor = true;
                if (s[i + 1] == '7') {
                    m_saved = m_cursor;
                } else {
                    m_cursor = m_saved;
                }
            }
            i += n;
            continue;
        }
        if (pcboardAt(s, i)) {
            pcboard(hexDigit(s[i + 2]), hexDigit(s[i + 3]));
            i += 4;
            continue;
        }
        switch (b) {
            case '\r':
                m_pendingWrap = false;
                m_cursor.column = 0;
                ++i;
                continue;
            case '\n':
                m_pendingWrap = false;
                lineFeed();
                ++i;
                continue;
            case '\b':
                m_pendingWrap = false;
                m_cursor.column = std::max(0, m_cursor.column - 1);
                ++i;
                continue;
            case '\t': {
                // From column 3 the tab goes to 8, from 75 only to 79, so a tab never wraps. The
                // gap is filled with written blanks, which take the colours in force.
                const int next = std::min(kColumns - 1, (m_cursor.column / 8 + 1) * 8);
                while (m_cursor.column < next) put(" ");
                ++i;
                continue;
            }
            case '\a':
                ++i;
                continue;
            default:
                break;
        }
        // At least one byte is taken whatever sequenceAt() answers, so the loop always ends.
        std::size_t n = 1;
        if (m_encoding == platform::Encoding::Utf8)
            n = std::max<std::size_t>(1, platform::utf8::sequenceAt(s, i));
        put(s.substr(i, n));
        i += n;
    }
}

std::string AnsiScreen::rowText(int row) const {
    std::string out;
    if (row < 0 || row >= m_used) return out;
    for (int col = 0; col < kColumns; ++col) {
        const Cell& c = m_cells[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(col)];
        // A size of 0 marks a cell that was never written or was cleared; it must yield a blank to
        // keep later characters in their columns.
        if (c.size == 0) {
            out.push_back(' ');
        } else {
            out.append(c.bytes.data(), c.size);
        }
    }
    const std::size_t end = out.find_last_not_of(' ');
    out.resize(end == std::string::npos ? 0 : end + 1);
    return out;
}

std::vector<AnsiScreen::Cells> AnsiScreen::cellsOf(int line, int column, int length) const {
    std::vector<Cells> out;
    if (line < 0 || column < 0 || length <= 0) return out;
    if (m_movesCursor) {
        if (line < rows() && column < kColumns)
            out.push_back({line, column, std::min(length, kColumns - column)});
        return out;
    }
    if (static_cast<std::size_t>(line) >= m_lineRows.size()) return out;
    // Colour alone never moves the cursor: a character a cell, the row full at 80.
    const int first = m_lineRows[static_cast<std::size_t>(line)];
    // Each turn takes the part that lies on one row. For a line begun on row 10, column 70 and
    // length 20 give 10 cells at (10, 70) and 10 at (11, 0).
    for (int at = column; at < column + length;) {
        const int row = first + at / kColumns;
        if (row >= m_used) break;
        const int end = std::min(column + length, (at / kColumns + 1) * kColumns);
        out.push_back({row, at % kColumns, end - at});
        at = end;
    }
    return out;
}

AnsiScreen::Place AnsiScreen::placeOf(int row, int column) const {
    column = std::clamp(column, 0, kColumns - 1);
    if (row < 0 || row >= rows()) return {};
    if (m_movesCursor) return {row, column};
    // The last line that began on this row or above it.
    const auto after = std::upper_bound(m_lineRows.begin(), m_lineRows.end(), row);
    if (after == m_lineRows.begin()) return {};
    const auto line = static_cast<int>(after - m_lineRows.begin()) - 1;
    // For a line begun on row 10, the cell at (11, 5) is character 85.
    return {line, (row - *std::prev(after)) * kColumns + column};
}

platform::TextGrid AnsiScreen::grid(int first, int count) const {
    platform::TextGrid g;
    g.columns = kColumns;
    g.encoding = m_encoding;
    // A range that reaches past the page is cut, so the grid may have fewer rows than were asked
    // for.
    first = std::clamp(first, 0, rows());
    count = std::clamp(count, 0, rows() - first);
    g.rows = count;
    g.cells.resize(static_cast<std::size_t>(count) * kColumns);
    for (int r = 0; r < count; ++r) {
        for (int col = 0; col < kColumns; ++col) {
            platform::TextGrid::Cell& out =
                g.cells[static_cast<std::size_t>(r) * kColumns + static_cast<std::size_t>(col)];
            const int row = first + r;
            // Only an empty page gets here: rows() says 1 while nothing is stored yet.
            if (row >= m_used) {
                out.foreground = platform::Palette::colour(m_defaultForeground);
                out.background = platform::Palette::colour(m_defaultBackground);
                continue;
            }
            const Cell& c = m_cells[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(col)];
            out.bytes = c.bytes;
            out.size = c.size;
            out.foreground = platform::Palette::colour(c.foreground);
            out.background = platform::Palette::colour(c.background);
        }
    }
    return g;
}

}  // namespace packet
