// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "platform/Geometry.h"

namespace platform {

// Sixteen fixed colours: full intensity first, then half intensity (entry 8 is light
// grey); within each half bit 0 gives red, bit 1 green, bit 2 blue.
class Palette {
  public:
    static constexpr int kSize = 16;
    static constexpr std::array<Rgb, kSize> kColours{{
        {0, 0, 0},
        {255, 0, 0},
        {0, 255, 0},
        {255, 255, 0},
        {0, 0, 255},
        {255, 0, 255},
        {0, 255, 255},
        {255, 255, 255},
        {192, 192, 192},
        {128, 0, 0},
        {0, 128, 0},
        {128, 128, 0},
        {0, 0, 128},
        {128, 0, 128},
        {0, 128, 128},
        {128, 128, 128},
    }};

    // Out-of-range indices wrap, so a stray setting never reads outside the table.
    static Rgb colour(int index) { return kColours[static_cast<std::size_t>(index & (kSize - 1))]; }
};

// The colour view's four palette indices.
struct ColourSettings {
    int background = 0;
    int message = 7;
    int quote = 14;
    int tags = 9;
    void reset() { *this = ColourSettings{}; }
};

}  // namespace platform
