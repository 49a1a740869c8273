// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/Text.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "platform/Cp437.h"

namespace messagebase::text {

namespace {

// The code point of the well-formed sequence of `n` bytes at `p`.
char32_t decode(const char* p, std::size_t n) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (n == 1) return lead;
    char32_t c = lead & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) c = c << 6 | (static_cast<unsigned char>(p[i]) & 0x3F);
    return c;
}

// Where the next byte beyond ASCII is, from `at`; the text's size when there is none.
std::size_t nextHigh(std::string_view text, std::size_t at) {
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + at, 8);
        if ((eight & 0x8080808080808080u) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// Latin letters (in lower case) that have no decomposition, read as ASCII letters.
struct Plain {
    char16_t letter;
    const char* ascii;
};
constexpr Plain kPlainLetters[] = {
    {0x00E6, "ae"}, {0x00F0, "d"}, {0x00F8, "o"}, {0x00FE, "th"}, {0x0111, "d"}, {0x0127, "h"}, {0x0131, "i"},
    {0x0138, "k"},  {0x0142, "l"}, {0x014B, "n"}, {0x0153, "oe"}, {0x0167, "t"}, {0x0180, "b"}, {0x0183, "b"},
    {0x0188, "c"},  {0x018C, "d"}, {0x0192, "f"}, {0x0195, "hv"}, {0x0199, "k"}, {0x019A, "l"}, {0x019E, "n"},
    {0x01A3, "oi"}, {0x01A5, "p"}, {0x01AD, "t"}, {0x01B4, "y"},  {0x01B6, "z"}, {0x01DD, "e"}, {0x01E5, "g"},
    {0x0223, "ou"}, {0x0225, "z"}, {0x0234, "l"}, {0x0235, "n"},  {0x0236, "t"}, {0x0237, "j"}, {0x023C, "c"},
    {0x023F, "s"},  {0x0240, "z"}, {0x0247, "e"}, {0x0249, "j"},  {0x024B, "q"}, {0x024D, "r"}, {0x024F, "y"},
    {0x0253, "b"},  {0x0254, "o"}, {0x0256, "d"}, {0x0257, "d"},  {0x0259, "e"}, {0x025B, "e"}, {0x0260, "g"},
    {0x0266, "h"},  {0x0268, "i"}, {0x026B, "l"}, {0x026D, "l"},  {0x0271, "m"}, {0x0272, "n"}, {0x0273, "n"},
    {0x0275, "o"},  {0x027D, "r"}, {0x0282, "s"}, {0x0288, "t"},  {0x0289, "u"}, {0x028B, "v"}, {0x0290, "z"},
    {0x0291, "z"},  {0x1D7D, "p"}, {0x2C65, "a"}, {0x2C66, "t"},
};

const char* plainLetter(char32_t c) {
    for (const Plain& p : kPlainLetters) {
        if (p.letter == c) return p.ascii;
    }
    return nullptr;
}

// The folded form of one character, by ICU: full case folding, the compatibility decomposition,
// the marks left out, and the letters above as ASCII.
void foldOne(char32_t c, std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    UChar one[2];
    int32_t length = 0;
    U16_APPEND_UNSAFE(one, length, static_cast<UChar32>(c));
    UChar folded[32];
    const int32_t foldedLength = u_strFoldCase(folded, 32, one, length, U_FOLD_CASE_DEFAULT, &status);
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    UChar decomposed[64];
    const int32_t n =
        U_SUCCESS(status) ? unorm2_normalize(nfkd, folded, foldedLength, decomposed, 64, &status) : 0;
    if (U_FAILURE(status)) {
        platform::utf8::append(out, c);
        return;
    }
    for (int32_t i = 0; i < n;) {
        UChar32 d;
        U16_NEXT_UNSAFE(decomposed, i, d);
        const int8_t type = u_charType(d);
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) continue;
        // A compatibility form may hold capitals of its own ("№" is "No", "Ⅻ" "XII").
        d = u_foldCase(d, U_FOLD_CASE_DEFAULT);
        if (const char* plain = plainLetter(static_cast<char32_t>(d))) {
            out += plain;
        } else {
            platform::utf8::append(out, static_cast<char32_t>(d));
        }
    }
}

bool isWordChar(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK)) != 0;
}

