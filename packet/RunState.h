// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "packet/ConferenceTable.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"
#include "packet/NameLists.h"
#include "packet/ReadMarks.h"
#include "packet/ScanTarget.h"
#include "platform/Encoding.h"
#include "platform/ListModel.h"
#include "platform/Palette.h"

namespace packet {

// Ten settings of at most 67 bytes each, kept as the 68-byte entries the settings file stores.
class Paths {
  public:
    static constexpr int kCount = 10;
    static constexpr int kEntrySize = 68;
    static constexpr int kMaxText = kEntrySize - 1;
    enum Index {
        kPackets = 0,
        kReplies,
        kWork,
        kBackups,
        kDatabase,
        kArchiver,
        kUnarchiver,
        kTerminal,
        kReserved,
        kLog
    };
    using Entry = std::array<char, kEntrySize>;

    // The text of an entry: its bytes up to the first zero.
    std::string text(int index) const;
    // Stores at most 67 bytes and zero-fills the rest of the entry.
    void set(int index, std::string_view text);
    const Entry& entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    Entry& entry(int index) { return m_entries[static_cast<std::size_t>(index)]; }

    const std::string& home() const { return m_home; }
    void setHome(std::string home) { m_home = std::move(home); }

  private:
    std::array<Entry, kCount> m_entries{};
    std::string m_home;
};

// What the control file says about the packet, nine texts of at most 20 bytes.
struct PacketInfo {
    static constexpr int kCount = 9;
    static constexpr int kTextMax = 20;
    enum Index {
        kBoardName = 0,
        kLocation,
        kDataNumber,
        kSysop,
        kPacketId,
        kCreation,
        kUserName,
        kMessages,
        kConferences
    };

    std::array<std::string, kCount> texts;
    int lastConferenceIndex = 0;
    // Named after the board identifier when a control file is read.
    std::string boardId;
    std::string outboxName;
    std::string replyName;
    std::string packetName;

    const std::string& userName() const { return texts[kUserName]; }
    void clearTexts() {
        for (auto& t : texts) t.clear();
    }
};

enum class SourceKind : std::uint8_t { Folder = 0, Inbox = 1, Outbox = 2 };

// The inbox's message file in the work directory: one spelling wherever it is named, so that
// every command reads the same file when the directory holds it in two cases.
inline constexpr const char* kInboxFile = "MESSAGES.DAT";

// The message being shown: its header record as read, the fourteen field copies, and its body.
struct CurrentMessage {
    static constexpr int kHeaderSize = 128;
    static constexpr int kSlotCount = 14;

    enum Slot {
        kStatus = 0,
        kNumber,
        kDate,
        kTime,
        kTo,
        kFrom,
        kSubject,
        kPassword,
        kReference,
        kBlocks,
        kActive,
        kConference,
        kLogical,
        kNetTag
    };

    std::array<unsigned char, kHeaderSize> header{};
    std::array<std::string, kSlotCount> fields;
    int blockCount = 0;
    int conference = 0;
    std::string conferenceDescription;
    // Grows each time a message is read into it (a load, or a scan's last message); 0 while
    // nothing has been read since start-up. Tells one reading of a message from the next.
    std::uint64_t serial = 0;
    // The body blocks, every one of them that lies in the file.
    std::string body;
    // Whether it had been read before this showing; inbox messages only have read marks.
    enum class Seen { Unmarked, New, Read } seen = Seen::Unmarked;
    // The character set of its text, as the scan found it; a reply is written in it.
    platform::Encoding encoding = platform::Encoding::Cp437;
    // To, From and Subject where the header's 25 bytes do not say it all (LongFields' order),
    // empty where they do; bit i of longUtf8 says that text i is UTF-8.
    std::array<std::string, 3> longText;
    std::uint8_t longUtf8 = 0;

