// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messagebase/Packet.h"
#include "platform/Encoding.h"

struct sqlite3;

namespace messagebase {

using MessageId = std::int64_t;

// How an open went.
struct OpenResult {
    bool ok = false;
    std::string error;  // when not ok
    bool created = false;
    // A file that was no base of ours, damaged or of a newer format, was moved here first (the
    // window tells the user), and a new base made in its place.
    std::string movedAside;
    std::string whyMoved;
    // Read marks taken from the old marks file into the new base.
    std::int64_t marksTaken = 0;
};

struct OpenOptions {
    // The old read marks file (qv.mrk): a base made anew takes its marks once, and leaves it as it is.
    std::string oldMarks;
    // The file there is moved aside as damaged whatever it looks like: for a base that an import
    // or a search found damaged (ImportResult::Status::Damaged).
    bool replace = false;
    // The most pages of 8 KiB the file may grow to, as on a disk with no more room (0: no limit).
    std::int64_t maxPages = 0;
};

struct ImportProgress {
    std::int64_t messages = 0;  // read so far
    std::int64_t added = 0;     // of them new to the base
    double done = 0;            // of the packet, 0 to 1
};

struct ImportOptions {
    // Told every few hundred messages and at the end; false stops the import.
    std::function<bool(const ImportProgress&)> progress;
    // Set from anywhere to stop the import.
    const std::atomic<bool>* stop = nullptr;
    // The messages are read, split and compressed on a thread of their own beside the one that
    // writes them; false does it all on the caller's thread (to compare).
    bool prepareAhead = true;
};

struct ImportResult {
    // Stopped, Failed, DiskFull and Damaged leave the base as it was: a packet is in it whole or not
    // at all. Damaged: SQLite found the file damaged; open it again with OpenOptions::replace.
    enum class Status { Done, Stopped, Failed, DiskFull, Damaged };
    Status status = Status::Failed;
    std::int64_t messages = 0;  // in the packet
    std::int64_t added = 0;     // new to the base
    std::string error;
    bool ok() const { return status == Status::Done; }
};

struct BoardEntry {
    std::int64_t id = 0;
    std::string name;  // the board identifier
    std::int64_t messages = 0;
    std::int64_t unread = 0;
};

struct ConferenceEntry {
    std::int64_t id = 0;
    int number = 0;
    std::string name;   // UTF-8; empty when no control file named it
    std::string label;  // "BOARD: name" (or the number without a name)
    std::int64_t messages = 0;
    std::int64_t unread = 0;
};

// A message as a list shows it.
struct Listed {
    MessageId id = 0;
    std::uint32_t number = 0;
    std::uint32_t reference = 0;
    std::string date;  // as the packet wrote them
    std::string time;
    std::string from;  // UTF-8, whole
    std::string to;
    std::string subject;
    bool read = false;
    bool sent = false;
};

// A message whole.
struct Stored {
    Listed head;
    std::string board;
    int conference = 0;
    std::string conferenceName;
    std::string messageId;
    std::string inReplyTo;
    std::string text;     // the lines a reader shows, UTF-8, "\n" between
    std::string kludges;  // the message's own data lines, "\n" between
    char status = ' ';
    platform::Encoding encoding = platform::Encoding::Cp437;  // of the body in its packet
    std::string packet;                                       // the file it came from
};

// A message of a board's inbox as its packets name it: by conference and number.
struct Place {
    int conference = 0;
    std::uint32_t number = 0;
};
// Where the base holds it: 0 when it holds none (a sent message is never one).
struct Located {
    MessageId id = 0;
    bool read = false;
};
// Numbers from `first` to `last` of a conference.
struct Span {
    int conference = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};
struct MarkChange {
    Place place;
    bool read = true;
    // When given, the message itself (a sent one, or one read in the base), not the place.
    MessageId id = 0;
};

// A day of the calendar, for date ranges.
struct Day {
    int year = 0;
    int month = 1;
    int day = 1;
};

struct SearchQuery {
    // Words, "phrases", prefix*, AND, OR, NOT, NEAR(...) in FTS5's query syntax, matched in the
    // body and in the subject.
    std::string text;
    // Plain texts, each matched by its words in its own field (the last word as a prefix).
    std::string from;
    std::string to;
    std::string subject;
    // Empty, or the board identifier.
    std::string board;
    std::optional<int> conference;
    std::optional<Day> since;  // inclusive
    std::optional<Day> until;  // inclusive
    // The texts given must all match, or (when set) any one of them.
    bool matchAny = false;
    std::size_t limit = 1000;
};

struct Hit {
    MessageId id = 0;
    std::string board;
    int conference = 0;
    std::uint32_t number = 0;
    std::string date;
    std::string time;
    std::string from;
    std::string to;
    std::string subject;
    std::string line;  // the first line of the body where the words stand; empty for a header match
};

// The Query dialog's texts as a query of the base: From, To and Subject as they are, the body
// text as a phrase (Base::phraseOf), joined by And or by Or.
SearchQuery plainQuery(const std::string& from, const std::string& to, const std::string& subject,
                       const std::string& body, bool matchEvery);

struct SearchResult {
    std::vector<Hit> hits;  // newest first
    bool more = false;      // there were more than the limit
    std::string error;      // a query that cannot be run, and why, in a sentence
};

// The message base: one SQLite file (WAL) that holds the messages of every packet imported, each
// once, with their texts in UTF-8, a search index, read marks and threads across packets.
//
// A Base is one connection, for one thread at a time. Several may be open on the same file, a
// thread each (an import beside the window): a reader sees what was last committed, and a
// writer waits for another's transaction to end (a packet's import is one transaction).
class Base {
  public:
    static constexpr const char* kFileName = "qv.base";
    static constexpr int kVersion = 1;

