// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"
#include "platform/Geometry.h"
#include "platform/Palette.h"
#include "platform/Ui.h"

namespace dialogs {

// "COLORS", caption "Setup Colors": the four colour settings, each picked from a grid of the
// sixteen palette squares drawn on the dialog's surface. A change takes effect at once.
class ColorsDialog final : public platform::Dialog {
  public:
    enum Part { kBackground = 0, kMessage = 1, kQuote = 2, kTags = 3 };

    // The grid, in pixels of the dialog's surface: two rows of eight 22-pixel squares, one
    // every 25 pixels from x 158, the rows at y 50 and 100.
    static constexpr int kGridLeft = 158;
    static constexpr int kGridTop = 50;
    static constexpr int kColumnStep = 25;
    static constexpr int kRowStep = 50;
    static constexpr int kSquare = 22;

    ColorsDialog(platform::ColourSettings& colours, platform::Ui& ui);

    int part() const { return m_part; }
    // The palette index a left click at this point picks, or -1: each square answers to the
    // band 25 pixels wide and 50 tall from its top-left corner. The sums are taken on unsigned
    // 16-bit values, so a point left of or above the grid is far off to the right.
    static int colourAt(platform::Point at);
    static platform::Rect square(int colour);

  protected:
    void setUp() override;
    void paint(platform::Canvas& canvas) override { drawGrid(canvas); }

  private:
    int& setting(int part);
    void choosePart(int part);
    void drawGrid();
    void drawGrid(platform::Canvas& canvas);

    platform::ColourSettings& m_colours;
    platform::Ui& m_ui;
    int m_part = kMessage;
};

}  // namespace dialogs
