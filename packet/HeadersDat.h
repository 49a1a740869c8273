// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packet/FieldTexts.h"
#include "platform/Files.h"

namespace packet {

// HEADERS.DAT, which today's boards put beside MESSAGES.DAT: an INI-style text with one
// section per message, named by the byte offset of its header in MESSAGES.DAT in
// hexadecimal ("[1a80]"), and keys such as "Utf8: true", "To:", "From:" (or "Sender:", as
// today's board programs name it), "Subject:" (in UTF-8). Keys may also be written "key=value"; case does not
// matter.
//
// Only what the reader uses is kept: whether the text is UTF-8, To, From and Subject, each
// cut to 255 bytes at a character's end, and which message "In-Reply-To" names by its
// "Message-ID". A section whose name is not a header offset of the message file (not a whole
// block inside it) is left out, and so is a second section for the same offset: the first one
// counts. So the table never holds more sections than the message file has blocks, however
// large the file.
//
// A board's HEADERS.DAT is some hundred bytes a message; the table keeps a few numbers a
// section, and each distinct text once. The file is read a piece at a time, never whole.
//
// A scan, which asks for its messages in ascending order, streams the file instead: each piece
// is read when the scan reaches its sections, and what it says is handed over straight from
// the piece's bytes. Only a file whose sections ascend can be streamed so; at the first section
// out of order (or one asked for backwards, or one longer than a piece) the table is read whole
// from the start, and the answers are the same either way.
class HeadersDat {
  public:
    static constexpr std::size_t kTextMax = 255;
    enum Field { kTo = 0, kFrom, kSubject };

    HeadersDat();
    ~HeadersDat();

    struct Section {
        std::int64_t offset = 0;
        bool utf8Given = false;     // it has a "Utf8" key
        bool utf8 = false;          // "Utf8: true"
        std::string_view field[3];  // empty when the section does not give it
        // The header offset of the section whose Message-ID this one's In-Reply-To names (the
        // first in the file should two give it), or -1: none given, none named, or itself. Known
        // only once the whole file has been read: always -1 while it is streamed (see answers()).
        std::int64_t answers = -1;
        // What a stream given the message file found of the message at `offset`, beside the
        // scan: its block count (0 when it did not look), whether its body reads as UTF-8
        // (looked at only without a "Utf8" key), and a bit for each field given that is the
        // header's own, its trailing blanks aside. The scan need not read those again.
        int blocks = 0;
        bool bodyUtf8 = false;
        std::uint8_t sameAsHeader = 0;
        // And the message list's line of it hashed (MessageLines::hash()), or nullptr.
        const std::array<FieldTexts::Probe, 3>* probes = nullptr;
    };
    // A section's In-Reply-To and the section its Message-ID names, by their header offsets.
    struct Answer {
        std::int64_t from, to;
        bool operator==(const Answer&) const = default;
    };

    // Reads the file a piece at a time, each piece parsed by several threads at once.
    // `messagesSize` is the size of the message file. False (with the table empty) on a read
    // error.
    bool read(platform::InFile& file, std::int64_t messagesSize);
    // The same for text in memory, whole.
    void parse(std::string_view text, std::int64_t messagesSize);
    // Streams the file as find() is asked, keeping it until answers(); false (with nothing
    // given) when its first piece cannot be read. `again` is the same file opened once more,
    // for a walk over its section lines alone that tells whether they ascend, made only once a
    // message is asked for that has no section. `messages`, when given, opens the message file
    // once for each thread that parses, which then looks at each section's message too
    // (Section::blocks); it may give nullptr.
    using Opener = std::function<std::unique_ptr<platform::InFile>()>;
    bool stream(std::unique_ptr<platform::InFile> file, std::unique_ptr<platform::InFile> again,
                std::int64_t messagesSize, const Opener& messages = {});
    // A later piece of a streamed file could not be read: what it said is not given.
    bool readError() const { return m_readError; }
    // Every answer of the file, ascending by `from`: a streamed file is read to its end first
    // and let go of.
    const std::vector<Answer>& answers();
    // How many bytes read() takes at a time; for tests of pieces that end anywhere.
    void setPieceSize(std::size_t bytes) { m_pieceSize = bytes; }

    // How many messages the file describes: a streamed file is read to its end first, as for
    // answers().
    std::size_t described();

    // Of a table read whole.
    bool empty() const { return m_sections.empty(); }
    std::size_t size() const { return m_sections.size(); }
    // The sections of the messages before `offset` are asked for no more: a scan lets go of
    // them as it passes them, so that the table and the lists the scan makes are not both
    // whole at once.
    void release(std::int64_t offset);
    // The section of the message whose header starts at `offset`, or nullptr; valid until the
    // next call, its texts while the table stays (a streamed file's until the next call).
    // Asked in ascending order (as a scan does), each lookup costs a step.
    const Section* find(std::int64_t offset);

