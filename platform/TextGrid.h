// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Geometry.h"

namespace platform {

// A screen of character cells, each with its colours, as a terminal shows it: what the
// colour view paints for ANSI art. A cell holds one character's bytes in the grid's
// character set (one byte in CP437, a whole sequence in UTF-8); an empty cell is a blank.
struct TextGrid {
    struct Cell {
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
        Rgb foreground;
        Rgb background;

        std::string_view text() const { return {bytes.data(), size}; }
    };

    int columns = 0;
    int rows = 0;
    Encoding encoding = Encoding::Cp437;
    std::vector<Cell> cells;  // row by row

    const Cell& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
};

}  // namespace platform
