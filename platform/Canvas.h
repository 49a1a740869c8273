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
    // No background colour: the text is drawn transparently.
    virtual void text(Point at, std::string_view bytes, Rgb colour, std::optional<Rgb> background,
                      Encoding encoding = Encoding::Cp437) = 0;
    // A screen of cells drawn into `area` from its top left, scaled so that its columns fill
    // the area's width, each cell keeping the 8 x 12 shape; rows below the area are cut off.
    // Here a cell at a time through text(); a backend may draw it better.
    virtual void textGrid(const Rect& area, const TextGrid& grid) {
        if (grid.columns <= 0) return;
        const int width = area.width();
        const int cellHeight = width * kCellHeight / (grid.columns * kCellWidth);
        for (int r = 0; r < grid.rows && area.top + (r + 1) * cellHeight <= area.bottom; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                const TextGrid::Cell& cell = grid.at(r, c);
                const int x = area.left + c * width / grid.columns;
                const int y = area.top + r * cellHeight;
                fillRect({x, y, area.left + (c + 1) * width / grid.columns, y + cellHeight}, cell.background);
                if (cell.size > 0) text({x, y}, cell.text(), cell.foreground, std::nullopt, grid.encoding);
            }
        }
    }
};

}  // namespace platform
