// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/Cp437.h"

#include <array>
#include <unordered_map>

#include "platform/Cp437.h"

namespace platform::qt {

namespace {

// Converts text between bytes and Qt strings, in CP437 through a 256-entry table and its reverse,
// in UTF-8 by decoding and encoding the sequences here. The functions that take an encoding pick
// one of these two paths; the edit variants also fold CR LF into one line break and write it out
// again. The reverse table is built at first use and only read afterwards. Text that goes to Qt
// and comes back needs the matching pair of functions, since they share the line break rule and
// the escape range.
const std::unordered_map<char16_t, unsigned char>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int b = 0; b < 256; ++b)
            m.emplace(platform::cp437::kUnicode[static_cast<std::size_t>(b)], static_cast<unsigned char>(b));
        // Characters a keyboard or another program gives for the same glyphs.
        m.emplace(u'\t', static_cast<unsigned char>('?'));
        // `emplace` leaves an existing key alone, so an alias added here can't displace a
        // character of the table itself.
        m.emplace(0x00A6, static_cast<unsigned char>(0x7C));  // broken bar
        m.emplace(0x03B2, static_cast<unsigned char>(0xE1));  // beta for sharp s
        m.emplace(0x2126, static_cast<unsigned char>(0xEA));  // ohm for omega
        m.emplace(0x2211, static_cast<unsigned char>(0xE4));  // n-ary sum for sigma
        m.emplace(0x2205, static_cast<unsigned char>(0xED));  // empty set for phi
        m.emplace(0x03F5, static_cast<unsigned char>(0xEE));  // lunate epsilon
        m.emplace(0x220A, static_cast<unsigned char>(0xEE));  // small element of
        return m;
    }();
    return table;
}

}  // namespace

QChar fromCp437(unsigned char byte) {
    return QChar(platform::cp437::kUnicode[byte]);
}

unsigned char toCp437(QChar ch) {
    const auto& table = reverseTable();
    if (auto it = table.find(ch.unicode()); it != table.end()) return it->second;
    return static_cast<unsigned char>('?');
}

bool editFitsCp437(const QString& text) {
    const auto& table = reverseTable();
    for (QChar c : text) {
        // Line breaks have no byte in the table but still fit, as `editQStringToBytes` writes them
        // as CR LF.
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) continue;
        if (table.find(c.unicode()) == table.end()) return false;
    }
    return true;
}

QString bytesToQString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes) out.append(fromCp437(static_cast<unsigned char>(b)));
    return out;
}

std::string qstringToBytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) out.push_back(static_cast<char>(toCp437(c)));
    return out;
}

QString editBytesToQString(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A CR that ends the text or stands before another byte falls through to its glyph, which
        // differs from "\n" and so returns as the single byte 0x0D.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out.append(QChar(u'\n'));
            ++i;
        } else {
            out.append(fromCp437(static_cast<unsigned char>(bytes[i])));
        }
    }
    return out;
}

std::string editQStringToBytes(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 64);
    for (QChar c : text) {
        // Qt's text documents separate blocks with U+2029 rather than "\n", so all three forms
        // count as a break.
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += "\r\n";
        } else {
            out.push_back(static_cast<char>(toCp437(c)));
        }
    }
    return out;
}

namespace {

// The character of a well-formed UTF-8 sequence of `n` bytes.
char32_t decode(std::string_view b, std::size_t at, std::size_t n) {
    // Through `unsigned char` first: where `char` is signed, a byte such as 0xC3 would otherwise
    // widen with its high bits set.
    const auto u = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(b[at + i]));
    };
    switch (n) {
        case 1:
            return u(0);
        case 2:
            // For C3 A9: 0x03 << 6 is 0xC0, and with 0x29 that makes U+00E9.
            return ((u(0) & 0x1F) << 6) | (u(1) & 0x3F);
        case 3:
            return ((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F);
        default:
            return ((u(0) & 0x07) << 18) | ((u(1) & 0x3F) << 12) | ((u(2) & 0x3F) << 6) | (u(3) & 0x3F);
    }
}

