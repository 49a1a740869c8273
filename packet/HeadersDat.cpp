// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/HeadersDat.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "platform/Encoding.h"
#include "platform/MemoryFile.h"
#include "platform/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace packet {

namespace {

constexpr std::size_t kLineMax = 64 * 1024;  // a longer line is cut there
constexpr std::size_t kFetchAhead = 16;      // sections whose texts a find() fetches ahead
constexpr std::size_t kKeyMax = 11;          // the longest key of use: "In-Reply-To"

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A section name: hexadecimal digits, "0x" before them allowed; -1 when it is none.
std::int64_t hexOffset(std::string_view name) {
    name = trimmed(name);
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) name.remove_prefix(2);
    if (name.empty() || name.size() > 15) return -1;
    std::int64_t value = 0;
    for (char c : name) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Ids are compared by a 64-bit hash (mixed eight bytes at a time), so that no message keeps a text
// for them; 0 stands for none.
std::uint64_t idHash(std::string_view id) {
    if (id.empty()) return 0;
    const auto mix = [](std::uint64_t h) {
        h ^= h >> 31;
        h *= 0xbf58476d1ce4e5b9u;
        h ^= h >> 29;
        return h;
    };
    std::uint64_t h = 0x9e3779b97f4a7c15u ^ id.size();
    // Eight bytes at a time: a hash for each section of a large file must cost little.
    while (!id.empty()) {
        std::uint64_t word = 0;  // in the machine's byte order: the hashes are never stored
        const std::size_t n = std::min<std::size_t>(8, id.size());
        std::memcpy(&word, id.data(), n);
        h = mix(h ^ word) * 0x94d049bb133111ebu;
        id.remove_prefix(n);
    }
    h = mix(h);
    return h == 0 ? 1 : h;
}

bool truth(std::string_view v) {
    using platform::text::equalsIgnoringCase;
    return equalsIgnoringCase(v, "true") || equalsIgnoringCase(v, "yes") || equalsIgnoringCase(v, "on") ||
           v == "1";
}

}  // namespace

namespace {

// A key of a section line, told apart by its length first: most keys are of no use here.
enum class Key { kNone, kTo, kFrom, kSubject, kUtf8, kMessageId, kInReplyTo };

// `key` is `name` (written in lower case, as long as `key`), ignoring case.
bool isKey(std::string_view key, std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (platform::text::foldAscii(static_cast<unsigned char>(key[i])) != name[i]) return false;
    }
    return true;
}

Key keyOf(std::string_view key) {
    switch (key.size()) {
        case 2:
            return isKey(key, "to") ? Key::kTo : Key::kNone;
        case 4:
            if (isKey(key, "from")) return Key::kFrom;
            return isKey(key, "utf8") ? Key::kUtf8 : Key::kNone;
        case 6:
            // Today's board programs name the sender's whole name so.
            return isKey(key, "sender") ? Key::kFrom : Key::kNone;
        case 7:
            return isKey(key, "subject") ? Key::kSubject : Key::kNone;
        case 10:
            return isKey(key, "message-id") ? Key::kMessageId : Key::kNone;
        case 11:
            return isKey(key, "in-reply-to") ? Key::kInReplyTo : Key::kNone;
        default:
            return Key::kNone;
    }
}

int fieldOf(Key key) {
    switch (key) {
        case Key::kTo:
            return HeadersDat::kTo;
        case Key::kFrom:
            return HeadersDat::kFrom;
        case Key::kSubject:
            return HeadersDat::kSubject;
        default:
            return -1;
    }
}

}  // namespace

namespace {

// The block a section line (trimmed) names, or -1 when it is not a header offset of the message
// file.
std::int64_t sectionBlock(std::string_view l, std::int64_t messagesSize) {
    // Mostly hexadecimal digits and the bracket straight after them.
    std::int64_t offset = 0;
    std::size_t i = 1;
    for (; i < l.size() && i <= 15; ++i) {
        const char c = l[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) break;
        offset = offset * 16 + digit;
    }
    if (i == 1 || i >= l.size() || l[i] != ']') {
        const std::size_t close = l.find(']');
        offset = close == std::string_view::npos ? -1 : hexOffset(l.substr(1, close - 1));
    }
    const bool kept = offset >= header::kSize && offset % header::kBlockSize == 0 &&
                      offset + header::kSize <= messagesSize &&
                      offset / header::kBlockSize <= std::numeric_limits<std::uint32_t>::max();
    return kept ? offset / header::kBlockSize : -1;
}

}  // namespace

// What one part of the file says: its sections, their texts in the part's bytes, and before
// its first section the keys that belong to the section open where the part starts.
struct HeadersDat::Part {
    Raw prefix;
    std::vector<Raw> sections;
    bool sawSection = false;
    bool inKept = false;
    bool lastKept = false;

    void lines(std::string_view text, std::int64_t messagesSize) {
        sections.reserve(text.size() / 128);  // a board's section is some hundred bytes
        std::size_t start = 0;                // of the line not yet parsed
        const auto endsAt = [&](std::size_t end) {
            line(text.substr(start, std::min(end - start, kLineMax)), messagesSize);
            start = end + 1;
        };
        std::size_t at = 0;
#if defined(__SSE2__)
        // The line ends of sixteen bytes at a time: most lines are short, and a search for each
        // costs more than the line.
        const __m128i newline = _mm_set1_epi8('\n');
        for (; at + 16 <= text.size(); at += 16) {
            auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)), newline)));
            for (; ends != 0; ends &= ends - 1) endsAt(at + static_cast<std::size_t>(__builtin_ctz(ends)));
        }
