// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/FieldTexts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace packet {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    // The shift brings high bits down, since the low bits of the hash choose the slot.
    return h ^ (h >> 29);
}

// The probe of a text whose first 32 bytes may be read at `key`, those from the 25th on (or from
// its end) not counted.
inline void hashAt(FieldTexts::Probe& p, const char* key, std::string_view text,
                   platform::Encoding encoding) {
    constexpr std::size_t kKey = FieldTexts::kKey;
    const std::size_t n = std::min(text.size(), kKey);
#if defined(__SSE2__)
    // The bytes past the text's end (or its 25th) masked away, sixteen at a time.
    const __m128i limit = _mm_set1_epi8(static_cast<char>(n));
    const __m128i low = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)),
        _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), limit));
    const __m128i high = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16)),
        _mm_cmplt_epi8(_mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31), limit));
    p.key[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(low));
    p.key[1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(low, low)));
    p.key[2] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(high));
    const std::uint32_t last = static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(high, high)));
#else
    const auto word = [key, n](std::size_t i) {
        std::uint64_t w;
        std::memcpy(&w, key + 8 * i, 8);
        const std::size_t have = n > 8 * i ? std::min<std::size_t>(n - 8 * i, 8) : 0;
        return w & (have == 8 ? ~0ull : (1ull << (8 * have)) - 1);
    };
    p.key[0] = word(0);
    p.key[1] = word(1);
    p.key[2] = word(2);
    const std::uint32_t last = static_cast<std::uint8_t>(word(3));
#endif
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), 255));
    const std::uint32_t utf8 = encoding == platform::Encoding::Utf8 ? 1 : 0;
    p.tail = last | length << 8 | utf8 << 16;
    // The words are multiplied side by side, then mixed once.
    std::uint64_t h = (p.key[0] * 0x9E3779B97F4A7C15ull) ^ (p.key[1] * 0xC2B2AE3D27D4EB4Full) ^
                      (p.key[2] * 0x165667B19E3779F9ull) ^ (std::uint64_t{p.tail} * 0xFF51AFD7ED558CCDull);
    // Beyond the key, every byte of a long text counts too, eight at a time.
    std::size_t at = kKey;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        h = mix(h, word);
    }
    if (at < text.size()) {
        // The word that ends the text (a text this long has more than eight bytes), without the
        // bytes already counted: no copy of a length known only here.
        std::uint64_t word;
        std::memcpy(&word, text.data() + text.size() - 8, 8);
        const auto counted = static_cast<unsigned>(8 * (8 - (text.size() - at)));
        if constexpr (std::endian::native == std::endian::little) {
            word >>= counted;
        } else {
            word <<= counted;
        }
        h = mix(h, word);
    }
    p.hash = mix(h, h >> 32);
    // The top bits, which the table's place does not use.
    p.tail |= static_cast<std::uint32_t>(p.hash >> 56) << 24;
}

// A short text that may not be read beyond its end: its key from a copy.
[[gnu::noinline]] void hashCopied(FieldTexts::Probe& p, std::string_view text, platform::Encoding encoding) {
    alignas(16) char copy[32] = {};
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    hashAt(p, copy, text, encoding);
}

}  // namespace

void FieldTexts::hash(Probe& p, std::string_view text, platform::Encoding encoding, bool readable) {
    // A text of 32 bytes or more is read in place as well.
    if (!readable && text.size() < 32) {
        hashCopied(p, text, encoding);
    } else {
        hashAt(p, text.data(), text, encoding);
    }
}

FieldTexts::Id FieldTexts::insert(std::size_t slot, const Probe& probe, std::string_view text) {
    char shortText[32];
    if (probe.length() <= kKey) {
        std::memcpy(shortText, probe.key, sizeof probe.key);
        shortText[24] = static_cast<char>(probe.tail & 0xFF);
        text = {shortText, probe.length()};
    }
    if (m_chars.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the texts of a field hold at most 4 GiB");
    const Id id = size();
    m_chars.append(text);
    m_starts.push_back(static_cast<std::uint32_t>(m_chars.size()));
    m_utf8.push_back(((probe.tail >> 16) & 0xFF) != 0);
    m_hashes.push_back(probe.hash);
    m_slots[slot] = {{probe.key[0], probe.key[1], probe.key[2]}, probe.tail, id + 1};
    ++m_count;
    return id;
}

void FieldTexts::grow() {
    // A scan's tables hold thousands of texts from the first: each growth on the way costs a pass.
    std::vector<Slot> slots(m_slots.empty() ? 4096 : m_slots.size() * 2, Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : m_slots) {
        if (s.idPlusOne == 0) continue;
        std::size_t at = m_hashes[s.idPlusOne - 1] & mask;
        while (slots[at].idPlusOne != 0) at = (at + 1) & mask;
        slots[at] = s;
    }
    m_slots = std::move(slots);
    m_table = m_slots.data();
    m_mask = m_slots.size() - 1;
    // At most five slots in eight taken: a lookup mostly finds its text in the first slot it
    // reads, and the table stays small enough for the cache.
    m_growAt = static_cast<Id>(m_slots.size() / 8 * 5);
}

void FieldTexts::clear() {
    m_chars.clear();
    m_chars.shrink_to_fit();
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_utf8.clear();
    m_utf8.shrink_to_fit();
    m_hashes.clear();
    m_hashes.shrink_to_fit();
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_table = nullptr;
    m_mask = 0;
    m_count = m_growAt = 0;
}

}  // namespace packet
