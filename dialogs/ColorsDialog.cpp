// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ColorsDialog.h"

#include <cstdint>

#include "resources/templates/Dialogs.h"

namespace dialogs {

namespace r = resources;

namespace {
// Lets the user give one of four message parts a palette colour by checking a radio button and
// clicking a square. The button sets m_part. A click goes through colourAt to a palette index and
// is written through the reference from setting() straight into the caller's ColourSettings, so
// closing the dialog has nothing left to copy back. Choosing a part, picking a colour and
// restoring the defaults all end in drawGrid, which moves the cross to the current part's colour.
constexpr platform::Rgb kPen{0, 0, 0};
// Indexed by Part, so the order must match the enum: entry 0 is the background button and entry 3
// the tags button.
constexpr int kRadios[] = {r::kColorsBackground, r::kColorsMessage, r::kColorsQuote, r::kColorsTags};
}  // namespace

ColorsDialog::ColorsDialog(platform::ColourSettings& colours, platform::Ui& ui)
    : Dialog("COLORS"), m_colours(colours), m_ui(ui) {
    // p is captured by value, so each button's handler keeps its own part after the loop has moved
    // on.
    for (int p = kBackground; p <= kTags; ++p) onCommand(kRadios[p], [this, p] { choosePart(p); });
    onCommand(r::kColorsDefault, [this] {
        m_colours.reset();
        drawGrid();
        m_ui.messageBox("Default colors restored!", "Quorvale", platform::Buttons::Ok);
    });
    onCommand(r::kColorsHelp, [this] {
        m_ui.messageBox(
            "In color mode you can pick which of 16 colors\r\nto use in the color window for the\r\n"
            "message, quote, tagline, and background.\r\nSimply click on type and color to change.",
            "Quorvale", platform::Buttons::Ok);
    });
    onMouse([this](platform::MouseButton button, platform::Point at) {
        if (button != platform::MouseButton::Left) return;
        const int colour = colourAt(at);
        if (colour < 0) return;
        setting(m_part) = colour;
        drawGrid();
    });
}

int ColorsDialog::colourAt(platform::Point at) {
    // With x 210 and y 110 the column is 52 / 25 = 2 and the row 60 / 50 = 1, giving colour 10.
    // With x 157 the difference of -1 becomes 65535, the column 2621, and the click is refused
    // below.
    const auto column =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(at.x - kGridLeft) / kColumnStep);
    const auto row = static_cast<std::uint16_t>(static_cast<std::uint16_t>(at.y - kGridTop) / kRowStep);
    if (column > 7 || row > 1) return -1;
    return 8 * row + column;
}

platform::Rect ColorsDialog::square(int colour) {
    const int left = kGridLeft + kColumnStep * (colour % 8);
    const int top = kGridTop + kRowStep * (colour / 8);
    return {left, top, left + kSquare, top + kSquare};
}

// Returns a reference so that the same lookup serves for reading and for writing. The message
// colour is also the answer for a part outside the enum.
int& ColorsDialog::setting(int part) {
    switch (part) {
        case kBackground:
            return m_colours.background;
        case kQuote:
            return m_colours.quote;
        case kTags:
            return m_colours.tags;
        default:
            return m_colours.message;
    }
}

void ColorsDialog::setUp() {
    // Set together with the radio button below, so that the checked part and the part a click
    // changes agree from the start.
    m_part = kMessage;
    control(r::kColorsMessage).setChecked(1);
    if (platform::DialogSurface* s = surface()) s->showNow();
    drawGrid();
}

void ColorsDialog::choosePart(int part) {
    m_part = part;
    drawGrid();
}

void ColorsDialog::drawGrid() {
    platform::DialogSurface* s = surface();
    if (!s) return;
    drawGrid(s->canvas());
    s->present();
}

void ColorsDialog::drawGrid(platform::Canvas& canvas) {
    for (int i = 0; i < platform::Palette::kSize; ++i)
        canvas.rectangle(square(i), platform::Palette::colour(i), kPen, 1);
    // The cross over the square of the current part's colour; a setting out of the palette's
    // range marks the square the palette shows for it.
    const platform::Rect c = square(setting(m_part) & (platform::Palette::kSize - 1));
    // Drawn after the squares, which would otherwise cover the cross.
    canvas.line({c.left, c.top}, {c.right, c.bottom}, kPen, 1);
    canvas.line({c.right, c.top}, {c.left, c.bottom}, kPen, 1);
}

}  // namespace dialogs
