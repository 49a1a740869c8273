// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A mono 16-bit PCM wave file of a short tone.
inline std::string toneWave(int milliseconds, int rate = 8000) {
    // Builds the whole file in memory, headers first, with numbers low byte first. One second at
    // the default rate is 8000 samples, or 16000 bytes of data.
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * milliseconds / 1000);
    const std::uint32_t dataSize = samples * 2;
    std::string w;
    auto u32 = [&w](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&w](std::uint16_t v) {
        w.push_back(static_cast<char>(v & 0xFF));
        w.push_back(static_cast<char>(v >> 8));
    };
    w += "RIFF";
    // The size leaves out the 8 bytes up to and including itself: 4 + 24 + 8 is 36.
    u32(36 + dataSize);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    w += "data";
    u32(dataSize);
    // Eight samples low, eight high: a square wave of 500 Hz at 8000 samples a second.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 8) % 2 ? 6000 : -6000));
    return w;
}

}  // namespace testing_support
