// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace platform::qt {

// The fixed-pitch OEM font: "Px IBM EGA8" with all 256 CP437 glyphs, loaded from its file
// and never merged with other fonts, so that a picture is the same on every machine. A
// character outside CP437 (other scripts of a UTF-8 message) is drawn from a Unicode
// monospace font, "DejaVu Sans Mono", in the same cell; East Asian characters from
// "WenQuanYi Micro Hei" and emoji from "Symbola", in two cells each.
class OemFont {
  public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;
    static constexpr int kPixelSize = 16;
    static constexpr int kBaseline = 10;

    // Loads the font file once; false, with the reason, when it is missing.
    static bool load(QString* error);
    static QFont font();
    // The font for characters that CP437 has no glyph for, sized to the cells.
    static QFont fallbackFont();
    // The message area's font: the OEM font first, the fallback for what it lacks.
    static QFont editFont();
    // Each character in its own 8 x 12 cell from (x, y), clipped to the cell; a wide one in two.
    static void draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& colour,
                     const std::optional<QColor>& background, Encoding encoding = Encoding::Cp437);
    // One character in a cell of any size, its glyph scaled to the cell; a null `ch` draws
    // the background only.
    static void drawCell(QPainter& painter, const QRectF& cell, char32_t ch, const QColor& colour,
                         const std::optional<QColor>& background);
    // A line in cells of any size from `origin`, for printing: each character at its cell, its
    // glyph scaled to it, with no background.
    static void drawLine(QPainter& painter, const QPointF& origin, const QSizeF& cell, std::string_view bytes,
                         Encoding encoding, const QColor& colour);
    // The cells a text takes, in either character set.
    static int cells(std::string_view bytes, Encoding encoding);
    // The font file: in the share directory beside Quorvale's data directory `dataDir`
    // (the installation prefix's), else in the desktop's data directories. Bytes, as the
    // prefix may hold a name that is not UTF-8.
    static std::string filePath(const std::string& dataDir);
};

}  // namespace platform::qt
