// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/ListModel.h"

namespace packet {

// What the index knows of a message besides its fields: a bit each.
namespace flag {
inline constexpr std::uint8_t kPersonal = 1u << 0;  // its To field holds the user's name
inline constexpr std::uint8_t kRead = 1u << 1;      // read marks
inline constexpr std::uint8_t kThread = 1u << 2;    // a thread has been found through it
inline constexpr std::uint8_t kUtf8 = 1u << 3;      // its text is UTF-8, not CP437
// Its From, To or Subject is longer than the header's 25 bytes: such texts are kept beside
// the records, with the message list's lines (MessageLines), so that a record stays this small.
inline constexpr std::uint8_t kLongFields = 1u << 4;
// HEADERS.DAT's In-Reply-To names another message of the file by its Message-ID.
inline constexpr std::uint8_t kInReplyTo = 1u << 5;
}  // namespace flag

// The To, From and Subject a message shows where its header's 25 bytes do not say it all
// (HEADERS.DAT or the QWKE lines of its body): each at most 255 bytes, empty for a field the
// header says itself. Bit i of `utf8` says that text i is UTF-8 (HEADERS.DAT's always is);
// else it is in the message's own character set.
struct LongFields {
    static constexpr std::size_t kMax = 255;
    enum Field { kTo = 0, kFrom, kSubject };
    std::array<std::string_view, 3> text{};
    std::uint8_t utf8 = 0;

    bool empty() const { return text[0].empty() && text[1].empty() && text[2].empty(); }
};

// One listed message of the current file, as the scan found it: 20 bytes.
struct MessageRecord {
    std::uint32_t block = 0;      // where its header starts, in blocks of 128 bytes
    std::uint32_t blocks = 0;     // its block count, the header included
    std::uint32_t number = 0;     // the message number field; 0 when it holds no number
    std::uint32_t reference = 0;  // the number of the message it answers; 0 for none
    std::uint16_t conference = 0;
    std::uint8_t status = ' ';  // the status byte as stored
    std::uint8_t flags = 0;     // flag:: bits

    std::int64_t offset() const { return std::int64_t{block} * 128; }
    bool has(std::uint8_t f) const { return (flags & f) != 0; }
    platform::Encoding encoding() const {
        return has(flag::kUtf8) ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    }
};

// The typed index of the current message file: one record per message the scan listed, in
// file order, so that the n-th entry of the message list is record n (its ordinal). The
// reader, Trash, folders and search find messages here; the hidden lists of header offsets
// show these records as text, made when asked.
class MessageIndex {
  public:
    using Index = platform::ListIndex;

    MessageIndex() = default;
    MessageIndex(const MessageIndex&) = delete;
    MessageIndex& operator=(const MessageIndex&) = delete;

    Index size() const { return static_cast<Index>(m_records.size()); }
    const MessageRecord& operator[](Index ordinal) const {
        return m_records[static_cast<std::size_t>(ordinal)];
    }

    // ---- built by the scan ----
    void add(const MessageRecord& record) {
        m_records.push_back(record);
        ++m_revision;
    }
    void reserve(std::size_t records) { m_records.reserve(records); }
    // The first message of each entry of the conference list, kept parallel to that list.
    void insertConferenceFirst(Index entry, Index ordinal);
    // The personal view: every message flagged personal, in file order.
    void listPersonal();
    // The message at `ordinal` answers the one whose header starts at `offset`, by its id (not
    // by its reference number): it is flagged kInReplyTo.
    void setInReplyTo(Index ordinal, std::int64_t offset);
    // No records, no personal view, no conference entries.
    void clear();
    // Sets or clears flag bits of a record (read marks, threads); nothing else changes.
    void setFlags(Index ordinal, std::uint8_t flags, bool on) {
        auto& f = m_records[static_cast<std::size_t>(ordinal)].flags;
        f = static_cast<std::uint8_t>(on ? f | flags : f & ~flags);
    }

    // ---- looked up ----
    // The ordinal of an entry of the personal view or of all messages; -1 when there is none.
    Index ordinal(bool personalView, Index entry) const;
    const std::vector<Index>& personal() const { return m_personal; }
    // The first message of an entry of the conference list, or -1.
    Index conferenceFirst(Index entry) const;
    // The ordinal of the message whose header starts at this offset, or -1.
    Index find(std::int64_t offset) const;
    // Grows with every change of the records but their flags: what is worked out from the
    // records may be kept while it stays the same.
    std::uint64_t revision() const { return m_revision; }
    // The header offset of the message its In-Reply-To names, or -1.
    std::int64_t inReplyTo(Index ordinal) const;

    // The hidden lists' view of the index: the header offsets of all messages (535), of the
    // personal view (538) and of each conference's first message (533), as decimal texts.
    const platform::ListSource& offsetTexts() const { return m_all; }
    const platform::ListSource& personalTexts() const { return m_personalTexts; }
    const platform::ListSource& conferenceTexts() const { return m_conferences; }

  private:
    // The offset of the record at each ordinal that `ordinals` gives (all records when null).
    class OffsetTexts final : public platform::ListSource {
      public:
        OffsetTexts(const MessageIndex& index, const std::vector<Index>* ordinals)
            : m_index(index), m_ordinals(ordinals) {}
        platform::ListIndex count() const override;
        void text(platform::ListIndex entry, std::string& out) const override;
        std::uint64_t revision() const override { return m_index.m_revision; }

      private:
        const MessageIndex& m_index;
        const std::vector<Index>* m_ordinals;
    };

    std::vector<MessageRecord> m_records;
    // What each message flagged kInReplyTo answers, by ordinal: 8 bytes a reply.
    struct Answer {
        Index ordinal;
        std::uint32_t block;
    };
    std::vector<Answer> m_inReplyTo;
    std::vector<Index> m_personal;
    std::vector<Index> m_conferenceFirst;
    std::uint64_t m_revision = 0;
    OffsetTexts m_all{*this, nullptr};
    OffsetTexts m_personalTexts{*this, &m_personal};
    OffsetTexts m_conferences{*this, &m_conferenceFirst};
};

}  // namespace packet
