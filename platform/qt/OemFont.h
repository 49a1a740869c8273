#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace platform::qt {

// The fixed-pitch OEM font: "Px IBM EGA8" with all 256 CP437 glyphs, loaded from its file
// and never merged with other fonts, so that a picture is the same on every machine.
class OemFont {
  public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 12;
    static constexpr int kPixelSize = 16;
    static constexpr int kBaseline = 10;

    // Loads the font file once; false, with the reason, when it is missing.
    static bool load(QString* error);
    static QFont font();
    // Each byte in its own 8 x 12 cell from (x, y), clipped to the cell.
    static void draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& colour,
                     const std::optional<QColor>& background);
    // The font file: in the share directory beside Quorvale's data directory `dataDir`
    // (the installation prefix's), else in the desktop's data directories.
    static QString filePath(const std::string& dataDir);
};

}  // namespace platform::qt
