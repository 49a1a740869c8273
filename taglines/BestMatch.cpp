// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/BestMatch.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Text.h"

namespace taglines {

namespace {
// Ranks lines by how many distinct words they share with a message. The words of subject and body
// are first collected into one table, which is then sealed for fast lookup; after that each line
// is split by the same routine and its words are looked up. Both sides must split, fold and hash
// alike, or equal words would not meet.
bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char lower(char c) {
    return platform::text::foldAscii(static_cast<unsigned char>(c));
}

// Calls `word(start, length, hash)` for each word of the text long enough to count; the hash
// is of its lower-case letters, so that no copy of the word is made.
template <typename Word>
void eachWord(std::string_view text, Word&& word) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isLetter(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        std::uint64_t hash = 14695981039346656037ull;
        while (i < text.size() && isLetter(static_cast<unsigned char>(text[i]))) {
            hash = (hash ^ lower(text[i])) * 1099511628211ull;
            ++i;
        }
        // The pointer goes into the text itself and no zero byte ends the word, so the length must
        // go with it. "The cats" yields only "cats", since "The" has three letters.
        if (i - start >= kMatchWordMin) word(text.data() + start, i - start, hash);
    }
}

// The message's words, each with a number, in an open-addressed table: a tagline file of
// 100,000 lines asks it close to a million times.
class WordTable {
  public:
    static constexpr std::uint32_t kNone = ~0u;

    // Only for use before seal(): a word added later would get no slot, and find() would miss it.
    void add(const char* word, std::size_t length, std::uint64_t hash) {
        if (find(word, length, hash) != kNone) return;
        m_words.push_back({hash, std::string(word, length)});
        for (char& c : m_words.back().text) c = static_cast<char>(lower(c));
    }
    bool empty() const { return m_words.empty(); }
    // Builds the table once every word is in.
    void seal() {
        std::size_t size = 16;
        while (size < m_words.size() * 4) size *= 2;
        // The size is a power of two, so that `size - 1` works as a mask, and at least four times
        // the word count: 5 words need 20, which gives 32 slots. At least three quarters of the
        // slots stay empty.
        m_slots.assign(size, kNone);
        for (std::uint32_t id = 0; id < m_words.size(); ++id) {
            std::size_t at = m_words[id].hash & (size - 1);
            while (m_slots[at] != kNone) at = (at + 1) & (size - 1);
            m_slots[at] = id;
        }
    }
    std::uint32_t find(const char* word, std::size_t length, std::uint64_t hash) const {
        // Before seal() there are no slots, so the words are scanned one by one; add() relies on
        // this to drop duplicates.
        if (m_slots.empty()) {
            for (std::uint32_t id = 0; id < m_words.size(); ++id) {
                if (same(m_words[id], word, length, hash)) return id;
            }
            return kNone;
        }
        // Probes the slots in the order seal() filled them. An empty slot proves the word absent,
        // and as there is always one, the loop ends.
        for (std::size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            const std::uint32_t id = m_slots[at];
            if (id == kNone || same(m_words[id], word, length, hash)) return id;
        }
    }

  private:
    struct Word {
        std::uint64_t hash;
        std::string text;  // lower case
    };
    static bool same(const Word& w, const char* word, std::size_t length, std::uint64_t hash) {
        // Hash and length weed out nearly all other words cheaply; the letters still decide,
        // because different words can share a hash.
        if (w.hash != hash || w.text.size() != length) return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(w.text[i]) != lower(word[i])) return false;
        }
        return true;
    }

    std::vector<Word> m_words;
    std::vector<std::uint32_t> m_slots;
};
}  // namespace

std::vector<std::size_t> bestMatches(const std::vector<std::string_view>& lines, std::string_view subject,
                                     std::string_view body) {
    WordTable words;
    const auto collect = [&words](const char* w, std::size_t n, std::uint64_t h) { words.add(w, n, h); };
    eachWord(subject, collect);
    eachWord(body, collect);
    std::vector<std::size_t> best;
    // With no word long enough in the message, no line can share one.
    if (words.empty()) return best;
    words.seal();
    std::size_t most = 0;
    // The words a line shares, each counted once.
    std::vector<std::uint32_t> seen;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        seen.clear();
        eachWord(lines[at], [&](const char* w, std::size_t n, std::uint64_t h) {
            const std::uint32_t id = words.find(w, n, h);
            if (id != WordTable::kNone && std::find(seen.begin(), seen.end(), id) == seen.end())
                seen.push_back(id);
        });
        // Lines sharing 1, 2 and 2 words leave `best` as {0}, then {1}, then {1, 2}: a higher
        // count starts afresh, a tie is appended, so the indexes stay ascending.
        if (seen.empty() || seen.size() < most) continue;
        if (seen.size() > most) {
            most = seen.size();
            best.clear();
        }
        best.push_back(at);
    }
    return best;
}

}  // namespace taglines