// What a character's folded form holds: letters and digits only, none of them, or both; or
// nothing at all (a mark), which neither is part of a word nor stands between two.
enum Kind : std::uint32_t { kSeparator = 0, kWord = 1, kMixed = 2, kNothing = 3 };

// The folded forms of the Basic Multilingual Plane, made once: each entry the offset of its
// text in the pool (high 20 bits), its length (6 bits) and its kind (2 bits).
struct FoldTable {
    std::array<std::uint32_t, 0x10000> entry{};
    std::string pool;

    FoldTable() {
        std::string one;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            one.clear();
            if (c < 0x80) {
                one.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            } else {
                foldOne(c, one);
            }
            if (one.size() > 63) one.clear();
            entry[c] = static_cast<std::uint32_t>(pool.size() << 8 | one.size() << 2 | kindOf(one));
            pool += one;
        }
    }

    static std::uint32_t kindOf(std::string_view piece) {
        if (piece.empty()) return kNothing;
        bool word = false;
        bool other = false;
        for (std::size_t at = 0; at < piece.size();) {
            std::size_t n = platform::utf8::sequenceAt(piece, at);
            if (n == 0) n = 1;
            (isWordChar(decode(piece.data() + at, n)) ? word : other) = true;
            at += n;
        }
        return word && other ? kMixed : word ? kWord : kSeparator;
    }
    std::string_view piece(char32_t c, std::uint32_t& kind) const {
        const std::uint32_t e = entry[c];
        kind = e & 3;
        return std::string_view(pool).substr(e >> 8, (e >> 2) & 63);
    }
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

// What an ASCII byte is to a word: none of it, a letter or digit as it stands, or a capital; and
// every other byte, which begins a character beyond ASCII.
enum AsciiClass : unsigned char { kApart = 0, kAsIs = 1, kCapital = 2, kBeyond = 3 };
constexpr std::array<unsigned char, 256> kAsciiClasses = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const bool digit = b >= '0' && b <= '9';
        const bool lower = b >= 'a' && b <= 'z';
        const bool upper = b >= 'A' && b <= 'Z';
        table[static_cast<std::size_t>(b)] = b >= 0x80        ? kBeyond
                                             : upper          ? kCapital
                                             : lower || digit ? kAsIs
                                                              : kApart;
    }
    return table;
}();

unsigned char asciiClass(char b) {
    return kAsciiClasses[static_cast<unsigned char>(b)];
}

// How a walk folds: through the table of the plane's folded forms, a word of ASCII straight from
// the text; or every character on its own by ICU, the slow and plain way the table was made.
enum class Folding { Fast, OneByOne };

// The folded words of a text, each told to `emit(word, start, end)` with the byte range of the
// text it came from; `emit` returns false to stop. One walk for the index's tokenizer, the query's
// and the lines of a hit, so that the three always agree.
template <Folding kFolding = Folding::Fast, typename Emit>
void forEachWord(std::string_view text, Emit&& emit) {
    static thread_local std::string word;
    word.clear();
    std::size_t start = 0;
    bool in = false;
    const auto end = [&](std::size_t at) {
        if (!in) return true;
        in = false;
        const bool go = emit(std::string_view(word), start, at);
        word.clear();
        return go;
    };
    const auto add = [&](std::string_view piece, std::size_t at) {
        if (!in) {
            in = true;
            start = at;
        }
        word.append(piece);
    };
    for (std::size_t at = 0; at < text.size();) {
        if (kFolding == Folding::Fast && asciiClass(text[at]) != kBeyond) {
            if (asciiClass(text[at]) == kApart) {
                if (!end(at)) return;
                ++at;
                continue;
            }
            // A run of ASCII letters and digits: a word of its own, told as the text has it,
            // unless a character beyond ASCII runs on from it or it holds capitals.
            std::size_t stop = at;
            bool capitals = false;
            unsigned char c;
            while (stop < text.size() && ((c = asciiClass(text[stop])) == kAsIs || c == kCapital)) {
                capitals |= c == kCapital;
                ++stop;
            }
            const bool whole = stop == text.size() || asciiClass(text[stop]) == kApart;
            if (whole && !in && !capitals) {
                if (!emit(text.substr(at, stop - at), at, stop)) return;
                at = stop;
                continue;
            }
            if (!in) {
                in = true;
                start = at;
            }
            for (std::size_t k = at; k < stop; ++k) {
                const char b = text[k];
                word.push_back(asciiClass(b) == kCapital ? static_cast<char>(b - 'A' + 'a') : b);
            }
            at = stop;
            continue;
        }
        const std::size_t n = platform::utf8::sequenceAt(text, at);
        if (n == 0) {
            if (!end(at)) return;
            ++at;
            continue;
        }
        const char32_t c = decode(text.data() + at, n);
        std::string other;
        std::uint32_t kind = kMixed;
        std::string_view piece;
        if (kFolding == Folding::Fast && c < 0x10000) {
            piece = foldTable().piece(c, kind);
        } else {
            foldOne(c, other);
            piece = other;
        }
        if (kind == kWord) {
            add(piece, at);
        } else if (kind == kSeparator) {
            if (!end(at)) return;
        } else if (kind == kMixed) {
            for (std::size_t k = 0; k < piece.size();) {
                std::size_t m = platform::utf8::sequenceAt(piece, k);
                if (m == 0) m = 1;
                if (isWordChar(decode(piece.data() + k, m))) {
                    add(piece.substr(k, m), at);
                } else if (!end(at)) {
                    return;
                }
                k += m;
            }
        }
        at += n;
    }
    end(text.size());
}