#endif
        for (; at < text.size(); ++at) {
            if (text[at] == '\n') endsAt(at);
        }
        if (start < text.size()) endsAt(text.size());
    }

    void line(std::string_view raw, std::int64_t messagesSize) {
        // As trimmed() does, on pointers: every line of a large file passes here.
        const char* b = raw.data();
        const char* e = b + raw.size();
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
        // A padded value's blanks eight at a time.
        if (e > b && e[-1] == '\r') --e;
        for (std::uint64_t word; e - b >= 8; e -= 8) {
            std::memcpy(&word, e - 8, 8);
            if (word != 0x2020202020202020ull) break;
        }
        while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\r')) --e;
        if (b == e || *b == ';' || *b == '#') return;
        const std::string_view l(b, static_cast<std::size_t>(e - b));
        if (*b == '[') {
            sawSection = true;
            const std::int64_t block = sectionBlock(l, messagesSize);
            lastKept = inKept = block >= 0;
            if (!inKept) return;
            sections.emplace_back();
            sections.back().block = static_cast<std::uint32_t>(block);
            return;
        }
        if (sawSection && !inKept) return;
        // Every key of use begins with one of these letters (the line's first byte, as it is
        // trimmed): most lines of a board's file are passed at this.
        switch (*b | 0x20) {
            case 't':
            case 'f':
            case 's':
            case 'u':
            case 'm':
            case 'i':
                break;
            default:
                return;
        }
        // By hand: find_first_of with a set of two searches that set once for every byte. A key
        // of use is at most kKeyMax bytes, blanks after it aside.
        const char* colon = b;
#if defined(__SSE2__)
        // The key's end among the line's first sixteen bytes at once, when they are there.
        if (e - b >= 16) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(first, _mm_set1_epi8(':')), _mm_cmpeq_epi8(first, _mm_set1_epi8('=')))));
            if (ends != 0 && static_cast<std::size_t>(__builtin_ctz(ends)) <= kKeyMax)
                colon = b + __builtin_ctz(ends);
        }
#endif
        for (; colon < e; ++colon) {
            const char c = *colon;
            if (c == ':' || c == '=') break;
            if (colon - b >= static_cast<std::ptrdiff_t>(kKeyMax) && c != ' ' && c != '\t' && c != '\r')
                return;
        }
        if (colon == e) return;
        const char* keyEnd = colon;
        while (keyEnd > b && (keyEnd[-1] == ' ' || keyEnd[-1] == '\t' || keyEnd[-1] == '\r')) --keyEnd;
        const Key key = keyOf(std::string_view(b, static_cast<std::size_t>(keyEnd - b)));
        if (key == Key::kNone) return;
        const char* v = colon + 1;
        while (v < e && (*v == ' ' || *v == '\t')) ++v;
        const std::string_view value(v, static_cast<std::size_t>(e - v));
        Raw& s = sawSection ? sections.back() : prefix;
        // The first of two keys counts.
        if (const int f = fieldOf(key); f >= 0 && (s.given & (1u << f)) == 0) {
            s.given = static_cast<std::uint8_t>(s.given | (1u << f));
            s.field[f] = platform::fitBytes(value, platform::Encoding::Utf8, kTextMax);
        }
        if (key == Key::kUtf8 && s.utf8 == 0) s.utf8 = truth(value) ? 2 : 1;
        if (key == Key::kMessageId && s.id == 0) s.id = idHash(value);
        if (key == Key::kInReplyTo && s.reply == 0) s.reply = idHash(value);
    }
};

namespace {

// The start of the last line before `end` that begins with "[" (a section's), past the
// text's first byte; 0 when there is none.
std::size_t sectionBefore(std::string_view text, std::size_t end) {
    while (end > 1) {
        const void* bracket = memrchr(text.data() + 1, '[', end - 1);
        if (!bracket) return 0;
        end = static_cast<std::size_t>(static_cast<const char*>(bracket) - text.data());
        if (text[end - 1] == '\n') return end;
    }
    return 0;
}

// The parts of `text`, from line starts, each parsed by a thread of its own (the first on the
// calling thread), so that a HEADERS.DAT read whole costs little more than its reading.
template <typename Part>
std::vector<Part> parsedInParts(std::string_view text, std::int64_t messagesSize) {
    constexpr std::size_t kPartMin = std::size_t{1} << 19;
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                                std::max<std::size_t>(1, text.size() / kPartMin));
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < threads; ++i) {
        const void* nl = memrchr(text.data(), '\n', i * text.size() / threads);
        const std::size_t at =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : 0;
        if (at > starts.back()) starts.push_back(at);
    }
    starts.push_back(text.size());
    std::vector<Part> parts(starts.size() - 1);
    std::vector<std::thread> pool;
    for (std::size_t p = 1; p < parts.size(); ++p) {
        pool.emplace_back([part = &parts[p], lines = text.substr(starts[p], starts[p + 1] - starts[p]),
                           messagesSize] { part->lines(lines, messagesSize); });
    }
    parts[0].lines(text.substr(0, starts[1]), messagesSize);
    for (std::thread& t : pool) t.join();
    return parts;
}

}  // namespace

void HeadersDat::clear() {
    m_sections.clear();
    m_names.clear();
    m_subjects.clear();
    // Number 0 is the empty text: a field not given.
    m_names.add(m_names.prepare({}, platform::Encoding::Utf8));
    m_subjects.add(m_subjects.prepare({}, platform::Encoding::Utf8));
    m_openKept = false;
    m_cursor = 0;
    m_answers.clear();
    m_readError = false;
    m_streamed = 0;
}

