// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/Geometry.h"
#include "platform/TextGrid.h"

namespace platform {

// Drawing on a window or dialog surface. Text is drawn in the fixed-pitch OEM font,
// one character per 8 x 12 pixel cell (a byte in CP437, a character in UTF-8), the point
// giving the top left of the first cell.
class Canvas {
  public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;

    virtual ~Canvas() = default;
    virtual void fillRect(const Rect& r, Rgb colour) = 0;
    // Interior filled with `fill`, outline drawn with a pen of `penWidth` pixels.
    virtual void rectangle(const Rect& r, Rgb fill, Rgb pen, int penWidth) = 0;
    virtual void line(Point from, Point to, Rgb pen, int penWidth) = 0;
    // The outline alone, on the rectangle's edge pixels: what lies inside stays to be seen.
    virtual void frameRect(const Rect& r, Rgb pen, int penWidth) {
        const int right = r.right - 1;
        const int bottom = r.bottom - 1;
        line({r.left, r.top}, {right, r.top}, pen, penWidth);
        line({right, r.top}, {right, bottom}, pen, penWidth);
        line({right, bottom}, {r.left, bottom}, pen, penWidth);
        line({r.left, bottom}, {r.left, r.top}, pen, penWidth);
    }
    // No background colour: the text is drawn transparently.
    virtual void text(Point at, std::string_view bytes, Rgb colour, std::optional<Rgb> background,
                      Encoding encoding = Encoding::Cp437) = 0;
    // A screen of cells drawn into `area` from its top left, scaled so that its columns fill
    // the area's width, each cell keeping the 8 x 12 shape; rows below the area are cut off.
    // Here a cell at a time through text(); a backend may draw it better.
    virtual void textGrid(const Rect& area, const TextGrid& grid) {
        if (grid.columns <= 0) return;
        for (int r = 0; r < grid.rows && gridCells(area, grid.columns, r, 0, 1).bottom <= area.bottom; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                const TextGrid::Cell& cell = grid.at(r, c);
                const Rect box = gridCells(area, grid.columns, r, c, 1);
                fillRect(box, cell.background);
                if (cell.size > 0)
                    text({box.left, box.top}, cell.text(), cell.foreground, std::nullopt, grid.encoding);
            }
        }
    }

    // Where textGrid puts `count` cells from (row, column) of a grid `columns` wide: a cell
    // is width / columns pixels wide and 1.5 times that high, each edge at the pixel the exact
    // edge falls in, so that rows and columns never drift from the scaled picture.
    static constexpr Rect gridCells(const Rect& area, int columns, int row, int column, int count) {
        const int width = area.width();
        const auto x = [&](int c) { return area.left + c * width / columns; };
        const auto y = [&](int r) { return area.top + r * width * kCellHeight / (columns * kCellWidth); };
        return {x(column), y(row), x(column + count), y(row + 1)};
    }
};

}  // namespace platform
