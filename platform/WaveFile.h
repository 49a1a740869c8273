// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The sound of a RIFF wave file whose samples a sound device can take as they are: integer PCM
// of 8 (unsigned), 16 or 32 bits, or 32-bit float, in 1 to 8 channels.
struct WaveSound {
    enum class Sample : std::uint8_t { UInt8, Int16, Int32, Float };
    Sample sample = Sample::Int16;
    int channels = 0;
    int rate = 0;
    // The samples, inside the bytes parsed; a data chunk cut short gives what is there, in whole
    // frames.
    std::string_view data;

    int bytesPerFrame() const;
};

// Reads the chunks of a wave file: "fmt " (plain, or the extensible form naming PCM or float),
// and "data"; other chunks are skipped, each padded to an even size. Anything else, or a chunk
// that claims more than the file holds before the samples, gives nothing.
std::optional<WaveSound> parseWave(std::string_view bytes);

}  // namespace platform