void HeadersDat::parseLines(std::string_view text, std::int64_t messagesSize, Ids& ids) {
    std::vector<Part> parts = parsedInParts<Part>(text, messagesSize);
    // The parts joined in order, each text by its number in the table.
    const auto number = [this](int f, std::string_view t) -> FieldTexts::Id {
        FieldTexts& texts = f == kSubject ? m_subjects : m_names;
        return t.empty() ? 0 : texts.add(texts.prepare(t, platform::Encoding::Utf8), t);
    };
    for (Part& part : parts) {
        if (m_openKept) {
            Stored& s = m_sections.back();
            const Raw& prefix = part.prefix;
            for (int f = 0; f < 3; ++f) {
                if ((prefix.given & (1u << f)) == 0 || (s.given & (1u << f)) != 0) continue;
                s.given = static_cast<std::uint8_t>(s.given | (1u << f));
                s.field[f] = number(f, prefix.field[f]);
            }
            if (s.utf8 == 0) s.utf8 = prefix.utf8;
            if (ids.id.back() == 0) ids.id.back() = prefix.id;
            const std::size_t open = m_sections.size() - 1;
            if (prefix.reply != 0 && (ids.inReplyTo.empty() || ids.inReplyTo.back().section != open))
                ids.inReplyTo.push_back({open, prefix.reply});
        }
        for (const Raw& r : part.sections) {
            Stored s{r.block, 0, {0, 0, 0}, r.utf8, r.given};
            for (int f = 0; f < 3; ++f) s.field[f] = number(f, r.field[f]);
            if (r.reply != 0) ids.inReplyTo.push_back({m_sections.size(), r.reply});
            m_sections.push_back(s);
            ids.id.push_back(r.id);
        }
        if (part.sawSection) m_openKept = part.lastKept;
    }
}

bool HeadersDat::read(platform::InFile& file, std::int64_t messagesSize) {
    clear();
    Ids ids;
    // Room for an id a section a block, the most there can be: what is not used is never
    // touched, and nothing moves to grow.
    const auto most = static_cast<std::size_t>(std::max<std::int64_t>(messagesSize / header::kBlockSize, 0));
    ids.id.reserve(most);
    if (!file.seek(0)) {
        clear();
        return false;
    }
    // A piece at a time, its whole lines parsed and the start of its last one kept for the
    // next, beside room for what is left of a line the last piece cut.
    const std::size_t step = std::max<std::size_t>(m_pieceSize, 1);
    std::vector<char> piece(step + kLineMax);
    std::size_t length = 0;
    bool skipping = false;  // in the rest of a line longer than kLineMax
    for (;;) {
        const std::int64_t got = file.read(piece.data() + length,
                                           static_cast<std::int64_t>(std::min(step, piece.size() - length)));
        if (got < 0) {
            clear();
            return false;
        }
        const bool end = got == 0;
        length += static_cast<std::size_t>(got);
        std::string_view text(piece.data(), length);
        if (skipping) {
            const std::size_t nl = text.find('\n');
            if (nl == std::string_view::npos && !end) {
                length = 0;
                continue;
            }
            const std::size_t skip = nl == std::string_view::npos ? length : nl + 1;
            std::memmove(piece.data(), piece.data() + skip, length - skip);
            length -= skip;
            text = std::string_view(piece.data(), length);
            skipping = false;
        }
        const std::size_t whole = end ? length : text.rfind('\n') + 1;  // npos + 1 is 0
        if (!end && whole == 0 && length >= kLineMax) {
            // A line longer than kLineMax: its first bytes count, the rest is stepped over.
            parseLines(text.substr(0, kLineMax), messagesSize, ids);
            length = 0;
            skipping = true;
            continue;
        }
        parseLines(text.substr(0, whole), messagesSize, ids);
        std::memmove(piece.data(), piece.data() + whole, length - whole);
        length -= whole;
        if (end) break;
    }
    finish(ids);
    return true;
}

void HeadersDat::parse(std::string_view text, std::int64_t messagesSize) {
    platform::MemoryInFile file{std::string(text)};
    const std::size_t piece = m_pieceSize;
    m_pieceSize = std::max<std::size_t>(text.size(), 1);
    read(file, messagesSize);
    m_pieceSize = piece;
}

void HeadersDat::finish(Ids& ids) {
    Sections& s = m_sections;
    // By offset, the first section of the file before any later one for the same offset. A
    // board writes them in order, so that mostly nothing moves.
    bool ordered = true;
    for (std::size_t i = 1; i < s.size() && ordered; ++i) ordered = s[i - 1].block < s[i].block;
    if (!ordered) {
        std::vector<std::uint32_t> order(s.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&s](std::uint32_t a, std::uint32_t b) { return s[a].block < s[b].block; });
        Sections sorted;
        std::vector<std::uint64_t> sortedIds;
        std::vector<std::size_t> place(s.size(), SIZE_MAX);  // of each section kept, in `sorted`
        sortedIds.reserve(s.size());
        for (const std::uint32_t i : order) {
            if (!sorted.empty() && sorted.back().block == s[i].block) continue;
            place[i] = sorted.size();
            sorted.push_back(s[i]);
            sortedIds.push_back(ids.id[i]);
        }
        std::vector<Ids::Reply> replies;
        for (const Ids::Reply& r : ids.inReplyTo) {
            if (place[r.section] != SIZE_MAX) replies.push_back({place[r.section], r.hash});
        }
        std::sort(replies.begin(), replies.end(),
                  [](const Ids::Reply& a, const Ids::Reply& b) { return a.section < b.section; });
        s = std::move(sorted);
        ids.id = std::move(sortedIds);
        ids.inReplyTo = std::move(replies);
    }
    findAnswers(
        ids, [&s](std::size_t k) { return s[k].block; },
        [&s](std::size_t k, std::uint32_t block) { s[k].answers = block; });
    ids = {};
}

void HeadersDat::Sections::push_back(const Stored& s) {
    if (m_size % kChunk == 0) {
        m_chunks.emplace_back();
        m_chunks.back().reserve(kChunk);
    }
    m_chunks.back().push_back(s);
    ++m_size;
}

void HeadersDat::Sections::clear() {
    m_chunks.clear();
    m_size = 0;
    m_released = 0;
}

