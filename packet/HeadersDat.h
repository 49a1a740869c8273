#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace packet {

// HEADERS.DAT, which today's boards put beside MESSAGES.DAT: an INI-style text with one
// section per message, named by the byte offset of its header in MESSAGES.DAT in
// hexadecimal ("[1a80]"), and keys such as "Utf8: true", "To:", "From:", "Subject:" (in
// UTF-8). Keys may also be written "key=value"; case does not matter.
//
// Only what the reader uses is kept: whether the text is UTF-8, To, From and Subject, each
// cut to 255 bytes at a character's end, and which message "In-Reply-To" names by its
// "Message-ID" (the two ids are kept as hashes, not as texts). A section whose name is not a header offset
// of the message file (not a whole block inside it) is left out, and so is a second section
// for the same offset: the first one counts. So the table never holds more sections than
// the message file has blocks, however large the file.
class HeadersDat {
  public:
    static constexpr std::size_t kTextMax = 255;
    enum Field { kTo = 0, kFrom, kSubject };

    struct Section {
        std::int64_t offset = 0;
        bool utf8Given = false;     // it has a "Utf8" key
        bool utf8 = false;          // "Utf8: true"
        std::string_view field[3];  // empty when the section does not give it
        // The header offset of the section whose Message-ID this one's In-Reply-To names (the
        // first in the file should two give it), or -1: none given, none named, or itself.
        std::int64_t answers = -1;
    };

    // Reads the file: whole, and parsed by several threads at once when it is large; one past
    // 256 MiB a piece at a time. `messagesSize` is the size of the message file.
    // False (with the table empty) on a read error.
    bool read(platform::InFile& file, std::int64_t messagesSize);
    // The same for text in memory.
    void parse(std::string_view text, std::int64_t messagesSize);

    bool empty() const { return m_sections.empty(); }
    std::size_t size() const { return m_sections.size(); }
    // The section of the message whose header starts at `offset`, or nullptr. Asked in
    // ascending order (as a scan does), each lookup costs a step.
    const Section* find(std::int64_t offset) const;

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
        std::uint32_t text;   // where its fields start in m_text
        std::uint8_t length[3];
        std::uint8_t utf8;  // 0 no "Utf8" key, 1 "Utf8" not true, 2 "Utf8: true"
        // While the file is read, its place in the file, so that the first of two sections
        // counts; then the block of the section its In-Reply-To names, 0 for none.
        std::uint32_t orderThenAnswers;
        std::uint64_t id;  // hashes of Message-ID and In-Reply-To; 0 when not given
        std::uint64_t inReplyTo;
    };
    static_assert(sizeof(Stored) == 32, "a section per message of a large packet: keep it small");
    class Parser;
    // Parses a part of the text that starts at a section (or at the file's start) into
    // `sections` and `text`, in file order.
    static void parsePart(std::string_view part, std::int64_t messagesSize, std::vector<Stored>& sections,
                          std::string& text);
    // By offset, the first of two sections for one; then the answers.
    void finish();
    void findAnswers();

    std::vector<Stored> m_sections;
    std::string m_text;
    mutable Section m_found;
    mutable std::size_t m_cursor = 0;
};

}  // namespace packet
