// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/EditArea.h"
#include "platform/Geometry.h"
#include "platform/Ui.h"

namespace dialogs {

// "ASCII", caption "Character Picker": the 256 byte values in a grid drawn in the OEM font;
// each click adds one to a sample of at most 19, which goes into the message area when the
// dialog ends.
class CharacterPicker final : public platform::Dialog {
  public:
    static constexpr int kLimit = 19;
    // The grid, in pixels of the dialog's surface: 22 columns and 12 rows of 20-pixel cells
    // from (16, 16); code i stands in column i mod 22 and row i div 22.
    static constexpr int kGridLeft = 16;
    static constexpr int kGridTop = 16;
    static constexpr int kCell = 20;
    static constexpr int kColumns = 22;
    static constexpr int kRows = 12;
    static constexpr platform::Point kSampleAt{80, 290};

    CharacterPicker(platform::Ui& ui, platform::EditArea& area);

    const std::string& sample() const { return m_sample; }
    // The code a left click at this point picks, or -1. The sums are taken on unsigned 16-bit
    // values, so a point left of or above the grid is far off to the right.
    static int codeAt(platform::Point at);
    static platform::Point cell(int code);

  protected:
    void setUp() override;
    void paint(platform::Canvas& canvas) override;

  private:
    void click(platform::Point at);
    void backup();
    void drawGrid(platform::Canvas& canvas);
    void drawSample(platform::Canvas& canvas);
    void drawSample();

    platform::Ui& m_ui;
    platform::EditArea& m_area;
    std::string m_sample;
};

// View, Character Picker: the dialog, then its sample into the message area at the caret (in
// place of the selection), however the dialog ended.
void pickCharacters(platform::Ui& ui, platform::EditArea& area);

}  // namespace dialogs