void HeadersDat::Sections::releaseBefore(std::size_t i) {
    for (; (m_released + 1) * kChunk <= std::min(i, m_size); ++m_released)
        std::vector<Stored>().swap(m_chunks[m_released]);
}

std::size_t HeadersDat::firstFrom(std::uint32_t block) const {
    std::size_t low = m_sections.first();
    std::size_t high = m_sections.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (m_sections[mid].block < block) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

void HeadersDat::release(std::int64_t offset) {
    if (offset <= 0 || offset / header::kBlockSize > std::numeric_limits<std::uint32_t>::max()) return;
    m_sections.releaseBefore(firstFrom(static_cast<std::uint32_t>(offset / header::kBlockSize)));
}

// Each In-Reply-To to the block of the first section of the message file that gives its
// Message-ID. The ids are put in buckets by their top bits, about one id a bucket, by a
// counting pass: a lookup costs a step or two even in a table of millions.
template <typename BlockOf, typename Answers>
void HeadersDat::findAnswers(const Ids& ids, const BlockOf& blockOf, const Answers& answers) {
    m_answers.clear();
    if (ids.inReplyTo.empty()) return;
    const auto count = static_cast<std::size_t>(
        std::count_if(ids.id.begin(), ids.id.end(), [](std::uint64_t id) { return id != 0; }));
    int bits = 1;
    while (bits < 32 && (std::size_t{1} << bits) < count) ++bits;
    const auto bucket = [bits](std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - bits)); };
    // The sections of bucket b are sections[first[b]] up to sections[first[b + 1]], in file
    // order, since the sections are: the first of an id there is the first in the file.
    std::vector<std::uint32_t> first((std::size_t{1} << bits) + 1, 0);
    for (const std::uint64_t id : ids.id) {
        if (id != 0) ++first[bucket(id) + 1];
    }
    for (std::size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    std::vector<std::uint32_t> sections(count);
    {
        std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
        for (std::size_t k = 0; k < ids.id.size(); ++k) {
            if (ids.id[k] != 0) sections[next[bucket(ids.id[k])]++] = static_cast<std::uint32_t>(k);
        }
    }
    // Crafted ids can crowd one bucket: such a bucket is sorted by id, file order kept among
    // equal ones, so that a lookup there is a binary search and never a walk of the bucket.
    constexpr std::uint32_t kCrowded = 8;
    const auto byId = [&ids](std::uint32_t x, std::uint32_t y) { return ids.id[x] < ids.id[y]; };
    for (std::size_t b = 0; b + 1 < first.size(); ++b) {
        if (first[b + 1] - first[b] > kCrowded)
            std::stable_sort(sections.begin() + first[b], sections.begin() + first[b + 1], byId);
    }
    for (const Ids::Reply& r : ids.inReplyTo) {
        const std::size_t b = bucket(r.hash);
        auto at = sections.begin() + first[b];
        const auto end = sections.begin() + first[b + 1];
        if (end - at > kCrowded) {
            at = std::lower_bound(at, end, r.hash,
                                  [&ids](std::uint32_t k, std::uint64_t hash) { return ids.id[k] < hash; });
        } else {
            while (at != end && ids.id[*at] != r.hash) ++at;
        }
        if (at == end || ids.id[*at] != r.hash) continue;
        const std::uint32_t block = blockOf(*at);
        const std::uint32_t from = blockOf(r.section);
        if (block == from) continue;
        answers(r.section, block);
        m_answers.push_back(
            {std::int64_t{from} * header::kBlockSize, std::int64_t{block} * header::kBlockSize});
    }
}

namespace {

// Calls `take` with each line of the file from its start, cut to kLineMax, until it returns
// false. False on a read error.
template <typename Take>
bool eachLine(platform::InFile& file, const Take& take) {
    if (!file.seek(0)) return false;
    std::vector<char> piece(std::size_t{1} << 20);
    std::string line;
    for (;;) {
        const std::int64_t got = file.read(piece.data(), static_cast<std::int64_t>(piece.size()));
        if (got < 0) return false;
        if (got == 0) break;
        std::string_view text(piece.data(), static_cast<std::size_t>(got));
        for (std::size_t nl; (nl = text.find('\n')) != std::string_view::npos; text.remove_prefix(nl + 1)) {
            if (line.empty()) {
                if (!take(text.substr(0, std::min(nl, kLineMax)))) return true;
            } else {
                line.append(text.substr(0, nl));
                if (!take(std::string_view(line).substr(0, kLineMax))) return true;
                line.clear();
            }
        }
        if (line.size() < kLineMax) line.append(text.substr(0, kLineMax - line.size()));
    }
    if (!line.empty()) take(line);
    return true;
}

// A line of the file as the ids see it: a section's name sets `offset` to the header offset it
// names (-1 for none) and gives true; a Message-ID or In-Reply-To line of a section named so
// goes to `id(key, value)`, the value cut to HeadersDat::kTextMax.
template <typename Id>
bool idLine(std::string_view raw, std::int64_t messagesSize, std::int64_t& offset, const Id& id) {
    const std::string_view l = trimmed(raw);
    if (l.empty() || l.front() == ';' || l.front() == '#') return false;
    if (l.front() == '[') {
        const std::int64_t block = sectionBlock(l, messagesSize);
        offset = block >= 0 ? block * header::kBlockSize : -1;
        return true;
    }
    std::size_t colon = 0;
    while (colon < l.size() && l[colon] != ':' && l[colon] != '=') ++colon;
    if (offset < 0 || colon == l.size()) return false;
    const Key key = keyOf(trimmed(l.substr(0, colon)));
    if (key != Key::kMessageId && key != Key::kInReplyTo) return false;
    id(key, platform::fitBytes(trimmed(l.substr(colon + 1)), platform::Encoding::Utf8, HeadersDat::kTextMax));
    return false;
}

}  // namespace

