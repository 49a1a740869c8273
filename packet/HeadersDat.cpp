#include "packet/HeadersDat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>

#include "packet/HeaderRecord.h"
#include "platform/Encoding.h"
#include "platform/MemoryFile.h"
#include "platform/Text.h"

namespace packet {

namespace {

constexpr std::size_t kLineMax = 64 * 1024;  // a longer line is cut there

std::string_view trimmed(std::string_view s) {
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

Key keyOf(std::string_view key) {
    using platform::text::equalsIgnoringCase;
    switch (key.size()) {
        case 2:
            return equalsIgnoringCase(key, "To") ? Key::kTo : Key::kNone;
        case 4:
            if (equalsIgnoringCase(key, "From")) return Key::kFrom;
            return equalsIgnoringCase(key, "Utf8") ? Key::kUtf8 : Key::kNone;
        case 7:
            return equalsIgnoringCase(key, "Subject") ? Key::kSubject : Key::kNone;
        case 10:
            return equalsIgnoringCase(key, "Message-ID") ? Key::kMessageId : Key::kNone;
        case 11:
            return equalsIgnoringCase(key, "In-Reply-To") ? Key::kInReplyTo : Key::kNone;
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

// What one part of the file says: its sections, with their texts in tables of its own, and
// before its first section the keys that belong to the section open where the part starts.
struct HeadersDat::Part {
    Stored prefix{};
    std::uint64_t prefixId = 0;
    std::uint64_t prefixReply = 0;
    std::vector<Stored> sections;
    Ids ids;  // its sections counted from 0
    FieldTexts names;
    FieldTexts subjects;
    bool sawSection = false;
    bool lastKept = false;

    Part() {
        // Number 0 is the empty text, as in the table's own.
        names.add(names.prepare({}, platform::Encoding::Utf8));
        subjects.add(subjects.prepare({}, platform::Encoding::Utf8));
    }

    void line(std::string_view raw, std::int64_t messagesSize, bool& inKept) {
        const std::string_view l = trimmed(raw);
        if (l.empty() || l.front() == ';' || l.front() == '#') return;
        if (l.front() == '[') {
            sawSection = true;
            const std::size_t close = l.find(']');
            const std::int64_t offset =
                close == std::string_view::npos ? -1 : hexOffset(l.substr(1, close - 1));
            lastKept = inKept = offset >= header::kSize && offset % header::kBlockSize == 0 &&
                                offset + header::kSize <= messagesSize &&
                                offset / header::kBlockSize <= std::numeric_limits<std::uint32_t>::max();
            if (!inKept) return;
            sections.push_back({static_cast<std::uint32_t>(offset / header::kBlockSize), 0, {0, 0, 0}, 0, 0});
            ids.id.push_back(0);
            return;
        }
        if (sawSection && !inKept) return;
        // By hand: find_first_of with a set of two searches that set once for every byte.
        std::size_t colon = 0;
        while (colon < l.size() && l[colon] != ':' && l[colon] != '=') ++colon;
        if (colon == l.size()) return;
        Stored& s = sawSection ? sections.back() : prefix;
        const Key key = keyOf(trimmed(l.substr(0, colon)));
        const std::string_view value = l.substr(colon + 1);
        // The first of two keys counts.
        if (const int f = fieldOf(key); f >= 0 && (s.given & (1u << f)) == 0) {
            s.given = static_cast<std::uint8_t>(s.given | (1u << f));
            FieldTexts& t = f == kSubject ? subjects : names;
            const std::string_view cut =
                platform::fitBytes(trimmed(value), platform::Encoding::Utf8, kTextMax);
            s.field[f] = t.add(t.prepare(cut, platform::Encoding::Utf8), cut);
        }
        if (key == Key::kUtf8 && s.utf8 == 0) s.utf8 = truth(trimmed(value)) ? 2 : 1;
        if (key == Key::kMessageId) {
            std::uint64_t& id = sawSection ? ids.id.back() : prefixId;
            if (id == 0) id = idHash(trimmed(value));
        }
        if (key == Key::kInReplyTo) {
            const std::uint64_t hash = idHash(trimmed(value));
            if (!sawSection) {
                if (prefixReply == 0) prefixReply = hash;
            } else if (hash != 0 &&
                       (ids.inReplyTo.empty() || ids.inReplyTo.back().section != sections.size() - 1)) {
                ids.inReplyTo.push_back({sections.size() - 1, hash});
            }
        }
    }
};

void HeadersDat::clear() {
    m_sections.clear();
    m_names.clear();
    m_subjects.clear();
    // Number 0 is the empty text: a field not given.
    m_names.add(m_names.prepare({}, platform::Encoding::Utf8));
    m_subjects.add(m_subjects.prepare({}, platform::Encoding::Utf8));
    m_openKept = false;
    m_cursor = 0;
}

void HeadersDat::parseLines(std::string_view text, std::int64_t messagesSize, Ids& ids) {
    // Several threads, each from a line start, so that a board's HEADERS.DAT of a hundred
    // thousand sections costs little more than its reading; the parts are joined in order.
    constexpr std::size_t kPartMin = 1 << 19;
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                                std::max<std::size_t>(1, text.size() / kPartMin));
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < threads; ++i) {
        const std::size_t nl = text.find('\n', std::max(starts.back(), i * text.size() / threads));
        if (nl == std::string_view::npos || nl + 1 >= text.size()) break;
        starts.push_back(nl + 1);
    }
    starts.push_back(text.size());
    std::vector<Part> parts(starts.size() - 1);
    const auto work = [&](std::size_t p) {
        bool inKept = false;
        for (std::size_t pos = starts[p]; pos < starts[p + 1];) {
            const std::size_t nl = std::min(text.find('\n', pos), starts[p + 1]);
            parts[p].line(text.substr(pos, std::min(nl - pos, kLineMax)), messagesSize, inKept);
            pos = nl + 1;
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t p = 1; p < parts.size(); ++p) pool.emplace_back(work, p);
    work(0);
    for (std::thread& t : pool) t.join();
    for (Part& part : parts) {
        // The part's texts by their numbers in the table's own.
        const auto numbers = [](const FieldTexts& from, FieldTexts& to) {
            std::vector<FieldTexts::Id> out(from.size());
            for (FieldTexts::Id i = 0; i < from.size(); ++i)
                out[i] = to.add(to.prepare(from.text(i), platform::Encoding::Utf8), from.text(i));
            return out;
        };
        const std::vector<FieldTexts::Id> names = numbers(part.names, m_names);
        const std::vector<FieldTexts::Id> subjects = numbers(part.subjects, m_subjects);
        const auto renumbered = [&](Stored s) {
            s.field[kTo] = names[s.field[kTo]];
            s.field[kFrom] = names[s.field[kFrom]];
            s.field[kSubject] = subjects[s.field[kSubject]];
            return s;
        };
        if (m_openKept) {
            Stored& s = m_sections.back();
            const Stored prefix = renumbered(part.prefix);
            for (int f = 0; f < 3; ++f) {
                if ((prefix.given & (1u << f)) == 0 || (s.given & (1u << f)) != 0) continue;
                s.given = static_cast<std::uint8_t>(s.given | (1u << f));
                s.field[f] = prefix.field[f];
            }
            if (s.utf8 == 0) s.utf8 = prefix.utf8;
            if (ids.id.back() == 0) ids.id.back() = part.prefixId;
            const std::size_t open = m_sections.size() - 1;
            if (part.prefixReply != 0 && (ids.inReplyTo.empty() || ids.inReplyTo.back().section != open))
                ids.inReplyTo.push_back({open, part.prefixReply});
        }
        const std::size_t base = m_sections.size();
        for (const Stored& s : part.sections) m_sections.push_back(renumbered(s));
        ids.id.insert(ids.id.end(), part.ids.id.begin(), part.ids.id.end());
        for (const Ids::Reply& r : part.ids.inReplyTo) ids.inReplyTo.push_back({base + r.section, r.hash});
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
    findAnswers(ids);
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
void HeadersDat::findAnswers(const Ids& ids) {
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
        const std::uint32_t block = m_sections[*at].block;
        if (block != m_sections[r.section].block) m_sections[r.section].answers = block;
    }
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

const HeadersDat::Section* HeadersDat::find(std::int64_t offset) const {
    if (m_sections.empty() || offset < 0 || offset % header::kBlockSize != 0 ||
        offset / header::kBlockSize > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    const auto block = static_cast<std::uint32_t>(offset / header::kBlockSize);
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
    for (int f = 0; f < 3; ++f) m_found.field[f] = texts(f).text(s.field[f]);
    return &m_found;
}

}  // namespace packet
