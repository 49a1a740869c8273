// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageLines.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "packet/MessageLine.h"
#include "platform/Cp437.h"

namespace packet {

namespace {

// A short header field is read in place; any other text is copied to be hashed.
void hashField(FieldTexts::Probe& probe, const MessageLines::Shown& shown, std::size_t f) {
    FieldTexts::hash(probe, shown.text[f], shown.encoding[f],
                     !shown.isLong[f] && shown.text[f].size() <= FieldTexts::kKey);
}

}  // namespace

void MessageLines::hash(const Shown& shown, Probes& out) {
    for (std::size_t f = 0; f < 3; ++f) hashField(out[f], shown, f);
}

void MessageLines::hash(const Shown& shown, Hashed& out, std::string& longerTexts, const Probes* hashed) {
    if (hashed) {
        out.probes = *hashed;
    } else {
        hash(shown, out.probes);
    }
    constexpr std::size_t kMost = std::numeric_limits<std::uint16_t>::max();
    if (longerTexts.size() > std::numeric_limits<std::uint32_t>::max() - 3 * kMost)
        throw std::length_error("the longer texts of a piece hold at most 4 GiB");
    out.longerAt = static_cast<std::uint32_t>(longerTexts.size());
    out.bits = shown.line == platform::Encoding::Utf8 ? Hashed::kUtf8Bit : 0;
    // As long as its line, which shows To and From up to their second blank.
    out.length = static_cast<std::uint32_t>(upToSecondBlank(shown.text[LongFields::kFrom]).size() +
                                            upToSecondBlank(shown.text[LongFields::kTo]).size() +
                                            shown.text[LongFields::kSubject].size());
    for (std::size_t f = 0; f < 3; ++f) {
        const std::string_view t = shown.text[f];
        const bool longer = t.size() > FieldTexts::kKey;
        if (t.size() > kMost) throw std::length_error("a text of a line holds at most 64 KiB");
        out.longer[f] = static_cast<std::uint16_t>(longer ? t.size() : 0);
        if (longer) longerTexts.append(t);
        if (shown.isLong[f]) out.bits = static_cast<std::uint8_t>(out.bits | (1u << f));
    }
}

void MessageLines::add(std::span<const Hashed> lines, std::string_view longerTexts) {
    const auto hasLonger = [](const Hashed& h) { return (h.longer[0] | h.longer[1] | h.longer[2]) != 0; };
    const auto expect = [this](const Hashed& h) {
        for (std::size_t f = 0; f < 3; ++f) texts(f).expect(h.probes[f]);
    };
    const std::size_t n = lines.size();
    for (std::size_t i = 0; i < std::min(n, kAhead); ++i) expect(lines[i]);
    for (std::size_t i = 0; i < n; ++i) {
        // The slots of the lines a few on, so that their lookups do not wait on memory; and for a
        // long text, compared whole with its twin, where the twin's text starts (once its slot is
        // here), then the text (once that is).
        if (i + kAhead < n) expect(lines[i + kAhead]);
        if (i + kAhead / 2 < n && hasLonger(lines[i + kAhead / 2])) {
            for (std::size_t f = 0; f < 3; ++f) texts(f).fetch(lines[i + kAhead / 2].probes[f], false);
        }
        if (i + kAhead / 4 < n && hasLonger(lines[i + kAhead / 4])) {
            for (std::size_t f = 0; f < 3; ++f) texts(f).fetch(lines[i + kAhead / 4].probes[f], true);
        }
        const Hashed& h = lines[i];
        std::array<std::string_view, 3> longer;
        for (std::size_t at = h.longerAt, f = 0; f < 3; at += h.longer[f], ++f)
            longer[f] = longerTexts.substr(at, h.longer[f]);
        // To before From: the names come in the order the names list takes them.
        Fields f{(h.bits & 1u) != 0 ? kLong : 0, (h.bits & 2u) != 0 ? kLong : 0,
                 (h.bits & 4u) != 0 ? kLong : 0};
        f[LongFields::kTo] |= m_names.add(h.probes[LongFields::kTo], longer[LongFields::kTo]);
        f[LongFields::kFrom] |= m_names.add(h.probes[LongFields::kFrom], longer[LongFields::kFrom]);
        f[LongFields::kSubject] |=
            m_subjects.add(h.probes[LongFields::kSubject], longer[LongFields::kSubject]);
        if ((h.bits & Hashed::kUtf8Bit) != 0) f[LongFields::kSubject] |= kUtf8Line;
        if (m_longest < 0 || h.length > m_longestLength) {
            m_longest = static_cast<platform::ListIndex>(m_messages.size());
            m_longestLength = h.length;
        }
        m_messages.push_back(f);
    }
    ++m_revision;
}

void MessageLines::clear() {
    m_names.clear();
    m_subjects.clear();
    m_messages.clear();
    m_messages.shrink_to_fit();
    m_longest = -1;
    m_longestLength = 0;
    ++m_revision;
}

void MessageLines::text(platform::ListIndex entry, std::string& out) const {
    out.clear();
    if (entry < 0 || entry >= count()) return;
    const Fields& m = m_messages[static_cast<std::size_t>(entry)];
    const bool utf8Line = (m[LongFields::kSubject] & kUtf8Line) != 0;
    std::array<std::string, 3> converted;
    const auto shown = [&](std::size_t f) -> std::string_view {
        const FieldTexts::Id id = m[f] & kId;
        const std::string_view t = texts(f).text(id);
        // A UTF-8 line holds each of its texts in UTF-8: a CP437 header field of a message whose
        // long text is UTF-8 is converted, never left as bytes of the other set.
        if (!utf8Line || texts(f).encoding(id) == platform::Encoding::Utf8 ||
            std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return t;
        converted[f] = platform::cp437::toUtf8(t);
        return converted[f];
    };
    appendMessageLine(out, shown(LongFields::kFrom), shown(LongFields::kTo), shown(LongFields::kSubject));
}

platform::Encoding MessageLines::encoding(platform::ListIndex entry) const {
    if (entry < 0 || entry >= count()) return platform::Encoding::Cp437;
    return (m_messages[static_cast<std::size_t>(entry)][LongFields::kSubject] & kUtf8Line) != 0
               ? platform::Encoding::Utf8
               : platform::Encoding::Cp437;
}

MessageLines::Field MessageLines::field(platform::ListIndex entry, LongFields::Field which) const {
    Field out;
    if (entry < 0 || entry >= count()) return out;
    const auto f = static_cast<std::size_t>(which);
    const FieldTexts::Id bits = m_messages[static_cast<std::size_t>(entry)][f];
    out.text = texts(f).text(bits & kId);
    out.encoding = texts(f).encoding(bits & kId);
    out.isLong = (bits & kLong) != 0;
    return out;
}

// Fields without the long mark stay empty, telling the caller to use the header. Bits follow field
// order: a long UTF-8 subject alone gives `utf8` the value 4.
LongFields MessageLines::longFields(platform::ListIndex entry) const {
    LongFields out;
    if (entry < 0 || entry >= count()) return out;
    const Fields& m = m_messages[static_cast<std::size_t>(entry)];
    for (std::size_t f = 0; f < 3; ++f) {
        if ((m[f] & kLong) == 0) continue;
        const FieldTexts::Id id = m[f] & kId;
        out.text[f] = texts(f).text(id);
        if (texts(f).encoding(id) == platform::Encoding::Utf8)
            out.utf8 = static_cast<std::uint8_t>(out.utf8 | (1u << f));
    }
    return out;
}

}  // namespace packet