template <Folding kFolding>
std::vector<std::string> wordsOf(std::string_view utf8) {
    std::vector<std::string> out;
    forEachWord<kFolding>(utf8, [&out](std::string_view w, std::size_t, std::size_t) {
        out.emplace_back(w);
        return true;
    });
    return out;
}

}  // namespace

void appendUtf8(std::string& out, std::string_view bytes, platform::Encoding encoding) {
    const bool utf8 = encoding == platform::Encoding::Utf8;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t high = nextHigh(bytes, at);
        out.append(bytes.data() + at, high - at);
        at = high;
        if (at >= bytes.size()) break;
        const std::size_t n = utf8 ? platform::utf8::sequenceAt(bytes, at) : 0;
        if (n > 0) {
            out.append(bytes.data() + at, n);
            at += n;
            continue;
        }
        platform::utf8::append(out, platform::cp437::kUnicode[static_cast<unsigned char>(bytes[at])]);
        ++at;
    }
}

std::string toUtf8(std::string_view bytes, platform::Encoding encoding) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    appendUtf8(out, bytes, encoding);
    return out;
}

void appendFolded(std::string& out, std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t high = nextHigh(utf8, at);
        out.append(utf8.data() + at, high - at);
        at = high;
        if (at >= utf8.size()) break;
        const std::size_t n = platform::utf8::sequenceAt(utf8, at);
        if (n == 0) {
            out.push_back(' ');
            ++at;
            continue;
        }
        const char32_t c = decode(utf8.data() + at, n);
        at += n;
        if (c >= 0x10000) {
            foldOne(c, out);
            continue;
        }
        std::uint32_t kind;
        out.append(foldTable().piece(c, kind));
    }
}

std::string fold(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendFolded(out, utf8);
    return out;
}

std::vector<std::string> words(std::string_view utf8) {
    return wordsOf<Folding::Fast>(utf8);
}

std::vector<std::string> wordsOneByOne(std::string_view utf8) {
    return wordsOf<Folding::OneByOne>(utf8);
}

int tokenize(std::string_view utf8, void* context,
             int (*token)(void* context, int flags, const char* word, int length, int start, int end)) {
    int rc = 0;
    forEachWord(utf8, [&](std::string_view w, std::size_t start, std::size_t end) {
        rc = token(context, 0, w.data(), static_cast<int>(w.size()), static_cast<int>(start),
                   static_cast<int>(end));
        return rc == 0;
    });
    return rc;
}

namespace {

void addLine(std::string& to, std::string_view line, platform::Encoding encoding, bool& first) {
    if (!first) to.push_back('\n');
    first = false;
    appendUtf8(to, line, encoding);
}

}  // namespace

void splitBody(std::string_view bytes, platform::Encoding encoding, Body& out) {
    static thread_local std::vector<std::string_view> lines;
    static thread_local std::string cleaned;
    packet::splitBodyViews(bytes, encoding, lines, cleaned);
    const std::size_t qwke = packet::qwkeBlock(lines, encoding);
    out.text.clear();
    out.kludges.clear();
    out.messageId.clear();
    out.inReplyTo.clear();
    out.text.reserve(bytes.size());
    bool firstText = true;
    bool firstKludge = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (i >= qwke && !packet::isKludgeLine(line)) {
            addLine(out.text, line, encoding, firstText);
            continue;
        }
        addLine(out.kludges, line, encoding, firstKludge);
        if (const auto id = packet::kludgeValue(line, "MSGID"); id && out.messageId.empty())
            appendUtf8(out.messageId, *id, encoding);
        if (const auto id = packet::kludgeValue(line, "REPLY"); id && out.inReplyTo.empty())
            appendUtf8(out.inReplyTo, *id, encoding);
    }
}