bool HeadersDat::readIds(platform::InFile& file, std::int64_t messagesSize, std::vector<IdTexts>& ids) {
    ids.clear();
    std::int64_t offset = -1;  // of the section the lines belong to; -1 for none kept
    const bool read = eachLine(file, [&](std::string_view line) {
        idLine(line, messagesSize, offset, [&](Key key, std::string_view value) {
            if (ids.empty() || ids.back().offset != offset) ids.push_back({offset, {}, {}});
            std::string& text = key == Key::kMessageId ? ids.back().messageId : ids.back().inReplyTo;
            if (text.empty()) text = value;
        });
        return true;
    });
    if (!read) return false;
    // By offset; of two sections for one offset the first in the file counts.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const IdTexts& a, const IdTexts& b) { return a.offset < b.offset; });
    ids.erase(std::unique(ids.begin(), ids.end(),
                          [](const IdTexts& a, const IdTexts& b) { return a.offset == b.offset; }),
              ids.end());
    return true;
}

std::string HeadersDat::messageIdAt(platform::InFile& file, std::int64_t messagesSize, std::int64_t at) {
    std::string found;
    std::int64_t offset = -1;
    eachLine(file, [&](std::string_view line) {
        const bool wasInside = offset == at;
        const bool section = idLine(line, messagesSize, offset, [&](Key key, std::string_view value) {
            if (offset == at && key == Key::kMessageId && found.empty()) found = value;
        });
        // Only the first section for the offset counts: the file is read to that section's end.
        return !(section && wasInside);
    });
    return found;
}

bool HeadersDat::writeMoved(std::string_view text, const std::vector<Moved>& moved, platform::OutFile& out) {
    bool keep = true;      // the lines before the first section
    std::size_t kept = 0;  // where the run of kept lines not yet written starts
    bool ok = true;
    const auto flush = [&](std::size_t end) {
        if (keep && end > kept) ok = ok && out.write(text.substr(kept, end - kept));
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        const std::string_view line = text.substr(at, end - at);
        const std::string_view l = trimmed(line);
        if (!l.empty() && l.front() == '[') {
            flush(at);
            const std::size_t close = l.find(']');
            const std::int64_t offset =
                close == std::string_view::npos ? -1 : hexOffset(l.substr(1, close - 1));
            const auto m = std::lower_bound(moved.begin(), moved.end(), offset,
                                            [](const Moved& x, std::int64_t o) { return x.from < o; });
            keep = offset >= 0 && m != moved.end() && m->from == offset;
            if (keep) {
                char name[24];
                const int n =
                    std::snprintf(name, sizeof name, "[%llx]", static_cast<unsigned long long>(m->to));
                ok = ok && out.write(std::string_view(name, static_cast<std::size_t>(n)));
                ok = ok && out.write(line.substr(line.find(']') + 1));  // its line end too
            }
            kept = end;
        }
        at = end;
    }
    flush(text.size());
    return ok;
}

struct HeadersDat::Stream {
    // A piece from the start of a section, and its whole sections.
    struct Piece {
        // Room for a piece and the start of a section before it, left as it comes: only what is
        // read into it is ever touched.
        std::unique_ptr<char[]> bytes;
        std::size_t whole = 0;  // the length of its whole sections
        std::vector<Raw> sections;
        bool parsed = false;
    };
    static constexpr std::size_t kAhead = 2;  // pieces parsed ahead of the scan
    // A quarter of a megabyte: what the stream holds at once, a piece for each parser and those
    // ahead with the sections parsed of each, stays small beside the scan's lists.
    static constexpr std::size_t kPiece = std::size_t{1} << 18;

    std::unique_ptr<platform::InFile> file;
    std::int64_t messagesSize = 0;
    std::size_t step = 0;
    std::size_t firstStep = std::size_t{32} << 10;  // the reader's: how much the next piece reads first

    // Shared with the reader and the parsers.
    std::mutex lock;
    std::condition_variable changed;  // for the scan: a piece ready, the reader done
    std::condition_variable toDo;     // for the parsers: a piece to parse, or no more
    std::condition_variable parsed;   // for the reader: a piece parsed, or room in `ready`
    std::deque<std::unique_ptr<Piece>> ready;
    std::vector<std::unique_ptr<Piece>> spares;  // those the scan is done with, to be filled again
    std::deque<Piece*> unparsed;                 // of `reading`, those no parser has taken yet
    bool done = false;                           // the reader has stopped
    bool stop = false;                           // asked to stop
    // The reader's: the pieces read and not yet ready, in file order.
    std::deque<std::unique_ptr<Piece>> reading;
    // The reader's, until it is done (then the scan's).
    bool readError = false;  // at a piece that could not be read
    bool unordered = false;  // at a section out of order or longer than a piece
    // The reader's, until it is done: every section's block and ids, for the answers.
    std::vector<std::uint32_t> blocks;
    Ids ids;

    // The scan's.
    std::unique_ptr<Piece> current;
    std::size_t next = 0;         // the first section in `current` not yet passed by a find()
    std::uint32_t lastAsked = 0;  // the block find() was last asked for
    bool walked = false;          // whether the sections ascend is known
    bool ascend = false;          // they do
    std::thread reader;
    std::vector<std::thread> parsers;
    std::unique_ptr<platform::InFile> walkFile;  // the same file, for the walk
    // The message file for each parser, or none.
    std::vector<std::unique_ptr<platform::InFile>> messageFiles;

    ~Stream() { stopReading(); }

    void stopReading() {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        changed.notify_all();
        toDo.notify_all();
        parsed.notify_all();
        if (reader.joinable()) reader.join();
        for (std::thread& t : parsers) t.join();
        parsers.clear();
    }

