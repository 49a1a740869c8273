// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageLines.h"

#include <algorithm>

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

void MessageLines::add(const Shown& shown, const Probes* hashed) {
    if (m_added - m_committed == kAhead) commit(m_waiting[m_committed++ % kAhead]);
    // A long text is compared whole with its twin: what the comparison reads is fetched over
    // the next two messages, where the twin's text starts first, then the text.
    if (m_added - m_committed == kAhead - 1) {
        for (std::size_t f = 0; f < 3; ++f) {
            texts(f).fetch(m_waiting[(m_committed + 1) % kAhead].probe[f], false);
            texts(f).fetch(m_waiting[m_committed % kAhead].probe[f], true);
        }
    }
    // As long as its line, which shows To and From up to their second blank.
    const std::size_t length = upToSecondBlank(shown.text[LongFields::kFrom]).size() +
                               upToSecondBlank(shown.text[LongFields::kTo]).size() +
                               shown.text[LongFields::kSubject].size();
    if (m_longest < 0 || length > m_longestLength) {
        m_longest = static_cast<platform::ListIndex>(m_added);
        m_longestLength = length;
    }
    Waiting& next = m_waiting[m_added++ % kAhead];
    for (std::size_t f = 0; f < 3; ++f) {
        const std::string_view text = shown.text[f];
        if (hashed) {
            next.probe[f] = (*hashed)[f];
        } else {
            hashField(next.probe[f], shown, f);
        }
        texts(f).expect(next.probe[f]);
        if (text.size() <= FieldTexts::kKey) {
            next.longText[f].clear();
        } else {
            next.longText[f] = text;
        }
        next.bits[f] = shown.isLong[f] ? kLong : 0;
    }
    if (shown.line == platform::Encoding::Utf8) next.bits[LongFields::kSubject] |= kUtf8Line;
}

void MessageLines::flush() {
    while (m_committed < m_added) commit(m_waiting[m_committed++ % kAhead]);
}

void MessageLines::commit(const Waiting& w) {
    // To before From: the names come in the order the names list takes them.
    Fields f = w.bits;
    f[LongFields::kTo] |= m_names.add(w.probe[LongFields::kTo], w.longText[LongFields::kTo]);
    f[LongFields::kFrom] |= m_names.add(w.probe[LongFields::kFrom], w.longText[LongFields::kFrom]);
    f[LongFields::kSubject] |=
        m_subjects.add(w.probe[LongFields::kSubject], w.longText[LongFields::kSubject]);
    m_messages.push_back(f);
    ++m_revision;
}

void MessageLines::clear() {
    m_names.clear();
    m_subjects.clear();
    m_messages.clear();
    m_messages.shrink_to_fit();
    m_added = m_committed = 0;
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