    // What is shown for To, From or Subject: the long text, else the header's field as stored.
    const std::string& shown(LongFields::Field f) const {
        static constexpr Slot kSlots[] = {kTo, kFrom, kSubject};
        const std::string& l = longText[static_cast<std::size_t>(f)];
        return l.empty() ? fields[static_cast<std::size_t>(kSlots[f])] : l;
    }
    platform::Encoding shownEncoding(LongFields::Field f) const {
        const bool utf8 = !longText[static_cast<std::size_t>(f)].empty() && ((longUtf8 >> f) & 1u) != 0;
        return utf8 ? platform::Encoding::Utf8 : encoding;
    }
    void setLongFields(const LongFields& l) {
        for (std::size_t i = 0; i < 3; ++i) longText[i] = std::string(l.text[i]);
        longUtf8 = l.utf8;
    }

    void clearFields() {
        for (auto& s : fields) s.clear();
        for (auto& s : longText) s.clear();
        longUtf8 = 0;
    }
};

// The reader's state: where messages come from, which one is current, and the place in the
// current view. The place changes only through the transitions at the end.
class ReaderState {
  public:
    using Index = platform::ListIndex;

    SourceKind source = SourceKind::Inbox;
    std::string currentFile = kInboxFile;
    bool colourView = true;
    bool firstScan = true;
    int lastConference = 0;
    int rememberedFolder = 0;
    // New has put a message of the user's own in the shown one's place; loading ends it.
    bool writingNew = false;
    CurrentMessage current;
    // The first line of the message area that the colour view shows.
    int colourTop = 0;
    // View, Kludge Lines: the message area shows the kludge lines and QWKE's header lines.
    bool showKludges = false;
    // The words the word walk has framed in the colour view since it last stopped: a row of
    // the view (a line of the message area, or a row of the art's screen), a column and a
    // length in its cells each. Every painting of the view draws them.
    struct WordMark {
        int row = 0;
        int column = 0;
        int length = 0;
    };
    std::vector<WordMark> wordMarks;
    // How many messages of the source the twit list screens out; the header panel tells.
    Index twitsHidden = 0;

    // 1 for the first entry of the current view (the personal view or all messages).
    Index position() const { return m_position; }
    // The same place counted from 0, as the lists count.
    Index entry() const { return m_position - 1; }
    bool personalView() const { return m_personalView; }
    Index messageCount() const { return m_messageCount; }
    Index personalCount() const { return m_personalCount; }
    // What the scan listed and what of it is personal mail.
    void setMessageCount(Index n) { m_messageCount = n; }
    void setPersonalCount(Index n) { m_personalCount = n; }

    // Nothing listed: the first place of the all view.
    void reset();
    // An entry of the current view, counting from 0.
    void goTo(Index entry) { m_position = entry + 1; }
    // An entry (the first unless told) of the personal view or of all messages.
    void switchView(bool personal, Index entry = 0);

  private:
    Index m_position = 1;
    bool m_personalView = true;
    Index m_messageCount = 0;
    Index m_personalCount = 0;
};

// The main window's lists that index the current message file (the ids are the controls').
struct ListModels {
    platform::ListModel& sources;           // 539
    platform::ListModel& conferences;       // 532
    platform::ListModel& messages;          // 534
    platform::ListModel& confDescriptions;  // 530
    platform::ListModel& confNumbers;       // 531
    platform::ListModel& firstMessages;     // 533
    platform::ListModel& offsets;           // 535
    platform::ListModel& names;             // 536
    platform::ListModel& subjects;          // 537
    platform::ListModel& personal;          // 538
    platform::ListModel& dictionary;        // 570
};

// The header lists, and beside them the typed index that the scan builds in the same pass.
// The three lists of header offsets (533, 535, 538) show the index, as text made when asked.
struct HeaderLists : ListModels {
    explicit HeaderLists(const ListModels& models);
    ~HeaderLists();
    HeaderLists(const HeaderLists&) = delete;
    HeaderLists& operator=(const HeaderLists&) = delete;

