#include "packet/HeadersDat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "packet/HeaderRecord.h"
#include "platform/Encoding.h"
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

class HeadersDat::Parser {
  public:
    Parser(std::vector<Stored>& sections, std::string& text, std::int64_t messagesSize)
        : m_sections(sections), m_text(text), m_messagesSize(messagesSize) {}
    ~Parser() { endSection(); }

    void line(std::string_view l) {
        l = trimmed(l);
        if (l.empty() || l.front() == ';' || l.front() == '#') return;
        if (l.front() == '[') {
            const std::size_t close = l.find(']');
            startSection(close == std::string_view::npos ? -1 : hexOffset(l.substr(1, close - 1)));
            return;
        }
        if (!m_current) return;
        // By hand: find_first_of with a set of two searches that set once for every byte.
        std::size_t colon = 0;
        while (colon < l.size() && l[colon] != ':' && l[colon] != '=') ++colon;
        if (colon == l.size()) return;
        const std::string_view key = trimmed(l.substr(0, colon));
        const std::string_view value = l.substr(colon + 1);
        using platform::text::equalsIgnoringCase;
        // Most keys are of no use here: told apart by their length first.
        switch (key.size()) {
            case 2:
                if (equalsIgnoringCase(key, "To")) field(kTo, value);
                break;
            case 4:
                if (equalsIgnoringCase(key, "From")) {
                    field(kFrom, value);
                } else if (equalsIgnoringCase(key, "Utf8") && m_section.utf8 == 0) {
                    m_section.utf8 = truth(trimmed(value)) ? 2 : 1;
                }
                break;
            case 7:
                if (equalsIgnoringCase(key, "Subject")) field(kSubject, value);
                break;
            case 10:
                if (equalsIgnoringCase(key, "Message-ID") && m_section.id == 0)
                    m_section.id = idHash(trimmed(value));
                break;
            case 11:
                if (equalsIgnoringCase(key, "In-Reply-To") && m_section.inReplyTo == 0)
                    m_section.inReplyTo = idHash(trimmed(value));
                break;
            default:
                break;
        }
    }

  private:
    void startSection(std::int64_t offset) {
        endSection();
        m_given[0] = m_given[1] = m_given[2] = false;
        const bool isHeader = offset >= header::kSize && offset % header::kBlockSize == 0 &&
                              offset + header::kSize <= m_messagesSize &&
                              offset / header::kBlockSize <= std::numeric_limits<std::uint32_t>::max();
        if (!isHeader) return;
        // Its place in the file is given when the parts are joined.
        m_section = Stored{static_cast<std::uint32_t>(offset / header::kBlockSize), 0, {0, 0, 0}, 0, 0, 0, 0};
        m_current = true;
        for (auto& f : m_fields) f.clear();
    }
    void endSection() {
        if (!m_current) return;
        m_section.text = static_cast<std::uint32_t>(m_text.size());
        for (int i = 0; i < 3; ++i) {
            m_section.length[i] = static_cast<std::uint8_t>(m_fields[i].size());
            m_text += m_fields[i];
        }
        m_sections.push_back(m_section);
        m_current = false;
    }
    void field(int which, std::string_view value) {
        if (m_given[which]) return;  // the first of two counts
        m_given[which] = true;
        // Kept in a string of its own that each section reuses: no allocation a section.
        m_fields[which].assign(platform::fitBytes(trimmed(value), platform::Encoding::Utf8, kTextMax));
    }

    std::vector<Stored>& m_sections;
    std::string& m_text;
    std::int64_t m_messagesSize;
    Stored m_section{};
    bool m_current = false;
    std::string m_fields[3];
    bool m_given[3] = {false, false, false};
};

void HeadersDat::parsePart(std::string_view part, std::int64_t messagesSize, std::vector<Stored>& sections,
                           std::string& text) {
    Parser p(sections, text, messagesSize);
    while (!part.empty()) {
        const std::size_t end = part.find('\n');
        p.line(part.substr(0, std::min(end, kLineMax)));
        if (end == std::string_view::npos) break;
        part.remove_prefix(end + 1);
    }
}

void HeadersDat::finish() {
    auto& s = m_sections;
    // Their places in the file, then by offset, the first section of the file before any
    // later one for the same offset.
    for (std::size_t i = 0; i < s.size(); ++i) s[i].orderThenAnswers = static_cast<std::uint32_t>(i);
    const auto before = [](const Stored& a, const Stored& b) {
        return a.block != b.block ? a.block < b.block : a.orderThenAnswers < b.orderThenAnswers;
    };
    // A board writes them in the message file's order: then there is nothing to sort.
    if (!std::is_sorted(s.begin(), s.end(), before)) std::sort(s.begin(), s.end(), before);
    s.erase(
        std::unique(s.begin(), s.end(), [](const Stored& a, const Stored& b) { return a.block == b.block; }),
        s.end());
    s.shrink_to_fit();
    findAnswers();
}

