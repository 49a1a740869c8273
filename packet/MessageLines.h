// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packet/FieldTexts.h"
#include "packet/MessageIndex.h"
#include "platform/Encoding.h"
#include "platform/ListModel.h"

namespace packet {

// The message list's lines (534), made when a view, a find or a search asks for one. The
// scan gives each listed message's To, From and Subject as its line shows them, which are kept
// once per distinct text: a message costs three numbers beside its index record, and no line
// of text. They are also where a message's long To, From and Subject (HEADERS.DAT, QWKE) are
// kept, since a long text is the one its line shows.
class MessageLines final : public platform::ListSource {
  public:
    // What a message's line shows: its To, From and Subject, each in its character set, long
    // or the header's field (which lies in the header record: 32 bytes may be read from its
    // start, which spares a copy), and the character set of the whole line.
    struct Shown {
        std::array<std::string_view, 3> text;  // LongFields' order: To, From, Subject
        std::array<platform::Encoding, 3> encoding{};
        std::array<bool, 3> isLong{};
        platform::Encoding line = platform::Encoding::Cp437;
    };
    // A listed message's texts are numbered with this many bits: past that many messages of one
    // file, nothing more is listed.
    static constexpr std::size_t kMostMessages = std::size_t{1} << 28;

    using Probes = std::array<FieldTexts::Probe, 3>;
    // A line's fields hashed as add() hashes them; another thread can do it.
    static void hash(const Shown& shown, Probes& out);
    // A line as add() takes it, made on any thread: its fields hashed, and where its texts that
    // are longer than a probe holds (FieldTexts::kKey) lie in a text of longer texts beside it,
    // one after another from `longerAt`.
    struct Hashed {
        Probes probes;
        std::uint32_t longerAt = 0;
        std::array<std::uint16_t, 3> longer{};  // their lengths; 0 for a text its probe holds
        std::uint8_t bits = 0;                  // kLongBits: which texts are long; kUtf8Bit
        std::uint32_t length = 0;               // of its line, as longestEntry() measures it
        static constexpr std::uint8_t kUtf8Bit = 1u << 3;
    };
    // Its fields as `hashed` gives them, when given (hash() made them of this line elsewhere);
    // its longer texts are added to `longerTexts`.
    static void hash(const Shown& shown, Hashed& out, std::string& longerTexts,
                     const Probes* hashed = nullptr);

    // The next messages listed, in order, their longer texts in `longerTexts`. The fields of each
    // are looked up while those of the few before it are, so that the lookups wait on memory
    // together.
    void add(std::span<const Hashed> lines, std::string_view longerTexts);
    // Room for this many messages in all; what is not used is never touched.
    void reserve(std::size_t messages) { m_messages.reserve(messages); }
    // No lines.
    void clear();

    platform::ListIndex count() const override { return static_cast<platform::ListIndex>(m_messages.size()); }
    void text(platform::ListIndex entry, std::string& out) const override;
    std::uint64_t revision() const override { return m_revision; }
    platform::Encoding encoding(platform::ListIndex entry) const override;
    // The message whose line is the longest (of those with a UTF-8 line, about the longest).
    platform::ListIndex longestEntry() const override { return m_longest; }
    // A listed message's To, From or Subject whole, in its character set: the long text, else
    // the header's 25 bytes as stored.
    struct Field {
        std::string_view text;
        platform::Encoding encoding = platform::Encoding::Cp437;
        bool isLong = false;  // longer than the header's field, from HEADERS.DAT or QWKE
    };
    Field field(platform::ListIndex entry, LongFields::Field which) const;
    // The long To, From and Subject of a listed message, empty where its header says it all.
    // Valid while the lines stay.
    LongFields longFields(platform::ListIndex entry) const;

    // The distinct To and From names and the distinct subjects, in the order they came.
    const FieldTexts& names() const { return m_names; }
    const FieldTexts& subjects() const { return m_subjects; }

  private:
    // A message's texts by number (LongFields' order); the top bit of each says that the text is
    // a long one, the next of the subject's that the line is UTF-8.
    using Fields = std::array<FieldTexts::Id, 3>;
    static constexpr FieldTexts::Id kLong = 1u << 31;
    static constexpr FieldTexts::Id kUtf8Line = 1u << 30;
    static constexpr FieldTexts::Id kId = (1u << 30) - 1;
    const FieldTexts& texts(std::size_t field) const {
        return field == LongFields::kSubject ? m_subjects : m_names;
    }
    // Lines whose slots are fetched ahead of the one looked up.
    static constexpr std::size_t kAhead = 16;

    FieldTexts m_names;
    FieldTexts m_subjects;
    std::vector<Fields> m_messages;
    std::uint64_t m_revision = 0;
    platform::ListIndex m_longest = -1;
    std::size_t m_longestLength = 0;
};

}  // namespace packet