Body splitBody(std::string_view bytes, platform::Encoding encoding) {
    Body out;
    splitBody(bytes, encoding, out);
    return out;
}

std::string_view lineWith(std::string_view text, const std::vector<Phrase>& phrases) {
    std::size_t longest = 0;
    for (const Phrase& p : phrases) longest = std::max(longest, p.words.size());
    if (longest == 0) return {};
    // The last words of the text, as many as the longest phrase has, with where each starts; the
    // walk ends at the first phrase that the words in a row end, and no line end parts.
    static thread_local std::vector<std::string> last;
    static thread_local std::vector<std::size_t> starts;
    last.resize(longest);
    starts.resize(longest);
    std::size_t seen = 0;
    std::size_t first = std::string_view::npos;
    forEachWord(text, [&](std::string_view w, std::size_t start, std::size_t end) {
        last[seen % longest].assign(w);
        starts[seen % longest] = start;
        ++seen;
        for (const Phrase& p : phrases) {
            const std::size_t n = p.words.size();
            if (n == 0 || n > seen) continue;
            bool match = true;
            for (std::size_t k = 0; k < n && match; ++k) {
                const std::string& word = last[(seen - n + k) % longest];
                match = k + 1 == n && p.prefix ? word.compare(0, p.words[k].size(), p.words[k]) == 0
                                               : word == p.words[k];
            }
            const std::size_t from = starts[(seen - n) % longest];
            if (match && text.substr(from, end - from).find('\n') == std::string_view::npos) {
                first = from;
                return false;
            }
        }
        return true;
    });
    if (first == std::string_view::npos) return {};
    const std::size_t lineStart = first == 0 ? 0 : text.rfind('\n', first - 1) + 1;  // npos + 1 is 0
    const std::size_t lineEnd = std::min(text.find('\n', first), text.size());
    return text.substr(lineStart, lineEnd - lineStart);
}

std::vector<Phrase> queryPhrases(std::string_view query) {
    std::vector<Phrase> out;
    bool skipNext = false;  // after NOT
    const auto add = [&](std::string_view text) {
        Phrase p;
        p.words = words(text);
        if (p.words.empty()) return;
        if (skipNext) {
            skipNext = false;
            return;
        }
        out.push_back(std::move(p));
    };
    const auto special = [](char c) {
        return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '{' || c == '}' || c == ':' ||
               c == '^' || c == '+' || c == '*' || c == ',' || c == '"' || c == '\r' || c == '\n';
    };
    for (std::size_t at = 0; at < query.size();) {
        const char c = query[at];
        if (c == '"') {
            std::string phrase;
            ++at;
            while (at < query.size()) {
                if (query[at] == '"') {
                    if (at + 1 < query.size() && query[at + 1] == '"') {
                        phrase.push_back('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                phrase.push_back(query[at++]);
            }
            add(phrase);
            if (at < query.size() && query[at] == '*' && !out.empty()) out.back().prefix = true;
            continue;
        }
        if (c == '{') {
            // A list of column names.
            const std::size_t close = query.find('}', at);
            at = close == std::string_view::npos ? query.size() : close + 1;
            continue;
        }
        if (special(c)) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < query.size() && !special(query[end])) ++end;
        const std::string_view word = query.substr(at, end - at);
        std::size_t after = end;
        while (after < query.size() && (query[after] == ' ' || query[after] == '\t')) ++after;
        at = end;
        if (after < query.size() && query[after] == ':') continue;  // a column's name
        if (word == "AND" || word == "OR" || word == "NEAR") continue;
        if (word == "NOT") {
            skipNext = true;
            continue;
        }
        add(word);
        if (end < query.size() && query[end] == '*' && !out.empty()) out.back().prefix = true;
    }
    return out;
}

bool queryNamesColumns(std::string_view query) {
    bool quoted = false;
    for (const char c : query) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ':' || c == '{')) return true;
    }
    return false;
}

}  // namespace messagebase::text