// The length of the character at `at` as UTF-8 shows it, 0 when its bytes stand for themselves.
std::size_t utf8Character(std::string_view b, std::size_t at) {
    const auto c = static_cast<unsigned char>(b[at]);
    // Control bytes are valid UTF-8, yet are refused here: a lone LF taken as a character would
    // become "\n" in the edit form and come back as CR LF.
    if (c < 0x20) return 0;
    const std::size_t n = utf8::sequenceAt(b, at);
    // A real U+EF41 in the text (EE BD 81) would return as the single byte 0x41, so its three
    // bytes are escaped one by one instead.
    if (n == 0 || escapedByte(decode(b, at, n)) >= 0) return 0;
    return n;
}

QString utf8ToQString(std::string_view b, bool editForm, bool reversible) {
    QString out;
    out.reserve(static_cast<qsizetype>(b.size()));
    for (std::size_t i = 0; i < b.size();) {
        // Tested before `utf8Character`, which would treat the CR as a byte standing for itself.
        if (editForm && b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
            out.append(QChar(u'\n'));
            i += 2;
            continue;
        }
        const std::size_t n = utf8Character(b, i);
        if (n == 0) {
            const auto byte = static_cast<unsigned char>(b[i]);
            // A stray 0xE9 becomes U+EFE9 when the text must come back, else its CP437 glyph.
            out.append(reversible ? QChar(static_cast<char16_t>(0xEF00 + byte)) : fromCp437(byte));
            ++i;
            continue;
        }
        const char32_t c = decode(b, i, n);
        if (c >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
        i += n;
    }
    return out;
}

std::string qstringToUtf8(const QString& text, bool editForm) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar q = text[i];
        if (editForm && (q == u'\n' || q == QChar::ParagraphSeparator || q == QChar::LineSeparator)) {
            out += "\r\n";
            continue;
        }
        char32_t c = q.unicode();
        // A pair is joined into one character, and the extra step keeps its low half from being
        // read again as a lone surrogate.
        if (q.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(q, text[i + 1]);
            ++i;
        } else if (q.isSurrogate()) {
            // Half a pair has no UTF-8 form.
            out.push_back('?');
            continue;
        }
        // Writes the raw byte rather than the UTF-8 of the escape character: U+EFE9 gives E9
        // alone.
        if (const int b = escapedByte(c); b >= 0) {
            out.push_back(static_cast<char>(b));
        } else {
            platform::utf8::append(out, c);
        }
    }
    return out;
}

}  // namespace

QString toQString(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf8 ? utf8ToQString(bytes, false, false) : bytesToQString(bytes);
}

QString fieldToQString(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf8 ? utf8ToQString(bytes, false, true) : bytesToQString(bytes);
}

std::string fieldFromQString(const QString& text, Encoding encoding) {
    return encoding == Encoding::Utf8 ? qstringToUtf8(text, false) : qstringToBytes(text);
}

QString editToQString(std::string_view bytes, Encoding encoding) {
    return encoding == Encoding::Utf8 ? utf8ToQString(bytes, true, true) : editBytesToQString(bytes);
}

std::string editFromQString(const QString& text, Encoding encoding) {
    return encoding == Encoding::Utf8 ? qstringToUtf8(text, true) : editQStringToBytes(text);
}

CharSpan charAt(std::string_view b, std::size_t at, Encoding encoding, bool editForm) {
    // The spans must follow the same rules as `editToQString`, or byte offsets and Qt positions
    // drift apart. `at` must lie inside the text.
    if (editForm && b[at] == '\r' && at + 1 < b.size() && b[at + 1] == '\n') return {2, 1};
    if (encoding == Encoding::Cp437) return {1, 1};
    const std::size_t n = utf8Character(b, at);
    if (n == 0) return {1, 1};
    // Four-byte sequences start at U+10000, which UTF-16 holds as a surrogate pair.
    return {static_cast<int>(n), n == 4 ? 2 : 1};
}

}  // namespace platform::qt
