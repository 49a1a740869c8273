// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Prefetch.h"

namespace packet {

// The distinct texts of a header field (names, subjects) as a scan meets them, each kept once
// with its character set and named by a number, in the order of their first arrival. A packet
// of a million messages has some thousands of names and subjects, so a message costs its
// numbers, not its texts.
class FieldTexts {
  public:
    using Id = std::uint32_t;
    // A text of at most this many bytes (a header field's 25) is all in its probe.
    static constexpr std::size_t kKey = 25;

    FieldTexts() = default;
    // The table is kept at hand by where it lies.
    FieldTexts(const FieldTexts&) = delete;
    FieldTexts& operator=(const FieldTexts&) = delete;

    // A text hashed, and its slot on its way from memory: the fields of many messages are
    // prepared before they are added, so that their lookups wait on memory together.
    struct Probe {
        std::uint64_t key[3];  // its first 24 bytes, zeros after its end
        // Its 25th byte, its length (at most 255), its character set and eight bits of its hash,
        // as slots keep them: a slot of another text is mostly told apart by this alone.
        std::uint32_t tail;
        std::uint64_t hash;
        bool operator==(const Probe&) const = default;
        std::size_t length() const { return (tail >> 8) & 0xFF; }
    };
    // `readable` says that 32 bytes may be read from the text's start (a field inside a header
    // record), which spares a copy.
    Probe prepare(std::string_view text, platform::Encoding encoding, bool readable = false) const {
        Probe p;
        prepare(p, text, encoding, readable);
        return p;
    }
    void prepare(Probe& probe, std::string_view text, platform::Encoding encoding,
                 bool readable = false) const {
        hash(probe, text, encoding, readable);
        expect(probe);
    }
    // The probe alone, which needs no table: another thread can make it.
    static void hash(Probe& probe, std::string_view text, platform::Encoding encoding, bool readable = false);
    // The slot of a probe made elsewhere, on its way from memory.
    void expect(const Probe& probe) const { platform::prefetch(m_table + (probe.hash & m_mask)); }
    // The number of the text prepared, byte for byte and in its character set; a text met for
    // the first time gets the next one. A longer text than kKey bytes is given again as `text`.
    [[gnu::always_inline]] Id add(const Probe& probe, std::string_view text = {}) {
        if (m_count == m_growAt) grow();
        for (std::size_t at = probe.hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot& s = m_table[at];
            if (s.idPlusOne == 0) return insert(at, probe, text);
            if (s.tail == probe.tail && s.key[0] == probe.key[0] && s.key[1] == probe.key[1] &&
                s.key[2] == probe.key[2] && (probe.length() <= kKey || sameRest(s.idPlusOne - 1, text)))
                return s.idPlusOne - 1;
        }
    }
    // For a text longer than kKey, what add() will compare it with on its way from memory:
    // where the text of the same start is kept, or (`text`) that text itself.
    void fetch(const Probe& probe, bool text) const {
        if (probe.length() <= kKey || !m_table) return;
        const Slot& s = m_table[probe.hash & m_mask];
        if (s.idPlusOne == 0 || s.key[0] != probe.key[0]) return;
        const std::uint32_t* start = &m_starts[s.idPlusOne - 1];
        if (!text) {
            platform::prefetch(start);
            return;
        }
        // What sameRest() reads of it: from its kKey-th byte, as long as the probe says.
        const char* rest = m_chars.data() + *start + kKey;
        platform::prefetch(rest);
        platform::prefetch(rest + (probe.length() - kKey) - 1);
    }

    std::string_view text(Id id) const {
        return {m_chars.data() + m_starts[id], static_cast<std::size_t>(m_starts[id + 1] - m_starts[id])};
    }
    platform::Encoding encoding(Id id) const {
        return m_utf8[id] ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    }
    Id size() const { return static_cast<Id>(m_starts.size() - 1); }
    void clear();

  private:
    // A slot holds the first 25 bytes of its text, its length and its character set, which
    // tell a header field apart without a look at the texts; a longer text is compared whole.
    struct alignas(32) Slot {
        std::uint64_t key[3];
        std::uint32_t tail;
        Id idPlusOne;  // 0: a free slot
    };

    Id insert(std::size_t slot, const Probe& probe, std::string_view text);
    // Whether text `id`, whose probe is that of `text`, longer than kKey, is `text`: of the same
    // length and start, it is compared from its kKey-th byte on, a word at a time.
    bool sameRest(Id id, std::string_view text) const {
        const char* kept = m_chars.data() + m_starts[id];
        if (m_starts[id + 1] - m_starts[id] != text.size()) return false;
        std::size_t at = kKey;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, kept + at, 8);
            std::memcpy(&b, text.data() + at, 8);
            if (a != b) return false;
        }
        for (; at < text.size(); ++at) {
            if (kept[at] != text[at]) return false;
        }
        return true;
    }
    void grow();

    std::string m_chars;
    std::vector<std::uint32_t> m_starts{0};
    std::vector<bool> m_utf8;
    std::vector<std::uint64_t> m_hashes;  // by number, so that a table grows without hashing again
    std::vector<Slot> m_slots;
    // Of m_slots, kept at hand for the lookups: its first slot (null when it has none), its size
    // less one, and the number of texts that makes it grow.
    Slot* m_table = nullptr;
    std::size_t m_mask = 0;
    Id m_count = 0;
    Id m_growAt = 0;
};

}  // namespace packet