    bool ascending() {
        if (!walkFile->seek(0)) return false;
        const std::unique_ptr<char[]> room(new char[2 * step]);
        char* const bytes = room.get();
        std::size_t length = 0;
        std::int64_t last = -1;
        for (bool ended = false; !ended;) {
            if (length >= step) return false;  // a line longer than a piece
            const std::int64_t got = walkFile->read(bytes + length, static_cast<std::int64_t>(step));
            if (got < 0) return false;  // the reading proper says so
            ended = static_cast<std::size_t>(got) < step;
            length += static_cast<std::size_t>(got);
            const std::string_view text(bytes, length);
            // The whole lines; at the end, all of it.
            const void* nl = ended ? nullptr : memrchr(text.data(), '\n', text.size());
            const std::size_t whole =
                ended ? text.size()
                : nl  ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1
                      : 0;
            for (std::size_t at = 0; at < whole;) {
                const void* found = std::memchr(text.data() + at, '[', whole - at);
                if (!found) break;
                const std::size_t bracket =
                    static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
                // A section line: only blanks before it on its line.
                std::size_t start = bracket;
                while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
                const void* lineEnd = std::memchr(text.data() + bracket, '\n', whole - bracket);
                const std::size_t end =
                    lineEnd ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - text.data())
                            : whole;
                if (start == 0 || text[start - 1] == '\n') {
                    const std::int64_t block = sectionBlock(
                        trimmed(text.substr(start, std::min(end - start, kLineMax))), messagesSize);
                    if (block >= 0) {
                        if (block <= last) return false;
                        last = block;
                    }
                }
                at = end + 1;
            }
            std::memmove(bytes, bytes + whole, length - whole);
            length -= whole;
        }
        return true;
    }

    // How many pieces are parsed at once, a thread each beside the scan and the reader: a few,
    // since more of them reading at once slow the scan more than they speed the stream.
    static std::size_t parserCount() {
        const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
        return std::clamp<std::size_t>(cores > 2 ? cores - 2 : 1, 1, 3);
    }

    // A parser thread: whole pieces, each on its own, until the reader has no more; with the
    // message file, each piece's messages looked at too.
    void parse(platform::InFile* messages) {
        std::vector<char> messageBytes;
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock<std::mutex> hold(lock);
                toDo.wait(hold, [this] { return stop || done || !unparsed.empty(); });
                if (stop || unparsed.empty()) return;
                piece = unparsed.front();
                unparsed.pop_front();
            }
            // Keys before the file's first section belong to none; every later piece starts
            // with one.
            Part part;
            part.sections = std::move(piece->sections);
            part.sections.clear();
            part.lines(std::string_view(piece->bytes.get(), piece->whole), messagesSize);
            piece->sections = std::move(part.sections);
            if (messages) lookAtMessages(piece->sections, *messages, messageBytes);
            {
                const std::lock_guard<std::mutex> hold(lock);
                piece->parsed = true;
            }
            parsed.notify_one();
        }
    }

    // The reader thread: pieces read while those before them are parsed, each handed to the
    // scan in file order once parsed, until the file's end or a reason to stop.
    void read() {
        std::vector<char> carried;  // the start of a section a piece ended inside
        std::uint32_t lastBlock = 0;
        bool ended = false;
        const std::size_t parsing = parserCount();
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            // What is parsed at the front goes to the scan, in order, while there is room.
            while (!stop && !reading.empty() && reading.front()->parsed && ready.size() < kAhead) {
                std::unique_ptr<Piece> piece = std::move(reading.front());
                reading.pop_front();
                hold.unlock();
                for (const Raw& r : piece->sections) {
                    if (!blocks.empty() && r.block <= lastBlock) unordered = true;
                    lastBlock = r.block;
                    if (r.reply != 0) ids.inReplyTo.push_back({blocks.size(), r.reply});
                    blocks.push_back(r.block);
                    ids.id.push_back(r.id);
                }
                hold.lock();
                if (unordered) break;
                ready.push_back(std::move(piece));
                // Told with the lock let go, so that the thread woken does not wait for it at once.
                hold.unlock();
                changed.notify_all();
                hold.lock();
            }
            if (stop || unordered) break;
            // As many pieces read as there are parsers, and one more, so that none waits; the
            // reading goes on while they parse.
            if (ended || readError || reading.size() > parsing) {
                if (reading.empty()) break;
                parsed.wait(hold,
                            [this] { return stop || (reading.front()->parsed && ready.size() < kAhead); });
                continue;
            }
            hold.unlock();
            std::size_t whole = 0;
            std::unique_ptr<Piece> piece = nextBytes(carried, ended, whole);
            // The parsers start as the pieces come, so that the first is parsed at once.
            if (piece && parsers.size() < parsing) {
                const std::size_t i = parsers.size();
                platform::InFile* messages = i < messageFiles.size() ? messageFiles[i].get() : nullptr;
                parsers.emplace_back([this, messages] { parse(messages); });
            }
            hold.lock();
            if (!piece) continue;
            piece->whole = whole;
            piece->parsed = false;
            unparsed.push_back(piece.get());
            reading.push_back(std::move(piece));
            hold.unlock();
            toDo.notify_one();
            hold.lock();
        }
        done = true;
        hold.unlock();
        toDo.notify_all();
        changed.notify_all();
    }

    // What the message file says of each section's message, from its bytes under the piece's
    // sections (which ascend), read at once. A message that cannot be read so is left as not
    // looked at, for the scan to look at itself.
    void lookAtMessages(std::vector<Raw>& sections, platform::InFile& messages,
                        std::vector<char>& bytes) const {
        namespace h = header;
        // Sections out of order send the stream back to a reading of the whole file.
        for (std::size_t i = 1; i < sections.size(); ++i) {
            if (sections[i].block <= sections[i - 1].block) return;
        }
        if (sections.empty()) return;
        const std::int64_t from = std::int64_t{sections.front().block} * h::kBlockSize;
        const std::int64_t lastHeader = std::int64_t{sections.back().block} * h::kBlockSize + h::kSize;
        if (lastHeader - from > kMessagesMost || !readMessages(messages, from, lastHeader, bytes, 0)) return;
        // How far the messages reach, each as long as its header says.
        std::int64_t to = lastHeader;
        for (Raw& r : sections) {
            const std::int64_t at = std::int64_t{r.block} * h::kBlockSize;
            const int count =
                h::blockCount(reinterpret_cast<const unsigned char*>(bytes.data() + (at - from)));
            const std::int64_t end = at + std::int64_t{count} * h::kBlockSize;
            if (count < 1 || end > messagesSize || end - from > kMessagesMost) continue;
            r.blocks = count;
            to = std::max(to, end);
        }
        if (to > lastHeader && !readMessages(messages, lastHeader, to, bytes, lastHeader - from)) {
            for (Raw& r : sections) r.blocks = 0;
            return;
        }
        static constexpr std::array<h::Field, 3> kFields{h::kTo, h::kFrom, h::kSubject};
        for (Raw& r : sections) {
            if (r.blocks == 0) continue;
            const char* rec = bytes.data() + (std::int64_t{r.block} * h::kBlockSize - from);
            const auto* record = reinterpret_cast<const unsigned char*>(rec);
            const std::string_view body(rec + h::kSize,
                                        static_cast<std::size_t>(r.blocks - 1) * h::kBlockSize);
            if (r.utf8 == 0) r.bodyUtf8 = isUtf8Body(body) ? 1 : 0;
            for (std::size_t f = 0; f < 3; ++f) {
                if (!r.field[f].empty() && isHeaderField(r.field[f], h::fieldView(record, kFields[f])))
                    r.same = static_cast<std::uint8_t>(r.same | (1u << f));
            }
            // The line as the scan makes it of what was found, hashed here and not there.
            Section found;
            give(found, r, std::int64_t{r.block} * h::kBlockSize);
            MessageLines::hash(shownLine(record, messageTexts(record, body, &found, true)), r.probes);
            r.hashed = true;
        }
    }
    // The most of the message file read for one piece: the messages of a piece reaching further
    // the scan looks at itself.
    static constexpr std::int64_t kMessagesMost = std::int64_t{16} << 20;

    // The message file's bytes [from, to) into `bytes` at `into`.
    static bool readMessages(platform::InFile& messages, std::int64_t from, std::int64_t to,
                             std::vector<char>& bytes, std::int64_t into) {
        const auto end = static_cast<std::size_t>(into + (to - from));
        if (bytes.size() < end) bytes.resize(end);
        return messages.seek(from) && messages.read(bytes.data() + into, to - from) == to - from;
    }

    // The next piece's bytes, after what the last one left unfinished; `whole`, the length of
    // its whole sections. Nullptr when there is none to parse.
    std::unique_ptr<Piece> nextBytes(std::vector<char>& carried, bool& ended, std::size_t& whole) {
        if (carried.size() >= step) {
            unordered = true;  // a section longer than a piece
            return nullptr;
        }
        std::unique_ptr<Piece> piece;
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (!spares.empty()) {
                piece = std::move(spares.back());
                spares.pop_back();
            }
        }
        if (!piece) piece = std::make_unique<Piece>();
        piece->sections.clear();
        if (!piece->bytes) piece->bytes.reset(new char[2 * step]);
        if (!carried.empty()) std::memcpy(piece->bytes.get(), carried.data(), carried.size());
        // The first pieces are small and each twice the one before, so that the scan starts at
        // once and the parsers are ahead of it by the time the pieces are whole.
        std::size_t length = carried.size();
        for (std::size_t want = std::min(step, firstStep);;) {
            const std::int64_t got = file->read(piece->bytes.get() + length, static_cast<std::int64_t>(want));
            if (got < 0) {
                readError = true;
                return nullptr;
            }
            length += static_cast<std::size_t>(got);
            ended = static_cast<std::size_t>(got) < want;
            // Up to the last section's start: the sections before it are whole.
            whole = ended ? length : sectionBefore(std::string_view(piece->bytes.get(), length), length);
            const std::size_t fresh = length - carried.size();
            if (whole > 0 || ended || fresh >= step) break;
            want = step - fresh;  // a section longer than the piece so far
        }
        firstStep = std::min(step, 2 * firstStep);
        if (whole == 0 && !ended) {
            unordered = true;
            return nullptr;
        }
        const std::string_view text(piece->bytes.get(), length);
        carried.assign(text.begin() + static_cast<std::ptrdiff_t>(whole), text.end());
        return piece;
    }

    // Whether the sections the file keeps ascend, each once: a walk over its section lines
    // alone, made when a message is first found without a section. Until it is known, no message
    // can be said to have none, since one could come later in the file; a board that writes a
    // section for every message is never walked so, and its file is read once.
    bool walk() {
        if (!walked) {
            ascend = ascending();
            walked = true;
        }
        return ascend;
    }

    // The next piece read, or nullptr when the reader is done; the one before it is kept for
    // the reader to fill again.
    std::unique_ptr<Piece> take(std::unique_ptr<Piece> used) {
        std::unique_lock<std::mutex> hold(lock);
        if (used) spares.push_back(std::move(used));
        changed.wait(hold, [this] { return done || !ready.empty(); });
        std::unique_ptr<Piece> piece;
        if (!ready.empty()) {
            piece = std::move(ready.front());
            ready.pop_front();
        }
        hold.unlock();
        parsed.notify_one();  // room in `ready`
        return piece;
    }
};

