#include "packet/PersonalNdx.h"

#include <algorithm>

#include "packet/HeaderRecord.h"

namespace packet {

std::int64_t msbinInteger(const unsigned char* b) {
    const int exponent = b[3];
    if (exponent == 0) return 0;
    if ((b[2] & 0x80) != 0) return -1;  // negative
    // The value is 0.1mmm... (24 bits, the first one implied) times 2^(exponent - 128).
    const std::uint32_t mantissa = (std::uint32_t{b[2]} | 0x80u) << 16 | std::uint32_t{b[1]} << 8 | b[0];
    const int shift = exponent - 152;  // value = mantissa * 2^shift
    if (shift >= 0) return shift > 7 ? -1 : std::int64_t{mantissa} << shift;
    if (shift < -24) return -1;
    if ((mantissa & ((1u << -shift) - 1)) != 0) return -1;  // a fraction
    return mantissa >> -shift;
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
