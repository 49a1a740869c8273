// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CharacterPicker.h"

#include <cstdint>

#include "resources/templates/Dialogs.h"

namespace dialogs {

namespace r = resources;

namespace {
// Text as the desktop draws it by default: black on white, over what was there.
constexpr platform::Rgb kInk{0, 0, 0};
constexpr platform::Rgb kPaper{255, 255, 255};
}  // namespace

// The grid and Backup change only m_sample; pickCharacters hands it to the message area
// afterwards. Both references must outlive the dialog.
CharacterPicker::CharacterPicker(platform::Ui& ui, platform::EditArea& area)
    : Dialog("ASCII"), m_ui(ui), m_area(area) {
    onCommand(r::kAsciiBackup, [this] { backup(); });
    onCommand(r::kAsciiClear, [this] {
        m_sample.clear();
        drawSample();
    });
    // Never shown, so never pressed; what they would do is kept all the same: one character
    // straight into the message area, past the sample.
    const std::pair<int, char> straight[] = {
        {r::kAscii254, '\xFE'}, {r::kAsciiThreeBars, '\xF0'}, {r::kAsciiBeta, '\xE1'}};
    // The code is captured by value, since the array is gone by the time a handler runs.
    for (const auto& [id, code] : straight)
        onCommand(id, [this, c = code] { m_area.type(std::string(1, c)); });
    onMouse([this](platform::MouseButton button, platform::Point at) {
        if (button == platform::MouseButton::Left) click(at);
    });
}

int CharacterPicker::codeAt(platform::Point at) {
    // The 16-bit cast turns an offset of -1 into 65535. Left as a signed number it would divide to
    // 0 for a cell wider than one pixel, and a click just left of the grid would count as the
    // first column.
    const auto column = static_cast<std::uint16_t>(static_cast<std::uint16_t>(at.x - kGridLeft) / kCell);
    const auto row = static_cast<std::uint16_t>(static_cast<std::uint16_t>(at.y - kGridTop) / kCell);
    if (column >= kColumns || row >= kRows) return -1;
    const int code = kColumns * row + column;
    // The last row can have more cells than there are codes left; those give -1 like a click
    // outside.
    return code <= 255 ? code : -1;
}

// The inverse of codeAt: the top left corner of the code's cell, so drawing and clicking agree as
// long as both use the same constants.
platform::Point CharacterPicker::cell(int code) {
    return {kCell * (code % kColumns) + kGridLeft, kCell * (code / kColumns) + kGridTop};
}

void CharacterPicker::setUp() {
    m_sample.clear();
    platform::DialogSurface* s = surface();
    if (!s) return;
    s->showNow();
    drawGrid(s->canvas());
    s->present();
}

void CharacterPicker::paint(platform::Canvas& canvas) {
    drawGrid(canvas);
    drawSample(canvas);
}

void CharacterPicker::click(platform::Point at) {
    // Tested before the position, so with a full sample a click outside the grid brings the
    // message too.
    if (static_cast<int>(m_sample.size()) >= kLimit) {
        m_ui.messageBox("Limit is 19 characters.", "Quorvale", platform::Buttons::Ok);
        return;
    }
    const int code = codeAt(at);
    // Code 0 would end the sample's text: it adds nothing.
    if (code <= 0) return;
    m_sample += static_cast<char>(code);
    drawSample();
}

void CharacterPicker::backup() {
    if (m_sample.empty()) {
        m_ui.messageBox("Nothing to delete!", "Quorvale", platform::Buttons::Ok);
        return;
    }
    m_sample.pop_back();
    drawSample();
}

void CharacterPicker::drawGrid(platform::Canvas& canvas) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int code = 0; code <= 255; ++code)
        canvas.text(cell(code), std::string(1, static_cast<char>(code)), kInk, kPaper);
}

void CharacterPicker::drawSample(platform::Canvas& canvas) {
    // Blanks the full width first: after Backup turns "ABC" into "AB", the C would otherwise stay
    // on the screen.
    canvas.text(kSampleAt, std::string(kLimit, ' '), kInk, kPaper);
    canvas.text(kSampleAt, m_sample, kInk, kPaper);
}

// For changes between paints: it draws on the surface directly and has to present the result
// itself. Without a surface only m_sample has changed, and the next paint shows it.
void CharacterPicker::drawSample() {
    platform::DialogSurface* s = surface();
    if (!s) return;
    drawSample(s->canvas());
    s->present();
}

// The sample is read only after execute returns, and reaches the area as one text instead of
// character by character.
void pickCharacters(platform::Ui& ui, platform::EditArea& area) {
    CharacterPicker picker(ui, area);
    ui.execute(picker);
    area.type(picker.sample());
}

}  // namespace dialogs
