// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a wave file: parsed without a crash, and what is taken lies inside them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto wave = platform::parseWave(bytes);
    if (!wave) return 0;
    const char* begin = bytes.data();
    if (wave->data.data() < begin || wave->data.data() + wave->data.size() > begin + size) __builtin_trap();
    if (wave->channels < 1 || wave->channels > 8 || wave->rate < 1) __builtin_trap();
    if (wave->data.size() % static_cast<std::size_t>(wave->bytesPerFrame()) != 0) __builtin_trap();
    return 0;
}