HeadersDat::HeadersDat() = default;

HeadersDat::~HeadersDat() = default;

bool HeadersDat::stream(std::unique_ptr<platform::InFile> file, std::unique_ptr<platform::InFile> again,
                        std::int64_t messagesSize, const Opener& messages) {
    clear();
    m_stream.reset();
    if (!file->seek(0)) return false;
    m_stream = std::make_unique<Stream>();
    Stream& st = *m_stream;
    st.file = std::move(file);
    st.walkFile = std::move(again);
    st.messagesSize = messagesSize;
    if (messages) {
        for (std::size_t i = 0; i < Stream::parserCount(); ++i) st.messageFiles.push_back(messages());
    }
    st.step = std::clamp<std::size_t>(m_pieceSize, 1, Stream::kPiece);
    st.reader = std::thread([&st] { st.read(); });
    // The first piece, so that a file that cannot be read at all says so now.
    if (!nextPiece() && m_readError) {
        clear();
        return false;
    }
    return true;
}

bool HeadersDat::nextPiece() {
    Stream& st = *m_stream;
    st.current = st.take(std::move(st.current));
    st.next = 0;
    if (st.current) return true;
    if (st.reader.joinable()) st.reader.join();
    if (st.unordered) {
        readWhole();
    } else if (st.readError) {
        m_readError = true;
        endStream();
    }
    return false;
}

