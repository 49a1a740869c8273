// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/PersonalNdx.h"

#include <algorithm>

#include "packet/HeaderRecord.h"

namespace packet {

// Converts between five-byte index records and byte offsets of message headers. Both index
// functions decode a record's first four bytes to a block number and turn block n into offset (n -
// 1) times the block size. One gathers those offsets; the other looks each up in the list of moves
// and encodes the new block. The number converters signal refusal by -1 or false, and the index
// functions then leave that record out.
std::int64_t msbinInteger(const unsigned char* b) {
    const int exponent = b[3];
    if (exponent == 0) return 0;
    if ((b[2] & 0x80) != 0) return -1;  // negative
    // The value is 0.1mmm... (24 bits, the first one implied) times 2^(exponent - 128).
    const std::uint32_t mantissa = (std::uint32_t{b[2]} | 0x80u) << 16 | std::uint32_t{b[1]} << 8 | b[0];
    // Block 2 is stored as 00 00 00 82 hex: exponent 130, mantissa 0x800000, shift -22, giving 2
    // again.
    const int shift = exponent - 152;  // value = mantissa * 2^shift
    if (shift >= 0) return shift > 7 ? -1 : std::int64_t{mantissa} << shift;
    // Such a value is below one half, and this bound keeps the shifts below within the mantissa's
    // 32 bits.
    if (shift < -24) return -1;
    if ((mantissa & ((1u << -shift) - 1)) != 0) return -1;  // a fraction
    return mantissa >> -shift;
}

bool msbinBytes(std::int64_t value, unsigned char* b) {
    // Above 2^24 a 24-bit mantissa can no longer hold every whole number.
    if (value < 1 || value > (std::int64_t{1} << 24)) return false;
    int bits = 0;
    while ((value >> bits) != 0) ++bits;
    // 2^24 itself has 25 bits: its mantissa is shifted right, exactly, since it has one bit set.
    const auto mantissa =
        static_cast<std::uint32_t>(bits <= 24 ? value << (24 - bits) : value >> (bits - 24));
    b[0] = static_cast<unsigned char>(mantissa & 0xFF);
    b[1] = static_cast<unsigned char>(mantissa >> 8 & 0xFF);
    b[2] = static_cast<unsigned char>(mantissa >> 16 & 0x7F);  // the implied first bit is the sign's place
    b[3] = static_cast<unsigned char>(128 + bits);
    return true;
}

std::string personalIndexMoved(std::string_view bytes, const std::vector<HeadersDat::Moved>& moved) {
    constexpr std::size_t kRecord = 5;
    std::string out;
    for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
        const auto* record = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::int64_t block = msbinInteger(record);
        // Drops zero, refused values (-1) and block 1, which has no message header.
        if (block < 2) continue;
        const std::int64_t offset = (block - 1) * header::kBlockSize;
        // The binary search needs `moved` in ascending order of `from`.
        const auto m =
            std::lower_bound(moved.begin(), moved.end(), offset,
                             [](const HeadersDat::Moved& x, std::int64_t o) { return x.from < o; });
        unsigned char now[kRecord];
        if (m == moved.end() || m->from != offset || !msbinBytes(m->to / header::kBlockSize + 1, now))
            continue;
        now[4] = record[4];
        out.append(reinterpret_cast<const char*>(now), kRecord);
    }
    return out;
}

std::vector<std::int64_t> personalIndexOffsets(std::string_view bytes) {
    constexpr std::size_t kRecord = 5;
    std::vector<std::int64_t> offsets;
    offsets.reserve(bytes.size() / kRecord);
    for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
        const std::int64_t block = msbinInteger(reinterpret_cast<const unsigned char*>(bytes.data() + at));
        if (block >= 2) offsets.push_back((block - 1) * header::kBlockSize);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

}  // namespace packet
