// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the lines of a message of colour and ANSI art, in both character sets: the
// terminal stays within its rows and columns, its grid is whole, and the edit box's text of a
// line holds no escape and never more than the line; the cells of a word of a line lie on the
// page, within its columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/AnsiScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto encoding : {platform::Encoding::Cp437, platform::Encoding::Utf8}) {
        packet::AnsiScreen screen(encoding, 7, 0);
        std::size_t at = 0;
        int lines = 0;
        while (at <= bytes.size()) {
            std::size_t end = bytes.find('\n', at);
            if (end == std::string_view::npos) end = bytes.size();
            const std::string_view line = bytes.substr(at, end - at);
            screen.line(line);
            const std::string text = packet::withoutCodes(line, encoding);
            if (text.size() > line.size() || text.find('\x1B') != std::string::npos) __builtin_trap();
            at = end + 1;
            ++lines;
        }
        const int rows = screen.rows();
        if (rows < 1 || rows > packet::AnsiScreen::kMaxRows) __builtin_trap();
        const platform::TextGrid grid = screen.grid(0, rows);
        if (grid.rows != rows || grid.columns != packet::AnsiScreen::kColumns) __builtin_trap();
        if (grid.cells.size() != static_cast<std::size_t>(rows) * packet::AnsiScreen::kColumns)
            __builtin_trap();
        for (int r = 0; r < rows; ++r) {
            if (screen.rowText(r).size() > 4u * packet::AnsiScreen::kColumns) __builtin_trap();
        }
        for (int l = 0; l < lines; ++l) {
            const int column = size > 0 ? data[static_cast<std::size_t>(l) % size] : 0;
            for (const auto& c : screen.cellsOf(l, column, 1 + column % 200)) {
                if (c.row < 0 || c.row >= rows || c.column < 0 || c.length <= 0 ||
                    c.column + c.length > packet::AnsiScreen::kColumns)
                    __builtin_trap();
            }
        }
        (void)packet::graphicsOf({std::string(bytes)});
    }
    return 0;
}
