// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WaveFile.h"

#include <algorithm>

namespace platform {

namespace {

// Parses a wave file held in memory without copying its samples. parseWave checks the RIFF header
// and then walks the chunks. "fmt " has to come before "data", because its sample form and
// channels give the frame size to which the data is cut; "data" ends the walk. The result's data
// is a view into the caller's bytes, which must outlive it.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;
constexpr int kMaxRate = 384000;

// The header of a RIFF file and of each chunk.
constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kChunkHeader = 8;
// Offsets in the "fmt " chunk's body.
constexpr std::size_t kFmtTag = 0;
constexpr std::size_t kFmtChannels = 2;
constexpr std::size_t kFmtRate = 4;
constexpr std::size_t kFmtBits = 14;
// The last plain field read, the bits at 14, is two bytes long, so 16 bytes hold them all.
constexpr std::size_t kFmtPlainSize = 16;
// The extensible form: its sub-format's first two bytes are the plain format tag.
constexpr std::size_t kFmtSubFormat = 24;
constexpr std::size_t kFmtExtensibleSize = 40;

// Little-endian, so it starts from the highest byte: 44 AC in hex reads as 0xAC44, which is 44100.
// The caller makes sure that the bytes lie within b.
std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::optional<WaveSound::Sample> sampleOf(std::uint16_t tag, std::uint32_t bits) {
    if (tag == kFormatPcm) {
        if (bits == 8) return WaveSound::Sample::UInt8;
        if (bits == 16) return WaveSound::Sample::Int16;
        if (bits == 32) return WaveSound::Sample::Int32;
    }
    if (tag == kFormatFloat && bits == 32) return WaveSound::Sample::Float;
    return std::nullopt;
}

}  // namespace

int WaveSound::bytesPerFrame() const {
    const int bytes = sample == Sample::UInt8 ? 1 : sample == Sample::Int16 ? 2 : 4;
    return bytes * channels;
}

std::optional<WaveSound> parseWave(std::string_view bytes) {
    if (bytes.size() < kRiffHeader || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WaveSound> sound;
    std::size_t at = kRiffHeader;
    while (bytes.size() - at >= kChunkHeader) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = le(bytes, at + 4, 4);
        const std::size_t body = at + kChunkHeader;
        const std::size_t left = bytes.size() - body;
        if (id == "data") {
            if (!sound) return std::nullopt;
            const std::size_t frame = static_cast<std::size_t>(sound->bytesPerFrame());
            // A size beyond the end is cut to what is there, then to whole frames: 16-bit stereo
            // has frames of 4 bytes, so 10 bytes give 8.
            const std::size_t length = std::min(size, left);
            sound->data = bytes.substr(body, length - length % frame);
            return sound;
        }
        if (size > left) return std::nullopt;
        if (id == "fmt ") {
            if (size < kFmtPlainSize) return std::nullopt;
            std::uint16_t tag = static_cast<std::uint16_t>(le(bytes, body + kFmtTag, 2));
            if (tag == kFormatExtensible) {
                if (size < kFmtExtensibleSize) return std::nullopt;
                tag = static_cast<std::uint16_t>(le(bytes, body + kFmtSubFormat, 2));
            }
            const auto sample = sampleOf(tag, le(bytes, body + kFmtBits, 2));
            const std::uint32_t channels = le(bytes, body + kFmtChannels, 2);
            const std::uint32_t rate = le(bytes, body + kFmtRate, 4);
            // At least one channel also keeps the frame size above 0, by which the data length is
            // divided later.
            if (!sample || channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate)
                return std::nullopt;
            sound = WaveSound{*sample, static_cast<int>(channels), static_cast<int>(rate), {}};
        }
        // Chunks are padded to an even size; the pad byte of the last one may be missing.
        at = body + size + (size % 2);
        // With its pad byte missing, an odd last chunk puts `at` one past the end, and the
        // unsigned subtraction in the loop's condition would wrap to a huge number.
        if (at > bytes.size()) break;
    }
    return std::nullopt;
}

}  // namespace platform
