#include "platform/qt/Cp437.h"

#include <array>
#include <unordered_map>

#include "platform/Cp437.h"

namespace platform::qt {

namespace {

const std::unordered_map<char16_t, unsigned char>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int b = 0; b < 256; ++b)
            m.emplace(platform::cp437::kUnicode[static_cast<std::size_t>(b)], static_cast<unsigned char>(b));
        // Characters a keyboard or another program gives for the same glyphs.
        m.emplace(u'\t', static_cast<unsigned char>('?'));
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
        if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += "\r\n";
        } else {
            out.push_back(static_cast<char>(toCp437(c)));
        }
    }
    return out;
}

}  // namespace platform::qt
