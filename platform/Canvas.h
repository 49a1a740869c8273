#pragma once

#include <optional>
#include <string_view>

#include "platform/Encoding.h"
#include "platform/Geometry.h"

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
};

}  // namespace platform