    // The Message-ID and In-Reply-To texts of the sections that give either, ascending by header
    // offset (the first section for an offset counts, and in it the first of two keys), each cut
    // to kTextMax: for what keeps a message's ids whole, the message base. False on a read error.
    struct IdTexts {
        std::int64_t offset = 0;
        std::string messageId;
        std::string inReplyTo;
    };
    static bool readIds(platform::InFile& file, std::int64_t messagesSize, std::vector<IdTexts>& ids);
    // The Message-ID of the section for the message whose header starts at `offset`, read up to
    // that section alone: for the one message answered. Empty when it gives none (or on a read
    // error).
    static std::string messageIdAt(platform::InFile& file, std::int64_t messagesSize, std::int64_t offset);

    // A message's header offset before and after its file was written anew.
    struct Moved {
        std::int64_t from, to;
    };
    // Writes `text` (a HEADERS.DAT) for its message file written anew with its messages moved,
    // as Trash does: each section whose offset `moved` gives (ascending by `from`) is renamed
    // to the new offset, and the sections of any other offset (the deleted message's, or one no
    // message had) are left out. Lines before the first section stay. False on a write error.
    static bool writeMoved(std::string_view text, const std::vector<Moved>& moved, platform::OutFile& out);

  private:
    struct Stored {
        std::uint32_t block;  // its header offset in blocks, which is all a section can name
        // The block of the section its In-Reply-To names, 0 for none.
        std::uint32_t answers;
        FieldTexts::Id field[3];  // To and From in m_names, Subject in m_subjects
        std::uint8_t utf8;        // 0 no "Utf8" key, 1 "Utf8" not true, 2 "Utf8: true"
        std::uint8_t given;       // a bit for each field given: the first of two keys counts
    };
    static_assert(sizeof(Stored) == 24, "a section per message of a large packet: keep it small");
    // While the file is read: beside each section the hash of its Message-ID (0 when not
    // given), and for the sections that have one the hash of their In-Reply-To, until each is
    // known as the block it names.
    struct Ids {
        struct Reply {
            std::size_t section;
            std::uint64_t hash;
        };
        std::vector<std::uint64_t> id;  // by section
        std::vector<Reply> inReplyTo;   // by section, ascending
    };
    // A section as parsed, its texts in the bytes parsed.
    struct Raw {
        std::uint32_t block = 0;
        std::uint8_t utf8 = 0;
        std::uint8_t given = 0;
        std::string_view field[3];
        std::uint64_t id = 0;     // the hash of its Message-ID, 0 for none
        std::uint64_t reply = 0;  // of its In-Reply-To
        // As Section's.
        std::int32_t blocks = 0;
        std::uint8_t bodyUtf8 = 0;
        std::uint8_t same = 0;
        bool hashed = false;
        std::array<FieldTexts::Probe, 3> probes{};
    };
    // The section a find() gives of one parsed.
    static void give(Section& out, const Raw& r, std::int64_t offset);
    struct Part;
    // Each In-Reply-To to the section that gives its Message-ID first, into m_answers and told
    // to `answers(section, its block)`; `blockOf(section)` is the block of a section.
    template <typename BlockOf, typename Answers>
    void findAnswers(const Ids& ids, const BlockOf& blockOf, const Answers& answers);

    void clear();
    // Parses the whole lines of `text` into the table.
    void parseLines(std::string_view text, std::int64_t messagesSize, Ids& ids);
    // By offset, the first of two sections for one; then the answers.
    void finish(Ids& ids);
    // The next piece of a streamed file; false at its end, on a read error, or when it cannot be
    // streamed (the table is then read whole).
    bool nextPiece();
    // Reads the streamed file whole into the table, from its start.
    void readWhole();
    // The streamed file is done with.
    void endStream();
    const FieldTexts& texts(int field) const { return field == kSubject ? m_subjects : m_names; }
    // The first section not let go whose block is `block` or after.
    std::size_t firstFrom(std::uint32_t block) const;

    // The sections in file order by offset, in chunks, so that those passed can be let go.
    class Sections {
      public:
        static constexpr std::size_t kChunk = std::size_t{1} << 16;
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        Stored& operator[](std::size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
        const Stored& operator[](std::size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }
        Stored& back() { return (*this)[m_size - 1]; }
        void push_back(const Stored& s);
        void clear();
        // Lets go of the chunks that hold only sections before `i`.
        void releaseBefore(std::size_t i);
        // The first section not let go.
        std::size_t first() const { return m_released * kChunk; }

      private:
        std::vector<std::vector<Stored>> m_chunks;
        std::size_t m_size = 0;
        std::size_t m_released = 0;  // chunks
    };

    Sections m_sections;
    FieldTexts m_names;
    FieldTexts m_subjects;
    // The open section, the last one parsed, is one the table keeps.
    bool m_openKept = false;
    std::size_t m_pieceSize = std::size_t{4} << 20;
    Section m_found;
    std::size_t m_cursor = 0;
    std::vector<Answer> m_answers;
    bool m_readError = false;
    std::size_t m_streamed = 0;  // the sections of a file streamed to its end

    // While a file is streamed: its pieces read ahead of the scan by a thread of its own, and
    // parsed (their messages looked at) by several others, a piece each.
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

}  // namespace packet