    MessageIndex index;
    // The control file's conferences; the hidden lists 530 and 531 show it.
    ConferenceTable conferenceTable;
    // The descriptions the conference list (532) shows, in its order.
    std::vector<std::string> listedConferences;
    // The message list (534) shows these, made when asked for.
    MessageLines lines;
    // Beside each entry of the source list: the file of a folder, empty for INBOX and OUTBOX.
    std::vector<std::string> sourceFiles;
    // Made when first asked for, from the first file scanned in the run.
    NameLists pendingNames;
    // The names and subjects lists, made if the first scan left them to be made.
    void fillNameLists() const { pendingNames.fill(lines, names, subjects); }
    // Where a scan of the current file puts what it builds.
    ScanTarget target() { return {index, lines, conferenceTable, listedConferences}; }
    // The conference list (532) made afresh from what the scans listed.
    void showConferences();
};

// The byte that ends every line of a message body.
inline constexpr char kLineSeparator = static_cast<char>(0xE3);

// Header lists of their own, for work without a main window (tools, tests, benchmarks).
struct StandaloneLists {
    platform::ListModel sources{true}, conferences{true}, messages{true}, confDescriptions{true},
        confNumbers{true}, firstMessages{true}, offsets{true}, names{true}, subjects{true}, personal{true},
        dictionary{true};
    HeaderLists lists{ListModels{sources, conferences, messages, confDescriptions, confNumbers, firstMessages,
                                 offsets, names, subjects, personal, dictionary}};
};

// How the current tagline changes before a reply is sent.
enum class TaglineMode { DontChange, InSequence, AtRandom, GuessBestMatch };

struct TaglineOptions {
    TaglineMode mode = TaglineMode::AtRandom;
    bool autoGrab = true;
    bool askWhenGrabbing = true;
    bool conferenceSpecific = false;
};

// The tagline options and the current tagline; every start begins with the defaults.
struct TaglineState {
    TaglineOptions options;
    std::string current;
    // The messages whose tagline Auto-Grab has looked at in this run (file and offset).
    std::set<std::string> grabbed;
};

// The two options of the spelling dialog, kept for the run.
struct SpellingOptions {
    // Shown and kept; nothing reads it.
    bool checkWhileTyping = false;
    // Send walks the words of the reply first.
    bool checkWhenSending = false;
};

// The last search query: the three header texts, at most 24 characters each, the body text,
// and how they are used.
struct QueryTexts {
    static constexpr std::size_t kMax = 24;
    static constexpr std::size_t kBodyMax = 255;
    std::string to;
    std::string from;
    std::string subject;
    std::string body;
    // The character set of each header text: CP437 as typed, UTF-8 where it came from a UTF-8
    // message or list entry. The body text is CP437.
    platform::Encoding toEncoding = platform::Encoding::Cp437;
    platform::Encoding fromEncoding = platform::Encoding::Cp437;
    platform::Encoding subjectEncoding = platform::Encoding::Cp437;
    // Search ALL: every filled text takes part; otherwise those whose box is ticked.
    bool all = true;
    bool fromTicked = false;
    bool toTicked = false;
    bool subjectTicked = false;
    bool bodyTicked = false;
    // And: a message must match every text that takes part; Or: any of them.
    bool matchEvery = false;
    // The inbox, the outbox and every folder, not the current source alone.
    bool everySource = false;
};

// The message list's marks of the lines not read yet: inbox messages without a read mark.
class UnreadLines final : public platform::ListMarks {
  public:
    UnreadLines(const MessageIndex& index, const ReaderState& reader, const ReadMarks& marks)
        : m_index(index), m_reader(reader), m_marks(marks) {}
    platform::ListMark markAt(platform::ListIndex entry) const override;

  private:
    const MessageIndex& m_index;
    const ReaderState& m_reader;
    const ReadMarks& m_marks;
};

// What a run keeps from command to command: owned by the main window for the whole run and
// handed to every subsystem, beside the platform's services, as this one object.
struct RunState {
    explicit RunState(const ListModels& models);
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    Paths paths;
    PacketInfo info;
    ReaderState reader;
    HeaderLists lists;
    platform::Palette palette;
    platform::ColourSettings colours;
    TaglineState taglines;
    SpellingOptions spelling;
    QueryTexts query;
    // Carries the marked text into the stealing dialog and a word into the spelling dialog.
    std::string scratch;
    ReadMarks marks;
    UnreadLines unreadLines{lists.index, reader, marks};
};

}  // namespace packet
