#include "packet/NameLists.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageWalk.h"
#include "platform/Text.h"

namespace packet {

namespace {

// Header texts already seen, ignoring case: a flat table of 32-byte slots holding the folded
// text, so that a lookup costs one probe in one small array. A slot keeps 25 bytes, the width
// of a name or subject field; a longer text is told apart by its first 25 and its length.
class FoldedSet {
  public:
    static constexpr std::size_t kKey = 25;

    struct Probe {
        std::uint64_t w[3];
        std::uint8_t last;
        std::uint8_t length;
        std::uint32_t tag;
        std::uint64_t hash;
    };

    // Folds and hashes a text and starts fetching its slot, so that the memory is on its way
    // while the caller does other work before insert(). `readable` says whether 32 bytes may
    // be read from the text's start (true inside a header record), which saves a copy.
    Probe prepare(std::string_view text, bool readable = false) {
        const std::size_t n = std::min(text.size(), kKey);
        char copy[32] = {};
        const char* from = text.data();
        if (!readable) {
            std::memcpy(copy, text.data(), n);
            from = copy;
        }
        Probe p{};
        std::uint64_t words[4];
        for (std::size_t i = 0; i < 4; ++i) {
            std::memcpy(&words[i], from + 8 * i, 8);
            const std::size_t valid = n > 8 * i ? std::min<std::size_t>(8, n - 8 * i) : 0;
            words[i] &= valid >= 8 ? ~0ull : ((1ull << (8 * valid)) - 1);
            words[i] = fold(words[i]);
        }
        p.w[0] = words[0];
        p.w[1] = words[1];
        p.w[2] = words[2];
        p.last = static_cast<std::uint8_t>(words[3] & 0xFF);
        p.length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(p.length) << 8) ^ p.last;
        for (std::uint64_t w : p.w) {
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        p.hash = h;
        p.tag = static_cast<std::uint32_t>(h >> 32) | 1u;  // 0 marks an empty slot
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
        return p;
    }

    // True when the text was not in the set before.
    bool insert(const Probe& p) {
        if ((m_used + 1) * 2 > m_slots.size()) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = p.hash & mask;; at = (at + 1) & mask) {
            Slot& s = m_slots[at];
            if (s.tag == 0) {
                s = {{p.w[0], p.w[1], p.w[2]}, p.last, p.length, 0, p.tag, p.hash};
                ++m_used;
                return true;
            }
            if (s.tag == p.tag && s.w[0] == p.w[0] && s.w[1] == p.w[1] && s.w[2] == p.w[2] &&
                s.last == p.last && s.length == p.length) {
                return false;
            }
        }
    }
    bool insert(std::string_view text) { return insert(prepare(text)); }

  private:
    struct Slot {
        std::uint64_t w[3];
        std::uint8_t last;
        std::uint8_t length;
        std::uint16_t unused;
        std::uint32_t tag;
        std::uint64_t hash;
    };

    // Every byte from 'A' to 'Z' gets its 0x20 bit, eight at a time.
    static std::uint64_t fold(std::uint64_t w) {
        constexpr std::uint64_t k01 = 0x0101010101010101ull;
        constexpr std::uint64_t k80 = k01 * 0x80;
        const std::uint64_t low = w & ~k80;
        const std::uint64_t upper = ~w & (low + k01 * (0x80 - 'A')) & ~(low + k01 * (0x80 - 'Z' - 1)) & k80;
        return w | (upper >> 2);
    }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.tag == 0) continue;
            std::size_t at = s.hash & mask;
            while (m_slots[at].tag != 0) at = (at + 1) & mask;
            m_slots[at] = s;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// The texts a list holds, ignoring case, and those still to be added to it in one go.
class DistinctTexts {
  public:
    explicit DistinctTexts(const platform::ListModel& list) {
        for (int i = 0; i < list.count(); ++i) m_seen.insert(list.textAt(i));
    }
    FoldedSet::Probe prepare(std::string_view text, bool readable) { return m_seen.prepare(text, readable); }
    void offer(const FoldedSet::Probe& probe, std::string_view text, platform::Encoding encoding) {
        if (!m_seen.insert(probe)) return;
        m_pending.emplace_back(text);
        m_encodings.push_back(encoding);
    }
    void addTo(platform::ListModel& list) { list.addMany(m_pending, m_encodings); }

  private:
    FoldedSet m_seen;
    std::vector<std::string> m_pending;
    std::vector<platform::Encoding> m_encodings;
};

}  // namespace

void NameLists::keep(std::shared_ptr<platform::InFile> file, std::int64_t messages,
                     const MessageIndex& index) {
    m_file = std::move(file);
    m_messages = messages;
    m_utf8.assign(static_cast<std::size_t>(index.size()), false);
    for (MessageIndex::Index i = 0; i < index.size(); ++i) {
        if (index[i].has(flag::kUtf8)) m_utf8[static_cast<std::size_t>(i)] = true;
    }
    m_long = index.longTable();
}

void NameLists::fill(platform::ListModel& namesList, platform::ListModel& subjectsList) const {
    if (!m_file) return;
    namespace h = header;
    const std::shared_ptr<platform::InFile> file = std::move(m_file);
    DistinctTexts names(namesList);
    DistinctTexts subjects(subjectsList);
    BlockStream in(*file);
    MessageWalk walk(in);
    MessageWalk::Message m;
    // The same walk over the same bytes meets the messages the scan listed, in the same order.
    for (std::int64_t n = 0; n < m_messages && walk.next(m); ++n) {
        using E = platform::Encoding;
        const bool utf8 = static_cast<std::size_t>(n) < m_utf8.size() && m_utf8[static_cast<std::size_t>(n)];
        const LongFields longTexts = m_long.empty() ? LongFields{} : m_long.at(static_cast<std::int32_t>(n));
        // A long text where the scan found one, else the header's field, which lies in the
        // 128-byte record with at least 32 bytes after its start.
        const auto text = [&](LongFields::Field f, h::Field field, bool& readable, E& encoding) {
            const std::string_view l = longTexts.text[static_cast<std::size_t>(f)];
            readable = l.empty();
            const bool longUtf8 = !readable && ((longTexts.utf8 >> f) & 1u) != 0;
            encoding = utf8 || longUtf8 ? E::Utf8 : E::Cp437;
            return readable ? platform::text::withoutTrailingBlanks(h::fieldView(m.header, field)) : l;
        };
        bool toReadable, fromReadable, subjectReadable;
        E toEncoding, fromEncoding, subjectEncoding;
        const std::string_view to = text(LongFields::kTo, h::kTo, toReadable, toEncoding);
        const std::string_view from = text(LongFields::kFrom, h::kFrom, fromReadable, fromEncoding);
        const std::string_view subject =
            text(LongFields::kSubject, h::kSubject, subjectReadable, subjectEncoding);
        // The three slots are fetched together before any is looked at.
        const FoldedSet::Probe toProbe = names.prepare(to, toReadable);
        const FoldedSet::Probe fromProbe = names.prepare(from, fromReadable);
        const FoldedSet::Probe subjectProbe = subjects.prepare(subject, subjectReadable);
        names.offer(toProbe, to, toEncoding);
        names.offer(fromProbe, from, fromEncoding);
        subjects.offer(subjectProbe, subject, subjectEncoding);
    }
    m_utf8.clear();
    m_utf8.shrink_to_fit();
    m_long.clear();
    names.addTo(namesList);
    subjects.addTo(subjectsList);
}

}  // namespace packet