// Each In-Reply-To to the block of the first section of the message file that gives its
// Message-ID. The ids are sorted once and split into buckets by their top bits, about one
// id a bucket, so that a lookup costs a step or two even in a table of millions.
void HeadersDat::findAnswers() {
    auto& s = m_sections;
    struct Id {
        std::uint64_t hash;
        std::uint32_t block;
    };
    const auto count = static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](const Stored& st) { return st.id != 0; }));
    int bits = 1;
    while (bits < 32 && (std::size_t{1} << bits) < count) ++bits;
    const auto bucket = [bits](std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - bits)); };
    // The ids of bucket b are ids[first[b]] up to ids[first[b + 1]], in file order, since the
    // sections are: the first of an id there is the first in the file.
    std::vector<std::uint32_t> first((std::size_t{1} << bits) + 1, 0);
    for (const Stored& st : s) {
        if (st.id != 0) ++first[bucket(st.id) + 1];
    }
    for (std::size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
    std::vector<Id> ids(count);
    {
        std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
        for (const Stored& st : s) {
            if (st.id != 0) ids[next[bucket(st.id)]++] = {st.id, st.block};
        }
    }
    for (Stored& st : s) {
        st.orderThenAnswers = 0;
        if (st.inReplyTo == 0) continue;
        const std::size_t b = bucket(st.inReplyTo);
        for (std::uint32_t at = first[b]; at < first[b + 1]; ++at) {
            if (ids[at].hash != st.inReplyTo) continue;
            if (ids[at].block != st.block) st.orderThenAnswers = ids[at].block;
            break;
        }
    }
}

void HeadersDat::parse(std::string_view text, std::int64_t messagesSize) {
    m_sections.clear();
    m_text.clear();
    m_cursor = 0;
    // A large file is parsed in parts by threads of their own, each part starting at a
    // section, so that a board's HEADERS.DAT of a hundred thousand sections costs little more
    // than its reading. The parts are joined in file order.
    constexpr std::size_t kPartMin = 1 << 20;
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                                std::max<std::size_t>(1, text.size() / kPartMin));
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < threads; ++i) {
        const std::size_t at = text.find("\n[", std::max(starts.back(), i * text.size() / threads));
        if (at == std::string_view::npos) break;
        starts.push_back(at + 1);
    }
    starts.push_back(text.size());
    const std::size_t parts = starts.size() - 1;
    std::vector<std::vector<Stored>> sections(parts);
    std::vector<std::string> texts(parts);
    const auto work = [&](std::size_t i) {
        parsePart(text.substr(starts[i], starts[i + 1] - starts[i]), messagesSize, sections[i], texts[i]);
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < parts; ++i) pool.emplace_back(work, i);
    work(0);
    for (std::thread& t : pool) t.join();
    std::size_t total = 0;
    for (const auto& v : sections) total += v.size();
    m_sections.reserve(total);
    for (std::size_t i = 0; i < parts; ++i) {
        const auto base = static_cast<std::uint32_t>(m_text.size());
        m_text += texts[i];
        for (Stored st : sections[i]) {
            st.text += base;
            m_sections.push_back(st);
        }
    }
    finish();
}

bool HeadersDat::read(platform::InFile& file, std::int64_t messagesSize) {
    m_sections.clear();
    m_text.clear();
    m_cursor = 0;
    if (!file.seek(0)) return false;
    // Up to this size the file is read whole and parsed in parts at once; a larger one a
    // piece at a time, so that no file costs more memory than this.
    constexpr std::int64_t kWholeMax = std::int64_t{256} << 20;
    const std::int64_t size = file.size();
    if (size <= kWholeMax) {
        const auto bytes =
            std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)));
        const std::int64_t got = file.read(bytes.get(), size);
        if (got < 0) return false;
        parse(std::string_view(bytes.get(), static_cast<std::size_t>(got)), messagesSize);
        return true;
    }
    constexpr std::int64_t kChunk = 1 << 20;
    std::string buffer;
    std::string chunk(static_cast<std::size_t>(kChunk), '\0');
    bool skipping = false;  // inside a line past kLineMax
    {
        Parser p(m_sections, m_text, messagesSize);
        for (;;) {
            const std::int64_t got = file.read(chunk.data(), kChunk);
            if (got < 0) {
                m_sections.clear();
                m_text.clear();
                return false;
            }
            if (got == 0) break;
            std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
            while (!piece.empty()) {
                const std::size_t end = piece.find('\n');
                const std::string_view part = piece.substr(0, end);
                if (!skipping) {
                    buffer.append(part.substr(0, kLineMax - std::min(kLineMax, buffer.size())));
                    if (buffer.size() >= kLineMax) skipping = true;
                }
                if (end == std::string_view::npos) break;
                p.line(buffer);
                buffer.clear();
                skipping = false;
                piece.remove_prefix(end + 1);
            }
        }
        if (!buffer.empty()) p.line(buffer);
    }
    finish();
    return true;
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
    if (m_cursor >= m_sections.size() || m_sections[m_cursor].block > block) {
        m_cursor = static_cast<std::size_t>(
            std::lower_bound(m_sections.begin(), m_sections.end(), block,
                             [](const Stored& s, std::uint32_t b) { return s.block < b; }) -
            m_sections.begin());
    } else {
        while (m_cursor < m_sections.size() && m_sections[m_cursor].block < block) ++m_cursor;
    }
    if (m_cursor >= m_sections.size() || m_sections[m_cursor].block != block) return nullptr;
    const Stored& s = m_sections[m_cursor];
    m_found.offset = offset;
    m_found.utf8Given = s.utf8 != 0;
    m_found.utf8 = s.utf8 == 2;
    std::size_t at = s.text;
    for (int i = 0; i < 3; ++i) {
        m_found.field[i] = std::string_view(m_text).substr(at, s.length[i]);
        at += s.length[i];
    }
    m_found.answers = s.orderThenAnswers != 0 ? std::int64_t{s.orderThenAnswers} * header::kBlockSize : -1;
    return &m_found;
}

}  // namespace packet
