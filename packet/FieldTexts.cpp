// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/FieldTexts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace packet {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

}  // namespace

void FieldTexts::hash(Probe& p, std::string_view text, platform::Encoding encoding, bool readable) {
    const std::size_t n = std::min(text.size(), kKey);
    const char* bytes = text.data();
    char copy[32] = {};
    // A text of 32 bytes or more is read in place as well.
    if (!readable && text.size() < 32) {
        if (n > 0) std::memcpy(copy, text.data(), n);
        bytes = copy;
    }
    // Only the text's own bytes count.
    const auto word = [bytes, n](std::size_t i) -> std::uint64_t {
        std::uint64_t w;
        std::memcpy(&w, bytes + 8 * i, 8);
        const std::size_t from = 8 * i;
        if (n >= from + 8) return w;
        return n > from ? w & ((1ull << (8 * (n - from))) - 1) : 0;
    };
    p.key[0] = word(0);
    p.key[1] = word(1);
    p.key[2] = word(2);
    p.last = static_cast<std::uint8_t>(word(3));
    p.length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
    p.utf8 = encoding == platform::Encoding::Utf8 ? 1 : 0;
    // The words are multiplied side by side, then mixed once.
    std::uint64_t h =
        (p.key[0] * 0x9E3779B97F4A7C15ull) ^ (p.key[1] * 0xC2B2AE3D27D4EB4Full) ^
        (p.key[2] * 0x165667B19E3779F9ull) ^
        ((std::uint64_t{p.utf8} << 16 | std::uint64_t{p.last} << 8 | p.length) * 0xFF51AFD7ED558CCDull);
    // Beyond the key, every byte of a long text counts too, eight at a time.
    std::size_t at = kKey;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + at, 8);
        h = mix(h, w);
    }
    if (at < text.size()) {
        // The word that ends the text (a text this long has more than eight bytes), without the
        // bytes already counted: no copy of a length known only here.
        std::uint64_t w;
        std::memcpy(&w, text.data() + text.size() - 8, 8);
        const auto counted = static_cast<unsigned>(8 * (8 - (text.size() - at)));
        if constexpr (std::endian::native == std::endian::little) {
            w >>= counted;
        } else {
            w <<= counted;
        }
        h = mix(h, w);
    }
    p.hash = mix(h, h >> 32);
}

FieldTexts::Id FieldTexts::add(const Probe& probe, std::string_view text) {
    // At most three slots in four taken: the table stays small enough for the cache.
    if ((std::size_t{size()} + 1) * 4 > m_slots.size() * 3) grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = probe.hash & mask;; at = (at + 1) & mask) {
        Slot& s = m_slots[at];
        if (s.idPlusOne == 0) {
            char shortText[32];
            if (probe.length <= kKey) {
                std::memcpy(shortText, probe.key, sizeof probe.key);
                shortText[24] = static_cast<char>(probe.last);
                text = {shortText, probe.length};
            }
            if (m_chars.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::length_error("the texts of a field hold at most 4 GiB");
            const Id id = size();
            m_chars.append(text);
            m_starts.push_back(static_cast<std::uint32_t>(m_chars.size()));
            m_utf8.push_back(probe.utf8 != 0);
            s = {{probe.key[0], probe.key[1], probe.key[2]}, probe.last, probe.length, probe.utf8, 0, id + 1};
            return id;
        }
        if (s.key[0] == probe.key[0] && s.key[1] == probe.key[1] && s.key[2] == probe.key[2] &&
            s.last == probe.last && s.length == probe.length && s.utf8 == probe.utf8 &&
            (probe.length <= kKey || this->text(s.idPlusOne - 1) == text)) {
            return s.idPlusOne - 1;
        }
    }
}

void FieldTexts::grow() {
    std::vector<Slot> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : m_slots) {
        if (s.idPlusOne == 0) continue;
        const Id id = s.idPlusOne - 1;
        std::size_t at = prepare(text(id), encoding(id)).hash & mask;
        while (slots[at].idPlusOne != 0) at = (at + 1) & mask;
        slots[at] = s;
    }
    m_slots = std::move(slots);
}

void FieldTexts::clear() {
    m_chars.clear();
    m_chars.shrink_to_fit();
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_utf8.clear();
    m_utf8.shrink_to_fit();
    m_slots.clear();
    m_slots.shrink_to_fit();
}

}  // namespace packet