    Base();
    ~Base();
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // Opens the base at `path`, or makes it. A file there that is no base of ours, is damaged or
    // is of a newer format is moved aside first (renamed, never removed) and said so.
    OpenResult open(const std::string& path, const OpenOptions& options = {});
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    // Imports a packet in one transaction: each message that is not in the base yet (the same
    // board, conference, number and Message-ID; or the same header and body) is added.
    ImportResult import(const PacketHead& head, MessageFeed& feed, const ImportOptions& options = {});
    ImportResult import(const Packet& packet, const ImportOptions& options = {});

    // ---- reading ----
    std::vector<BoardEntry> boards();
    std::vector<ConferenceEntry> conferences(std::int64_t board);
    // In the order of the board's numbers, replies after.
    std::vector<Listed> messages(std::int64_t conference);
    std::optional<Stored> message(MessageId id);
    std::int64_t messageCount();

    // ---- read marks ----
    bool setRead(MessageId id, bool read);
    // The board's messages at these places, in their order (of two at one place, the latest).
    std::vector<Located> locate(const std::string& board, const std::vector<Place>& places);
    // The board's messages marked read whose numbers lie in these spans (a packet's, say).
    std::vector<Place> readIn(const std::string& board, const std::vector<Span>& spans);
    // Marks of the board's messages, by their places, in one transaction; a place the base
    // does not hold is passed over. False when they could not be written.
    bool setRead(const std::string& board, const std::vector<MarkChange>& marks);

    // ---- threads, across packets ----
    // The message this one answers: the one its In-Reply-To names by Message-ID, else the one
    // its reference number names in its board and conference.
    std::optional<MessageId> answered(MessageId id);
    // The messages that answer this one, oldest first.
    std::vector<MessageId> replies(MessageId id);

    // ---- search ----
    SearchResult search(const SearchQuery& query);
    // The words of a plain text as a phrase of the query syntax, for a text typed to be found as
    // it is (a body text of the Query dialog).
    static std::string phraseOf(std::string_view plain);

    // The last SQLite error, for tests and messages.
    std::string lastError() const;
    // The connection, for tests that need to make SQLite fail on purpose.
    sqlite3* handle() { return m_db; }

  private:
    struct Statements;
    struct Caches;
    bool prepare(std::string& why);
    bool takeOldMarks(const std::string& path, std::int64_t& taken, std::string& why);

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::unique_ptr<Statements> m_st;
    std::unique_ptr<Caches> m_caches;
};

}  // namespace messagebase