void HeadersDat::readWhole() {
    m_stream->stopReading();
    std::unique_ptr<platform::InFile> file = std::move(m_stream->file);
    const std::int64_t messagesSize = m_stream->messagesSize;
    m_stream.reset();
    if (!read(*file, messagesSize)) m_readError = true;
}

void HeadersDat::endStream() {
    m_stream.reset();
}

const std::vector<HeadersDat::Answer>& HeadersDat::answers() {
    while (m_stream && nextPiece()) {
    }
    if (m_stream) {
        Stream& st = *m_stream;
        findAnswers(
            st.ids, [&st](std::size_t k) { return st.blocks[k]; }, [](std::size_t, std::uint32_t) {});
        m_streamed = st.blocks.size();
        endStream();
    }
    return m_answers;
}

std::size_t HeadersDat::described() {
    answers();
    return m_sections.empty() ? m_streamed : m_sections.size();
}

void HeadersDat::give(Section& out, const Raw& r, std::int64_t offset) {
    out.offset = offset;
    out.utf8Given = r.utf8 != 0;
    out.utf8 = r.utf8 == 2;
    out.answers = -1;
    for (int f = 0; f < 3; ++f) out.field[f] = r.field[f];
    out.blocks = r.blocks;
    out.bodyUtf8 = r.bodyUtf8 != 0;
    out.sameAsHeader = r.same;
    out.probes = r.hashed ? &r.probes : nullptr;
}

const HeadersDat::Section* HeadersDat::find(std::int64_t offset) {
    if (offset < 0 || offset % header::kBlockSize != 0 ||
        offset / header::kBlockSize > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    const auto block = static_cast<std::uint32_t>(offset / header::kBlockSize);
    if (m_stream) {
        Stream& st = *m_stream;
        if (block < st.lastAsked) {
            readWhole();
        } else {
            st.lastAsked = block;
            while (st.current) {
                const std::vector<Raw>& sections = st.current->sections;
                while (st.next < sections.size() && sections[st.next].block < block) ++st.next;
                if (st.next < sections.size() || !nextPiece()) break;
            }
            // The stream may have ended there: the table was read whole, or the file was done.
            const bool streaming = m_stream != nullptr;
            const Raw* r = streaming && st.current && st.next < st.current->sections.size() &&
                                   st.current->sections[st.next].block == block
                               ? &st.current->sections[st.next]
                               : nullptr;
            // A section further on could still name it, unless the sections ascend.
            if (streaming && !r && !st.walk()) readWhole();
            if (m_stream) {
                if (!r) return nullptr;
                // The sections a few messages on, and their texts, were parsed on another core:
                // fetched now, they are here when their messages are.
                const std::vector<Raw>& sections = st.current->sections;
                if (st.next + kFetchAhead < sections.size()) {
                    const Raw& ahead = sections[st.next + kFetchAhead];
                    for (std::size_t f = 0; f < 3; ++f) {
                        const std::string_view t = ahead.field[f];
                        // Only a text the header does not say is read, and it may span two lines.
                        if (t.empty() || ((ahead.same >> f) & 1u) != 0) continue;
                        __builtin_prefetch(t.data());
                        __builtin_prefetch(t.data() + t.size() - 1);
                    }
                }
                if (st.next + 2 * kFetchAhead < sections.size()) {
                    const char* ahead = reinterpret_cast<const char*>(&sections[st.next + 2 * kFetchAhead]);
                    for (std::size_t at = 0; at < sizeof(Raw); at += 64) __builtin_prefetch(ahead + at);
                    __builtin_prefetch(ahead + sizeof(Raw) - 1);
                }
                give(m_found, *r, offset);
                return &m_found;
            }
        }
    }
    if (m_sections.empty()) return nullptr;
    if (m_cursor < m_sections.first() || m_cursor >= m_sections.size() ||
        m_sections[m_cursor].block > block) {
        m_cursor = firstFrom(block);
    } else {
        while (m_cursor < m_sections.size() && m_sections[m_cursor].block < block) ++m_cursor;
    }
    if (m_cursor >= m_sections.size() || m_sections[m_cursor].block != block) return nullptr;
    const Stored& s = m_sections[m_cursor];
    m_found.offset = offset;
    m_found.utf8Given = s.utf8 != 0;
    m_found.utf8 = s.utf8 == 2;
    m_found.answers = s.answers != 0 ? std::int64_t{s.answers} * header::kBlockSize : -1;
    m_found.blocks = 0;
    m_found.bodyUtf8 = false;
    m_found.sameAsHeader = 0;
    m_found.probes = nullptr;
    for (int f = 0; f < 3; ++f) m_found.field[f] = texts(f).text(s.field[f]);
    return &m_found;
}

}  // namespace packet
