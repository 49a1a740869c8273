// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/Base.h"

#include <sqlite3.h>

#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "messagebase/Content.h"
#include "messagebase/Sqlite.h"
#include "messagebase/Text.h"
#include "packet/ReadMarks.h"
#include "platform/DiskFiles.h"

namespace fs = std::filesystem;

namespace messagebase {

namespace {

// "QVBS": tells a base of ours from another SQLite file.
constexpr std::int32_t kApplicationId = 0x51564253;

// Messages: each once; its conference (of a board), its header texts by their number in
// `texts` (names and subjects repeat), its date as minutes since 1970 (the packet's own clock)
// with the texts the packet wrote only where that does not say them, and the rest compressed.
// `digest` is a hash of its header and body, `msgid` and `replyto` hashes of its Message-ID and
// In-Reply-To. A message seen again has its conference and number, so that one index serves the
// lists in order, the references and the test for a message seen again. The search index holds each message's
// body and header texts folded, without a copy of them: the body first, since a word of the first column
// costs the least there.
constexpr const char* kSchema = R"(
CREATE TABLE boards(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE conferences(id INTEGER PRIMARY KEY, board INTEGER NOT NULL REFERENCES boards,
  number INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', messages INTEGER NOT NULL DEFAULT 0,
  unread INTEGER NOT NULL DEFAULT 0, UNIQUE(board, number));
CREATE TABLE packets(id INTEGER PRIMARY KEY, board INTEGER NOT NULL REFERENCES boards, file TEXT NOT NULL,
  kind INTEGER NOT NULL, created TEXT NOT NULL, imported INTEGER NOT NULL, messages INTEGER NOT NULL,
  added INTEGER NOT NULL);
CREATE TABLE texts(id INTEGER PRIMARY KEY, text TEXT NOT NULL UNIQUE);
CREATE TABLE messages(id INTEGER PRIMARY KEY, conference INTEGER NOT NULL, number INTEGER NOT NULL,
  reference INTEGER NOT NULL, stamp INTEGER NOT NULL, written TEXT, sender INTEGER NOT NULL,
  recipient INTEGER NOT NULL, subject INTEGER NOT NULL, flags INTEGER NOT NULL, read INTEGER NOT NULL,
  packet INTEGER NOT NULL, msgid INTEGER, replyto INTEGER, digest INTEGER NOT NULL,
  content BLOB NOT NULL);
CREATE INDEX messages_place ON messages(conference, number, digest);
CREATE INDEX messages_msgid ON messages(msgid) WHERE msgid IS NOT NULL;
CREATE INDEX messages_replyto ON messages(replyto) WHERE replyto IS NOT NULL;
CREATE INDEX messages_reference ON messages(conference, reference) WHERE reference <> 0;
CREATE TABLE dictionaries(id INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
CREATE TABLE old_marks(conference INTEGER NOT NULL, number INTEGER NOT NULL,
  PRIMARY KEY(conference, number)) WITHOUT ROWID;
CREATE VIRTUAL TABLE words USING fts5(body, subject, "from", "to", content='', columnsize=0, detail=full,
  tokenize='quorvale');
INSERT INTO words(words, rank) VALUES('hashsize', 67108864);
)";

// The SQL in this file tests this bit as the literal flags & 1, so the value and those queries
// must change together. In SQLite, unlike C++, & binds tighter than =, so flags & 1 = 0 reads as
// (flags & 1) = 0.
constexpr std::int64_t kSent = 1;
constexpr std::int64_t kUtf8 = 2;
// The status character sits above the two bits. A sent UTF-8 message of status '*' (42) has the
// flags 42 * 256 + 2 + 1 = 10755, and message() gets 42 back by shifting right by 8.
constexpr int kStatusShift = 8;
// The stop flag and the progress callback are asked once in so many messages read, not for each;
// import() asks both once more before it commits.
constexpr std::int64_t kProgressEvery = 512;
// Messages a compression dictionary is trained on: a few thousand, a megabyte or so.
constexpr std::size_t kTrainSamples = 4000;

// ---- the index's tokenizer: text::tokenize, which folds as it cuts ----

int tokenizerCreate(void*, const char**, int, Fts5Tokenizer** out) {
    // The tokenizer keeps no state, so the address of one static byte serves as the handle for
    // every table, and tokenizerDelete() has nothing to free.
    static char instance;
    *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

void tokenizerDelete(Fts5Tokenizer*) {}

// The unnamed flags argument, by which FTS5 tells a document from a query, is ignored: both are
// cut and folded alike, and a match depends on that. A negative length counts as empty.
int tokenizerTokenize(Fts5Tokenizer*, void* context, int, const char* text, int length,
                      int (*token)(void*, int, const char*, int, int, int)) {
    return text::tokenize(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))), context,
                          token);
}

// A tokenizer belongs to one connection, so open() calls this for each base it opens, before the
// schema is made or a statement on `words` is prepared: both need the name quorvale to be known.
bool registerTokenizer(sqlite3* db, std::string& why) {
    fts5_api* api = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
        // FTS5 hands out its interface by writing it through a pointer bound to this query. Where
        // FTS5 is absent the prepare fails, api stays null, and the test below reports it.
        sqlite3_bind_pointer(st, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    static fts5_tokenizer tokenizer{tokenizerCreate, tokenizerDelete, tokenizerTokenize};
    if (!api || api->xCreateTokenizer(api, "quorvale", nullptr, &tokenizer, nullptr) != SQLITE_OK) {
        why = "this SQLite has no FTS5";
        return false;
    }
    return true;
}

// ---- hashing: 64 bits, the same on every machine, since the hashes are stored ----

std::uint64_t mix(std::uint64_t h) {
    // Each step can be undone (a shift folded in, or a product with an odd number), so two
    // different inputs never give the same result. Other constants would give other hashes than
    // those stored, and messages already held would no longer be known by them.
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9u;
    h ^= h >> 29;
    h *= 0x94d049bb133111ebu;
    h ^= h >> 32;
    return h;
}

class Hasher {
  public:
    Hasher& add(std::string_view bytes) {
        // The length goes in first, so that neighbouring texts cannot trade bytes: "ab" then "c"
        // hashes differently from "a" then "bc".
        word(bytes.size());
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            // The eight bytes as a little-endian number, whatever the machine's order.
            std::uint64_t w = 0;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&w, bytes.data() + i, 8);
            } else {
                for (int k = 7; k >= 0; --k)
                    w = w << 8 | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            }
            word(w);
        }
        std::uint64_t w = 0;
        // The bytes left over, lowest first: for "abc" w becomes 0x636261. This word is added even
        // when nothing is left, so a text of eight bytes adds three words: its length, its bytes
        // and a zero.
        for (std::size_t k = bytes.size(); k > i; --k) w = w << 8 | static_cast<unsigned char>(bytes[k - 1]);
        word(w);
        return *this;
    }
    Hasher& add(std::uint64_t v) {
        word(v);
        return *this;
    }
    // Signed because SQLite's integers are; the bits are the same. A negative hash is as good as
    // another, so no value is set apart to mean "none": the columns use NULL for that.
    std::int64_t value() const { return static_cast<std::int64_t>(mix(m_h ^ m_n)); }

  private:
    void word(std::uint64_t w) {
        // mix(0) is 0, so without the added constant a state that reached zero would stay there
        // through any run of zero words.
        m_h = mix(m_h ^ w) + 0x9e3779b97f4a7c15u;
        ++m_n;
    }
    std::uint64_t m_h = 0x243f6a8885a308d3u;
    std::uint64_t m_n = 0;
};

std::int64_t idHash(std::string_view id) {
    // Message-ID and In-Reply-To go through this same function, so that a reply's replyto equals
    // the msgid of the message it names and answered() can find it by an index.
    return Hasher().add(std::string_view("id")).add(id).value();
}

// ---- dates ----

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to start in March, which puts the leap day at its end. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The parts must already be a real date and time, since nothing is checked here. 1970-01-02 at
// 01:00 gives 1 * 1440 + 60 = 1500. search() uses it as well, for the limits of a range of days.
std::int64_t minutesOf(const Day& day, int hour, int minute) {
    return daysFromCivil(day.year, static_cast<unsigned>(day.month), static_cast<unsigned>(day.day)) * 1440 +
           hour * 60 + minute;
}

bool digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
    // Exactly n digits are wanted: a space or a sign fails, as does a text too short. After a
    // failure value may hold the digits read so far, so callers go by the result.
    if (at + n > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

int daysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12, or the table is read out of bounds; stampOf() tests the month
    // first in the same condition.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The header's "MM-DD-YY" and "HH:MM" as minutes since 1970; 0 when they are no date. Two digits
// of the year are read as 1980 to 2079.
std::int64_t stampOf(std::string_view date, std::string_view time) {
    int mm = 0, dd = 0, yy = 0, hh = 0, mi = 0;
    // Both separators must be the same, '-' or '/'. A date with slashes gets a stamp too, but
    // textsOf() writes hyphens, so prepare() also keeps its text.
    if (date.size() != 8 || date[2] != date[5] || (date[2] != '-' && date[2] != '/') ||
        !digits(date, 0, 2, mm) || !digits(date, 3, 2, dd) || !digits(date, 6, 2, yy))
        return 0;
    if (time.size() != 5 || time[2] != ':' || !digits(time, 0, 2, hh) || !digits(time, 3, 2, mi)) return 0;
    // 79 is read as 2079 and 80 as 1980. As no date before 1980 can come out, 0 is free to mean
    // that there is none.
    const int year = yy < 80 ? 2000 + yy : 1900 + yy;
    if (mm < 1 || mm > 12 || dd < 1 || dd > daysIn(year, mm) || hh > 23 || mi > 59) return 0;
    return minutesOf({year, mm, dd}, hh, mi);
}

// The header's texts of a stamp, as stampOf() reads them.
void textsOf(std::int64_t stamp, std::string& date, std::string& time) {
    // Undoes minutesOf() for a stamp that is not negative: 1500 gives day 1 and minute 60, written
    // as "01-02-70" and "01:00". Callers must not pass the 0 that means no date, as it would come
    // out as 01-01-70.
    std::int64_t days = stamp / 1440;
    const auto minutes = static_cast<int>(stamp % 1440);
    // civil from days
    days += 719468;
    // Counted in eras of 400 years, 146097 days each, from 1 March of the year 0. The year found
    // starts in March, so January and February (mp of 10 and 11) add one to it below.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    const auto two = [](std::string& out, unsigned v) {
        out.push_back(static_cast<char>('0' + v / 10 % 10));
        out.push_back(static_cast<char>('0' + v % 10));
    };
    date.clear();
    two(date, m);
    date.push_back('-');
    two(date, d);
    date.push_back('-');
    two(date, static_cast<unsigned>(((y % 100) + 100) % 100));
    time.clear();
    two(time, static_cast<unsigned>(minutes / 60));
    time.push_back(':');
    two(time, static_cast<unsigned>(minutes % 60));
}

// A plain text's words as a query of one field: each word, the last one as a prefix.
std::string fieldQuery(std::string_view plain) {
    // "modem sang" becomes "modem" "sang"*, which FTS5 reads as both words, the second as a
    // beginning. The quotes keep a word such as OR or NOT from being read as an operator. A text
    // without words gives an empty query, and search() leaves that field out.
    std::string q;
    const std::vector<std::string> words = text::words(plain);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!q.empty()) q += ' ';
        q += '"' + words[i] + '"';
        if (i + 1 == words.size()) q += '*';
    }
    return q;
}

bool isFull(int rc) {
    // SQLITE_IOERR_WRITE is an extended code, which steps return because open() turns extended
    // codes on. A write that fails is thus reported to the user as a full disk.
    return rc == SQLITE_FULL || (rc & 0xFF) == SQLITE_FULL || rc == SQLITE_IOERR_WRITE;
}

}  // namespace

// ---- statements and caches ----

struct Base::Statements {
    // Prepared once per connection and used again for each message. A statement must be reset
    // before it is bound anew, which sql::Using or an explicit reset() does at each use.
    sql::Statement begin, commit, rollback;
    sql::Statement boardId, addBoard, conference, addConference, nameConference, countConference;
    sql::Statement addPacket, countPacket;
    sql::Statement textId, addText;
    sql::Statement lastNumber, seen, addMessage, addWords;
    sql::Statement anyOldMarks, applyOldMarks;
    sql::Statement setRead, countRead;
    sql::Statement dictionary, lastDictionary, addDictionary;
    // Kept beside the statements because its dictionary loader, set in prepare(), reads through
    // m_st->dictionary; close() lets go of both together.
    ContentCodec codec;
};

namespace {

// The numbers of texts in `texts`, by their bytes: an import looks up three of them for every
// message. An open-addressing table of one cache line a text, which holds a short text (a name, a
// subject) itself, so that a lookup mostly reads one line; a longer one is kept in one block of bytes.
class TextIds {
  public:
    // The number of a text, or -1 when it is not held.
    std::int64_t find(std::string_view text) const {
        // An empty table has no slot to look at. In any other, add() keeps at least half of the
        // slots free, so the walk from the hash's own slot meets a free one and ends.
        if (m_slots.empty()) return -1;
        const std::uint64_t h = hashOf(text);
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.id < 0) return -1;
            if (s.hash == h && s.size == text.size() && bytesOf(s) == text) return s.id;
        }
    }
    void add(std::string_view text, std::int64_t id) {
        // The first text makes 1024 slots. The 512th still fits, as 512 * 2 is not above 1024, and
        // the 513th doubles the table first. The text must not be held already and its number must
        // not be negative, as neither is checked here.
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        const std::uint64_t h = hashOf(text);
        std::size_t i = h & m_mask;
        while (m_slots[i].id >= 0) i = (i + 1) & m_mask;
        Slot& s = m_slots[i];
        s.hash = h;
        s.id = id;
        s.size = static_cast<std::uint32_t>(text.size());
        // A text of 36 bytes is kept in the slot; one of 37 goes to the end of m_bytes, and the
        // slot notes where it starts.
        if (text.size() <= sizeof s.inside) {
            std::memcpy(s.inside, text.data(), text.size());
        } else {
            s.at = m_bytes.size();
            m_bytes += text;
        }
        ++m_count;
    }
    std::size_t size() const { return m_count; }
    void clear() {
        m_slots.clear();
        m_bytes.clear();
        m_count = 0;
        m_mask = 0;
    }

  private:
    // Three fields of 8 bytes, one of 4 and the 36 of the text make 64, so one more field must
    // take its room from `inside` or the assertion below fails.
    struct alignas(64) Slot {
        std::uint64_t hash = 0;
        std::int64_t id = -1;  // -1: free
        std::uint64_t at = 0;  // in m_bytes, for a text too long to be inside
        std::uint32_t size = 0;
        char inside[36] = {};
    };
    static_assert(sizeof(Slot) == 64);
    std::string_view bytesOf(const Slot& s) const {
        return s.size <= sizeof s.inside ? std::string_view(s.inside, s.size)
                                         : std::string_view(m_bytes).substr(s.at, s.size);
    }
    // These hashes live only in memory, so the library's own will do, though it may differ between
    // machines; stored hashes come from Hasher.
    static std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        // The size stays a power of two, so that size - 1 works as a mask in place of a division.
        // Texts are placed again by the hash in their slot, without reading them, and their places
        // in m_bytes stay right because it is not touched.
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.id < 0) continue;
            std::size_t i = s.hash & m_mask;
            while (m_slots[i].id >= 0) i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }
    std::vector<Slot> m_slots;
    std::string m_bytes;
    std::size_t m_count = 0;
    std::size_t m_mask = 0;
};

}  // namespace

struct Base::Caches {
    std::unordered_map<std::string, std::int64_t> boards;
    // The key is the board's id and the conference's number in that board, the value the row's id.
    // An id from a transaction that was rolled back may be given to another row later, so a failed
    // import empties these caches.
    std::map<std::pair<std::int64_t, int>, std::int64_t> conferences;
    TextIds texts;
    void clear() {
        boards.clear();
        conferences.clear();
        texts.clear();
    }
};

Base::Base() {
    // Before SQLite's first use in the process (later it is refused, and changes nothing): the
    // count of its memory in use takes a lock on every allocation, and nothing here reads it.
    static const int kQuiet = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)kQuiet;
}

Base::~Base() {
    close();
}

void Base::close() {
    // Statements go before the connection they were prepared on. With no base open there is
    // nothing to do, so open() may call this first and a failed open may call it again.
    m_st.reset();
    m_caches.reset();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

std::string Base::lastError() const {
    // SQLite keeps the message of its latest call, so this is to be read before another call on
    // the connection and before close().
    return m_db ? sqlite3_errmsg(m_db) : "the message base is not open";
}

namespace {

bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    // `why` is set on a failure alone, so a caller can run a ROLLBACK with a string of its own and
    // keep the first error.
    why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return false;
}

// The first integer a statement returns, or -1 on an error.
std::int64_t scalar(sqlite3* db, const char* sql, int* rc = nullptr) {
    sql::Statement st;
    // -1 comes back both for an error and for a result without rows; rc tells them apart, being
    // SQLITE_OK for the latter.
    if (!st.prepare(db, sql)) {
        if (rc) *rc = sqlite3_errcode(db);
        return -1;
    }
    const int r = st.step();
    if (rc) *rc = r == SQLITE_ROW || r == SQLITE_DONE ? SQLITE_OK : r;
    return r == SQLITE_ROW ? st.integer(0) : -1;
}

// Codes that say a file is no database or a damaged one. Any other failure (busy, no room, no
// right to read) is no reason to move a base aside.
bool meansDamaged(int rc) {
    // The low byte is the primary code, so the extended ones count as well: SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xFF is 11, SQLITE_CORRUPT.
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

// What stands at `path`: nothing, a base of ours (of this format or an older one), a file to move
// aside, or one that cannot be read now; and why.
enum class Found { Nothing, Ours, Aside, Unreadable };
Found look(const std::string& path, std::string& why) {
    std::error_code ec;
    // A file of no bytes counts as nothing, since SQLite takes it for a new database; open() then
    // makes its tables in it.
    if (!fs::exists(path, ec)) return Found::Nothing;
    if (fs::file_size(path, ec) == 0 && !ec) return Found::Nothing;
    sqlite3* db = nullptr;
    // Read only, and without making a WAL: only a look.
    if (const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); rc != SQLITE_OK) {
        why = sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return meansDamaged(rc) ? Found::Aside : Found::Unreadable;
    }
    // A reader of a base that another connection writes waits a moment when that one commits.
    sqlite3_busy_timeout(db, 10000);
    int rc = SQLITE_OK;
    const auto failed = [&](const char* what) {
        why = meansDamaged(rc) ? "it is damaged (" + std::string(what ? what : sqlite3_errstr(rc)) + ")"
                               : std::string(sqlite3_errstr(rc));
        return meansDamaged(rc) ? Found::Aside : Found::Unreadable;
    };
    Found found = Found::Ours;
    // Each query runs only when the one before it worked, so rc still holds the first failure when
    // it is tested below.
    const std::int64_t tables = scalar(db, "SELECT count(*) FROM sqlite_schema", &rc);
    const std::int64_t version = rc == SQLITE_OK ? scalar(db, "PRAGMA user_version", &rc) : -1;
    const std::int64_t app = rc == SQLITE_OK ? scalar(db, "PRAGMA application_id", &rc) : -1;
    if (rc != SQLITE_OK) {
        found = failed(nullptr);
    } else if (tables > 0 && app != kApplicationId) {
        why = "it is no message base of Quorvale's";
        found = Found::Aside;
    } else if (version > Base::kVersion) {
        // open() recognises this case by the words "it was made" at the start of the text and
        // names the moved file "newer" rather than "damaged", so the two must stay alike.
        why = "it was made by a newer Quorvale (format " + std::to_string(version) + ")";
        found = Found::Aside;
    } else if (tables > 0) {
        // The index's own settings are read as the base opens: a base whose pages are gone reads no
        // further than that.
        const std::int64_t ours =
            scalar(db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('messages', 'words')", &rc);
        if (rc == SQLITE_OK && ours != 2) {
            why = "it is damaged (its tables are missing)";
            found = Found::Aside;
        } else if (rc != SQLITE_OK ||
                   (scalar(db, "SELECT count(*) FROM words_config", &rc), rc != SQLITE_OK)) {
            found = failed(nullptr);
        }
    }
    sqlite3_close_v2(db);
    return found;
}

// Renames `path` (and its WAL and shared-memory files) to the first free name of `path.aside`,
// `path.aside-2`, ...; the new name, or empty with `why`.
std::string moveAside(const std::string& path, const std::string& aside, std::string& why) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        // The first try for mail.db is mail.db.damaged, the next mail.db.damaged-2.
        const std::string to = path + "." + aside + (n == 1 ? "" : "-" + std::to_string(n));
        // A WAL file standing under the new name rules that name out too, since SQLite would take
        // it for the log of the base moved there.
        if (fs::exists(to, ec) || fs::exists(to + "-wal", ec)) continue;
        for (const char* suffix : {"-wal", "-shm"}) {
            // SQLite finds these files by the name of the base, and the WAL can hold commits that
            // are not yet in the main file, so they get the new name with it.
            if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, to + suffix, ec);
        }
        fs::rename(path, to, ec);
        if (ec) {
            why = ec.message();
            return {};
        }
        return to;
    }
    why = "no free name beside it";
    return {};
}

}  // namespace

// Looks at the file through a connection of its own, moves aside what cannot be used, then opens
// or makes the base, its statements and, for a new base, the old read marks. On a failure
// result.ok is not set and the base is left closed.
OpenResult Base::open(const std::string& path, const OpenOptions& options) {
    close();
    OpenResult result;
    std::string why;
    Found found = look(path, why);
    // The caller's wish to start anew outweighs what look() found, even for a base that looks
    // sound or cannot be read now. With no file there is nothing to move.
    if (options.replace && found != Found::Nothing) {
        found = Found::Aside;
        why = "it is damaged";
    }
    if (found == Found::Unreadable) {
        result.error = "The message base " + path + " cannot be read: " + why;
        return result;
    }
    if (found == Found::Aside) {
        std::string error;
        result.movedAside = moveAside(path, why.rfind("it was made", 0) == 0 ? "newer" : "damaged", error);
        if (result.movedAside.empty()) {
            result.error = "The message base " + path + " " + why + " and cannot be moved aside: " + error;
            return result;
        }
        result.whyMoved = why;
    }
    // One thread at a time uses a connection: it needs no lock of its own.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message is read before close(), which drops the connection it comes from. SQLite can
        // give back a handle even when the open fails, and close() lets go of that as well.
        result.error = "The message base " + path + " cannot be opened: " + lastError();
        close();
        return result;
    }
    m_path = path;
    sqlite3_extended_result_codes(m_db, 1);
    if (!registerTokenizer(m_db, why)) {
        result.error = "The message base " + path + " cannot be opened: " + why;
        close();
        return result;
    }
    sqlite3_busy_timeout(m_db, 10000);
    // A packet's import is one transaction: synced once at its end, it costs nothing to sync it.
    if (!exec(m_db,
              "PRAGMA page_size=8192; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA "
              "cache_size=-131072; "
              "PRAGMA temp_store=MEMORY; PRAGMA journal_size_limit=67108864;",
              why)) {
        result.error = "The message base " + path + " cannot be opened: " + why;
        close();
        return result;
    }
    // The limit holds for this connection and is not kept in the file, so it is set at each open.
    // A write that would pass it fails with SQLITE_FULL, which import() reports as DiskFull.
    if (options.maxPages > 0) {
        const std::string limit = "PRAGMA max_page_count=" + std::to_string(options.maxPages);
        exec(m_db, limit.c_str(), why);
    }
    const std::int64_t version = scalar(m_db, "PRAGMA user_version");
    // A file just made has version 0. The version and the application id are set in the
    // transaction that makes the tables, so another connection sees either the whole base or an
    // empty one.
    if (version == 0) {
        std::string sqlText = std::string("BEGIN IMMEDIATE;") + kSchema +
                              "PRAGMA user_version=" + std::to_string(kVersion) +
                              "; PRAGMA application_id=" + std::to_string(kApplicationId) + "; COMMIT;";
        if (!exec(m_db, sqlText.c_str(), why)) {
            std::string ignored;
            // When a statement in the middle fails, the transaction is still open and has to be
            // ended here; `why` keeps the error that stopped it.
            exec(m_db, "ROLLBACK", ignored);
            result.error = "The message base " + path + " cannot be made: " + why;
            close();
            return result;
        }
        result.created = true;
    }
    // Comes after the schema, because preparing a statement needs the tables that it names.
    if (!prepare(why)) {
        result.error = "The message base " + path + " cannot be read: " + why;
        close();
        return result;
    }
    // Asked of a base that this call made, so opening it again later does not take the marks a
    // second time.
    if (result.created && !options.oldMarks.empty() &&
        !takeOldMarks(options.oldMarks, result.marksTaken, why)) {
        result.error = "The read marks of " + options.oldMarks + " cannot be taken: " + why;
        close();
        return result;
    }
    result.ok = true;
    return result;
}

bool Base::prepare(std::string& why) {
    m_st = std::make_unique<Statements>();
    m_caches = std::make_unique<Caches>();
    Statements& s = *m_st;
    // The numbered parameters are what callers bind by. In `seen`, msgid = NULL is not true in
    // SQL, so a message without an id is judged by its digest alone. nameConference and setRead
    // touch a row only where the value differs; setRead then returns the conference, and no row
    // means that no count has to change.
    const std::pair<sql::Statement*, const char*> all[] = {
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.boardId, "SELECT id FROM boards WHERE name = ?1"},
        {&s.addBoard, "INSERT INTO boards(name) VALUES(?1)"},
        {&s.conference, "SELECT id FROM conferences WHERE board = ?1 AND number = ?2"},
        {&s.addConference, "INSERT INTO conferences(board, number, name) VALUES(?1, ?2, ?3)"},
        {&s.nameConference, "UPDATE conferences SET name = ?2 WHERE id = ?1 AND name <> ?2"},
        {&s.countConference,
         "UPDATE conferences SET messages = messages + ?2, unread = unread + ?3 WHERE id = ?1"},
        {&s.addPacket,
         "INSERT INTO packets(board, file, kind, created, imported, messages, added) VALUES(?1, ?2, ?3, ?4, "
         "?5, 0, 0)"},
        {&s.countPacket, "UPDATE packets SET messages = ?2, added = ?3 WHERE id = ?1"},
        {&s.textId, "SELECT id FROM texts WHERE text = ?1"},
        {&s.addText, "INSERT INTO texts(text) VALUES(?1)"},
        {&s.lastNumber, "SELECT max(number) FROM messages WHERE conference = ?1"},
        {&s.seen,
         "SELECT 1 FROM messages WHERE conference = ?1 AND number = ?2 AND (digest = ?3 OR msgid = ?4) LIMIT "
         "1"},
        {&s.addMessage,
         "INSERT INTO messages(conference, number, reference, stamp, written, sender, recipient, "
         "subject, "
         "flags, read, packet, msgid, replyto, digest, content) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10, ?11, ?12, ?13, ?14)"},
        {&s.addWords, "INSERT INTO words(rowid, body, subject, \"from\", \"to\") VALUES(?1, ?2, ?3, ?4, ?5)"},
        {&s.anyOldMarks, "SELECT EXISTS(SELECT 1 FROM old_marks)"},
        {&s.applyOldMarks,
         "UPDATE messages SET read = 1 WHERE id >= ?1 AND read = 0 AND EXISTS(SELECT 1 FROM old_marks o "
         "WHERE "
         "o.conference = messages.conference AND o.number = messages.number) RETURNING conference"},
        {&s.setRead, "UPDATE messages SET read = ?2 WHERE id = ?1 AND read <> ?2 RETURNING conference"},
        {&s.countRead, "UPDATE conferences SET unread = unread + ?2 WHERE id = ?1"},
        {&s.dictionary, "SELECT bytes FROM dictionaries WHERE id = ?1"},
        {&s.lastDictionary, "SELECT id, bytes FROM dictionaries ORDER BY id DESC LIMIT 1"},
        {&s.addDictionary, "INSERT INTO dictionaries(bytes) VALUES(?1)"},
    };
    for (const auto& [st, text] : all) {
        if (!st->prepare(m_db, text)) {
            why = lastError();
            return false;
        }
    }
    // Asked for a dictionary by its number when the codec needs one that it does not hold. The
    // bytes are copied while the row is current, and nullopt says that the base has no such
    // dictionary.
    s.codec.setDictionaries([this](std::int64_t id) -> std::optional<std::string> {
        sql::Using st(m_st->dictionary);
        st->bind(1, id);
        if (st->step() != SQLITE_ROW) return std::nullopt;
        return std::string(st->blob(0));
    });
    return true;
}

bool Base::takeOldMarks(const std::string& path, std::int64_t& taken, std::string& why) {
    platform::DiskFiles files;
    // No file of marks is no error. The marks cannot be set on messages yet, as a new base has
    // none: they wait in old_marks, and import() applies them to the messages it adds.
    if (!files.exists(path)) return true;
    const auto bytes = platform::readWhole(files, path, why);
    if (!bytes) return false;
    const std::vector<packet::ReadMarks::PacketMarks> packets = packet::ReadMarks::parseAll(*bytes);
    if (!exec(m_db, "BEGIN IMMEDIATE", why)) return false;
    sql::Statement add;
    add.prepare(m_db, "INSERT OR IGNORE INTO old_marks(conference, number) VALUES(?1, ?2)");
    // A failure anywhere turns ok false; the loops then do no more work and the rollback at the
    // end undoes what was written.
    bool ok = add.ready();
    for (const auto& p : packets) {
        for (const auto& mark : p.marks) {
            if (!ok) break;
            // The conference is made here, without its name: a packet of the board names it.
            std::int64_t board = -1, conference = -1;
            {
                sql::Using st(m_st->boardId);
                st->bind(1, std::string_view(p.board));
                if (st->step() == SQLITE_ROW) board = st->integer(0);
            }
            if (board < 0) {
                ok = m_st->addBoard.bind(1, std::string_view(p.board)).run() == SQLITE_DONE;
                m_st->addBoard.reset();
                // The number of the latest insert on this connection, so it has to be read before
                // the next one.
                board = sqlite3_last_insert_rowid(m_db);
            }
            {
                sql::Using st(m_st->conference);
                st->bind(1, board).bind(2, std::int64_t{mark.conference});
                if (st->step() == SQLITE_ROW) conference = st->integer(0);
            }
            if (ok && conference < 0) {
                ok = m_st->addConference.bind(1, board)
                         .bind(2, std::int64_t{mark.conference})
                         .bind(3, std::string_view())
                         .run() == SQLITE_DONE;
                m_st->addConference.reset();
                conference = sqlite3_last_insert_rowid(m_db);
            }
            if (!ok) break;
            ok = add.bind(1, conference).bind(2, std::int64_t{mark.number}).run() == SQLITE_DONE;
            // A mark named twice is ignored by the insert and adds 0 here, so `taken` counts
            // distinct marks.
            taken += sqlite3_changes(m_db);
            add.reset();
        }
    }
    std::string ignored;
    if (!ok || !exec(m_db, "COMMIT", why)) {
        if (why.empty()) why = lastError();
        exec(m_db, "ROLLBACK", ignored);
        taken = 0;
        return false;
    }
    return true;
}

// ---- import ----

namespace {

class VectorFeed : public MessageFeed {
  public:
    // Holds a reference, so the messages must outlive the feed; import() keeps both for the length
    // of one call.
    explicit VectorFeed(const std::vector<Message>& messages) : m_messages(messages) {}
    bool next(Message& m) override {
        if (m_at >= m_messages.size()) return false;
        m = m_messages[m_at++];
        return true;
    }
    double done() const override {
        // An empty packet is done from the start, which also avoids a division by zero.
        return m_messages.empty() ? 1 : static_cast<double>(m_at) / static_cast<double>(m_messages.size());
    }

  private:
    const std::vector<Message>& m_messages;
    std::size_t m_at = 0;
};

// A message as it is written: everything worked out that needs no look at the base.
struct Prepared {
    // These are filled again and again as batches come back, so prepare() must set or clear every
    // field, or a message would carry a value of an earlier one. msgid and replyto count only
    // where hasId and hasReply are true; otherwise NULL is stored.
    int conference = 0;
    std::uint32_t number = 0;
    std::uint32_t reference = 0;
    std::string from, to, subject;  // UTF-8
    std::string text;               // the body's lines, for the index
    std::int64_t digest = 0;
    bool hasId = false;
    std::int64_t msgid = 0;
    bool hasReply = false;
    std::int64_t replyto = 0;
    std::int64_t stamp = 0;
    std::string written;  // the header's date and time where the stamp does not say them
    std::int64_t flags = 0;
    std::string stored;  // the compressed content
};

// Reads a packet's messages and prepares them on a thread of its own, a batch at a time, for the
// thread that writes them: reading, splitting, the texts in UTF-8, hashing and compression are
// off the writer's core. A dictionary it trains on the first messages (when the base has none)
// comes with the batch whose messages are the first compressed with it, under the number that
// the writer stores it with.
class Preparer {
  public:
    struct Batch {
        // The first `count` of them; those after, of a batch before, keep their texts' room.
        std::vector<Prepared> items;
        std::size_t count = 0;
        double done = 0;
        bool last = false;
        std::string error;       // the feed's, with the last batch
        std::string dictionary;  // to store before these messages
    };

    // The head and the feed are held by reference and must outlive this. With `ahead` the feed is
    // read on the other thread. An empty dictionary means that the base has none, and then one is
    // trained here.
    Preparer(const PacketHead& head, MessageFeed& feed, std::int64_t dictionaryId,
             const std::string& dictionary, std::int64_t nextDictionary, bool ahead)
        : m_head(head), m_feed(feed), m_nextDictionary(nextDictionary), m_ahead(ahead) {
        if (!dictionary.empty()) m_codec.useDictionary(dictionaryId, dictionary);
        // Started last, since run() uses the codec at once and its dictionary has to be set by
        // then.
        if (m_ahead) m_thread = std::thread([this] { run(); });
    }
    ~Preparer() {
        if (!m_ahead) return;
        {
            // The flag is set under the lock, so that push() cannot test it, miss the change and
            // then wait for good. The join still waits for the batch being filled. An import that
            // ends early relies on this to leave no thread reading its feed.
            const std::lock_guard lock(m_mutex);
            m_abort = true;
        }
        m_room.notify_all();
        m_thread.join();
    }
    Preparer(const Preparer&) = delete;
    Preparer& operator=(const Preparer&) = delete;

    Batch next() {
        // Without a thread the batch is made here, on the caller's, and the messages come out the
        // same. With one, next() must not be called after the batch marked last: run() has ended
        // by then and the wait would not return.
        if (!m_ahead) return fill();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_batches.empty(); });
        Batch b = std::move(m_batches.front());
        m_batches.pop_front();
        lock.unlock();
        m_room.notify_all();
        return b;
    }
    // A batch written, to fill again: its messages' texts are not made anew for each message.
    void giveBack(Batch&& b) {
        const std::lock_guard lock(m_mutex);
        // As many spare batches are kept as may wait to be written; one more is let go.
        if (m_spare.size() < kBatchesAhead) m_spare.push_back(std::move(b));
    }

  private:
    static constexpr std::size_t kBatch = 256;
    // Up to 8 * 256 = 2048 prepared messages wait for the writer, besides the batch being filled
    // and the one being written, so a fast reader cannot fill the memory.
    static constexpr std::size_t kBatchesAhead = 8;

    bool push(Batch&& b) {
        std::unique_lock lock(m_mutex);
        // Waits while the writer is behind. False means that the Preparer is being destroyed, and
        // run() then ends.
        m_room.wait(lock, [this] { return m_abort || m_batches.size() < kBatchesAhead; });
        if (m_abort) return false;
        m_batches.push_back(std::move(b));
        lock.unlock();
        m_ready.notify_all();
        return true;
    }

    // The header's id, else the body's.
    static std::string_view idOf(const std::string& given, const std::string& inBody, std::string& utf8) {
        // The view returned points into inBody or into utf8, so it is good until that text
        // changes. Two ids are in use at once in prepare(), which is why each has a buffer of its
        // own.
        if (given.empty()) return inBody;
        utf8.clear();
        text::appendUtf8(utf8, given, platform::Encoding::Utf8);
        return utf8;
    }

    void prepare(const Message& m, Prepared& p) {
        text::splitBody(m.body.bytes, m.body.encoding, m_body);
        const ContentParts content{idOf(m.messageId, m_body.messageId, m_messageId),
                                   idOf(m.inReplyTo, m_body.inReplyTo, m_inReplyTo), m_body.kludges,
                                   m_body.text};
        for (auto [out, in] : {std::pair{&p.from, &m.from}, {&p.to, &m.to}, {&p.subject, &m.subject}}) {
            out->clear();
            text::appendUtf8(*out, in->bytes, in->encoding);
        }
        p.conference = m.conference;
        p.number = m.number;
        p.reference = m.reference;
        // The names and the subject go in as UTF-8, the body as the packet's own bytes. The status
        // is left out, so a message that comes again with another status is still known. Another
        // order or one more part would change every digest, and stored messages without a
        // Message-ID would be added again.
        p.digest = Hasher()
                       .add(std::string_view(m_head.board))
                       .add(static_cast<std::uint64_t>(m.conference))
                       .add(m.number)
                       .add(m.reference)
                       .add(std::string_view(m.date))
                       .add(std::string_view(m.time))
                       .add(std::string_view(p.to))
                       .add(std::string_view(p.from))
                       .add(std::string_view(p.subject))
                       .add(std::string_view(m.body.bytes))
                       .value();
        p.hasId = !content.messageId.empty();
        p.msgid = p.hasId ? idHash(content.messageId) : 0;
        p.hasReply = !content.inReplyTo.empty();
        p.replyto = p.hasReply ? idHash(content.inReplyTo) : 0;
        p.stamp = stampOf(m.date, m.time);
        // "12-22-26" and "09:00" come back from the stamp as they were, so nothing more is kept.
        // "12/22/26" comes back with hyphens, so both texts are stored, with a tab between them.
        // An empty date and time still give a lone tab, so stamp 0 always goes with a text and
        // listedAt() does not turn it into a date.
        bool writtenAsStamp = false;
        if (p.stamp != 0) {
            textsOf(p.stamp, m_date, m_time);
            writtenAsStamp = m_date == m.date && m_time == m.time;
        }
        p.written.clear();
        if (!writtenAsStamp) p.written.append(m.date).append(1, '\t').append(m.time);
        // Samples are gathered until one training was tried, whatever came of it: m_trained keeps
        // an attempt that gave nothing from being repeated.
        if (!m_codec.hasDictionary() && !m_trained) {
            m_samples.emplace_back();
            ContentCodec::plainForm(content, m_samples.back());
        }
        // `content` was made from m_body, so it is used here, before the swap below takes the text
        // out of m_body.
        m_codec.encode(content, p.stored);
        // The text goes with the message; the one it had comes back to be filled next.
        p.text.swap(m_body.text);
        // The cast to unsigned keeps a status above 0x7F from turning negative and setting all the
        // bits above it.
        p.flags = (m_head.kind == Kind::Sent ? kSent : 0) |
                  (m.body.encoding == platform::Encoding::Utf8 ? kUtf8 : 0) |
                  std::int64_t{static_cast<unsigned char>(m.status)} << kStatusShift;
    }

    // The next batch: up to kBatch messages, fewer when a dictionary was trained after the last of
    // them (the one after it brings it), the last batch at the feed's end.
    Batch fill() {
        Batch batch;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_spare.empty()) {
                batch = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        // A spare batch still carries the values of its last use. Its items stay as they are:
        // count alone says how many of them are meant.
        batch.count = 0;
        batch.done = 0;
        batch.last = false;
        batch.error.clear();
        batch.dictionary = std::move(m_dictionary);
        // A string that was moved from may still hold something, and a dictionary left here would
        // end each batch after one message.
        m_dictionary.clear();
        Message& m = m_message;
        while (m_feed.next(m)) {
            if (batch.count == batch.items.size()) batch.items.emplace_back();
            prepare(m, batch.items[batch.count++]);
            // The 4000th message comes after 15 full batches (3840), so the 16th ends at 160
            // messages and the 17th brings the dictionary. Message 4000 was itself compressed
            // before the training, without it.
            if (m_samples.size() == kTrainSamples) {
                m_dictionary = ContentCodec::train(m_samples);
                m_trained = true;
                m_samples.clear();
                m_samples.shrink_to_fit();
                if (!m_dictionary.empty()) m_codec.useDictionary(m_nextDictionary, m_dictionary);
            }
            if (batch.count == kBatch || !m_dictionary.empty()) {
                batch.done = m_feed.done();
                return batch;
            }
        }
        batch.done = 1;
        batch.last = true;
        // A feed that fails looks like one that ends, so its error comes with the last batch, and
        // import() then rolls everything back.
        batch.error = m_feed.error();
        return batch;
    }

    void run() {
        for (;;) {
            Batch batch = fill();
            // Noted before the batch is moved away.
            const bool last = batch.last;
            if (!push(std::move(batch)) || last) return;
        }
    }

    const PacketHead& m_head;
    MessageFeed& m_feed;
    std::int64_t m_nextDictionary;
    ContentCodec m_codec;
    text::Body m_body;
    std::string m_messageId, m_inReplyTo;
    std::string m_date, m_time;
    std::vector<std::string> m_samples;
    bool m_trained = false;
    std::string m_dictionary;  // trained, for the next batch
    Message m_message;
    bool m_ahead;

    // Guards m_batches, m_spare and m_abort. The members above it are used after construction only
    // by the thread that runs fill(), and need no lock.
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<Batch> m_batches;
    std::vector<Batch> m_spare;
    bool m_abort = false;
    std::thread m_thread;
};

}  // namespace

ImportResult Base::import(const Packet& packet, const ImportOptions& options) {
    VectorFeed feed(packet.messages);
    return import(packet.head, feed, options);
}

// The whole packet is one transaction: either its messages, texts, index entries and counts are
// all there, or a failure, a stop or the feed's error leaves the base as it was. Messages already
// held are counted in r.messages but not in r.added.
ImportResult Base::import(const PacketHead& head, MessageFeed& feed, const ImportOptions& options) {
    ImportResult r;
    if (!m_db) {
        r.error = "the message base is not open";
        return r;
    }
    Statements& s = *m_st;
    Caches& caches = *m_caches;
    int rc = SQLITE_OK;
    // A step that fails ends the import: what it did is rolled back, the caches forgotten.
    const auto failed = [&](int code) {
        // Each code tested here is kept, so that sqlFail() can tell a full disk or a damaged base
        // from other failures.
        rc = code;
        return code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW;
    };
    bool trainedHere = false;
    const auto fail = [&](ImportResult::Status status, std::string error) {
        // The error text was made by the caller before this rollback, which would replace SQLite's
        // message. After it, the ids in the caches and a dictionary stored here name rows that are
        // gone, so both are forgotten.
        s.rollback.run();
        caches.clear();
        if (trainedHere) s.codec.forgetDictionaries();
        r.status = status;
        r.added = 0;
        r.error = std::move(error);
        return r;
    };
    const auto sqlFail = [&]() {
        if (isFull(rc)) return fail(ImportResult::Status::DiskFull, "the disk is full: " + lastError());
        if ((rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB)
            return fail(ImportResult::Status::Damaged, "the message base is damaged: " + lastError());
        return fail(ImportResult::Status::Failed, lastError());
    };
    // BEGIN IMMEDIATE takes the write lock now, so no other connection can add a board, a text or
    // a message between a lookup here and the insert that follows it. If it fails there is nothing
    // to roll back.
    if (failed(s.begin.run())) {
        r.error = lastError();
        return r;
    }

    // The board, its conferences and the packet.
    std::int64_t board = -1;
    {
        sql::Using st(s.boardId);
        st->bind(1, std::string_view(head.board));
        if (st->step() == SQLITE_ROW) board = st->integer(0);
    }
    if (board < 0) {
        if (failed(s.addBoard.bind(1, std::string_view(head.board)).run())) return sqlFail();
        s.addBoard.reset();
        board = sqlite3_last_insert_rowid(m_db);
    }
    const auto conferenceId = [&](int number) -> std::int64_t {
        const auto key = std::make_pair(board, number);
        // Looks in the cache, then in the table, and makes the conference last, without a name. -1
        // means that the insert failed, with the code in rc.
        if (const auto it = caches.conferences.find(key); it != caches.conferences.end()) return it->second;
        std::int64_t id = -1;
        {
            sql::Using st(s.conference);
            st->bind(1, board).bind(2, std::int64_t{number});
            if (st->step() == SQLITE_ROW) id = st->integer(0);
        }
        if (id < 0) {
            if (failed(s.addConference.bind(1, board)
                           .bind(2, std::int64_t{number})
                           .bind(3, std::string_view())
                           .run()))
                return -1;
            s.addConference.reset();
            id = sqlite3_last_insert_rowid(m_db);
        }
        caches.conferences.emplace(key, id);
        return id;
    };
    for (const Conference& c : head.conferences) {
        // Each conference that the packet lists gets a row, even when it brings no message. An
        // empty name does not replace one the base knows.
        const std::int64_t id = conferenceId(c.number);
        if (id < 0) return sqlFail();
        const std::string name = text::toUtf8(c.name.bytes, c.name.encoding);
        if (!name.empty() && failed(s.nameConference.bind(1, id).bind(2, std::string_view(name)).run()))
            return sqlFail();
        s.nameConference.reset();
    }
    if (failed(s.addPacket.bind(1, board)
                   .bind(2, std::string_view(head.file))
                   .bind(3, std::int64_t{head.kind == Kind::Sent ? 1 : 0})
                   .bind(4, std::string_view(head.created))
                   .bind(5, static_cast<std::int64_t>(std::time(nullptr)))
                   .run()))
        return sqlFail();
    s.addPacket.reset();
    const std::int64_t packetId = sqlite3_last_insert_rowid(m_db);
    // Message ids grow and no other writer can get in, so ids from this one on belong to this
    // import. The old read marks are applied by that.
    const std::int64_t firstNew = scalar(m_db, "SELECT ifnull(max(id), 0) + 1 FROM messages");

    // The compression dictionary: the base's, or one trained on the first messages of this import
    // (those before it are kept without one). Another connection may have made one meanwhile.
    std::int64_t dictionaryId = 0;
    std::string dictionary;
    {
        sql::Using st(s.lastDictionary);
        if (st->step() == SQLITE_ROW) {
            dictionaryId = st->integer(0);
            dictionary = st->blob(1);
            if (!s.codec.hasDictionary()) s.codec.useDictionary(dictionaryId, dictionary);
        }
    }
    // A dictionary made here takes the next number: the transaction keeps other writers out.
    const std::int64_t nextDictionary =
        std::max<std::int64_t>(scalar(m_db, "SELECT ifnull(max(id), 0) + 1 FROM dictionaries"), 1);
    // Stores a dictionary and gives it to the writer's own codec. Empty bytes mean that no
    // training took place or that it gave nothing, which is no failure.
    const auto storeDictionary = [&](const std::string& bytes) {
        if (bytes.empty()) return true;
        if (failed(s.addDictionary.bindBlob(1, bytes).run())) return false;
        s.addDictionary.reset();
        dictionaryId = sqlite3_last_insert_rowid(m_db);
        dictionary = bytes;
        s.codec.useDictionary(dictionaryId, bytes);
        trainedHere = true;
        return true;
    };
    if (dictionary.empty() && firstNew > static_cast<std::int64_t>(kTrainSamples)) {
        // A base of small packets: trained on its latest messages.
        std::vector<std::string> samples;
        sql::Statement latest;
        latest.prepare(
            m_db, "SELECT content FROM messages ORDER BY id DESC LIMIT " + std::to_string(kTrainSamples));
        Content c;
        std::string plain;
        while (latest.step() == SQLITE_ROW) {
            // A message that cannot be read is left out of the samples. If the training gives
            // nothing, `dictionary` stays empty and the Preparer gathers samples from this packet.
            if (!s.codec.decode(latest.blob(0), c)) continue;
            ContentCodec::plainForm(c, plain);
            samples.push_back(plain);
        }
        if (!storeDictionary(ContentCodec::train(samples))) return sqlFail();
    }

    const auto textId = [&](const std::string& t) -> std::int64_t {
        // Like conferenceId(): cache, table, then a new row, with -1 for a failed insert.
        std::int64_t id = caches.texts.find(t);
        if (id >= 0) return id;
        {
            sql::Using st(s.textId);
            st->bind(1, std::string_view(t));
            if (st->step() == SQLITE_ROW) id = st->integer(0);
        }
        if (id < 0) {
            if (failed(s.addText.bind(1, std::string_view(t)).run())) return -1;
            s.addText.reset();
            id = sqlite3_last_insert_rowid(m_db);
        }
        // Names and subjects repeat; a base of millions of distinct ones is not held whole.
        if (caches.texts.size() > (std::size_t{1} << 20)) caches.texts.clear();
        // Reached only after a miss in the cache, so no text is added twice. Emptying the cache
        // above costs time alone, since the table still knows each number.
        caches.texts.add(t, id);
        return id;
    };

    // Per conference: messages and unread messages added.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> counts;
    // Per conference, the highest number it holds: a board numbers its messages upwards, so that
    // a message numbered above it is new without a look.
    std::unordered_map<std::int64_t, std::int64_t> highest;
    const auto highestOf = [&](std::int64_t conference) -> std::int64_t& {
        // A reference into an unordered_map stays good while others are added, so the caller may
        // keep it and raise it. max() over a conference without messages gives a row holding NULL,
        // hence the test; the number is 0 then.
        const auto [it, fresh] = highest.try_emplace(conference, 0);
        if (fresh) {
            sql::Using st(s.lastNumber);
            st->bind(1, conference);
            it->second = st->step() == SQLITE_ROW && !st->isNull(0) ? st->integer(0) : 0;
        }
        return it->second;
    };

    // The messages are read, split, hashed and compressed on a thread of their own, a batch at a
    // time, while this one writes them.
    Preparer preparer(head, feed, dictionaryId, dictionary, nextDictionary, options.prepareAhead);
    // The break below leaves only the loop over the batch, so this flag carries the stop out to
    // where the import is rolled back.
    bool stopped = false;
    std::int64_t nextProgress = kProgressEvery;
    for (;;) {
        Preparer::Batch batch = preparer.next();
        if (!batch.dictionary.empty()) {
            // The dictionary goes in before the messages of its batch, as these are the first
            // compressed with it.
            if (!storeDictionary(batch.dictionary)) return sqlFail();
            // The preparer compressed with it under the number it was to get.
            if (dictionaryId != nextDictionary)
                return fail(ImportResult::Status::Failed,
                            "the compression dictionary was not stored as planned");
        }
        for (std::size_t i = 0; i < batch.count; ++i) {
            Prepared& m = batch.items[i];
            ++r.messages;
            if (r.messages >= nextProgress) {
                nextProgress += kProgressEvery;
                if ((options.stop && options.stop->load()) ||
                    (options.progress && !options.progress({r.messages, r.added, batch.done}))) {
                    stopped = true;
                    break;
                }
            }
            const std::int64_t conference = conferenceId(m.conference);
            if (conference < 0) return sqlFail();
            std::int64_t& top = highestOf(conference);
            // With a highest number of 120, message 121 is new without a query, while 120 and
            // below are looked up, as is 0, which stands for no number. `top` rises with each
            // message added, so a message that the packet holds twice is caught too.
            if (m.number == 0 || m.number <= top) {
                sql::Using st(s.seen);
                st->bind(1, conference).bind(2, std::int64_t{m.number}).bind(3, m.digest);
                if (m.hasId) {
                    st->bind(4, m.msgid);
                } else {
                    st->bindNull(4);
                }
                const int found = st->step();
                if (failed(found)) return sqlFail();
                // Found by its digest or its Message-ID at the same number: skipped before its
                // texts are entered, so it leaves nothing behind.
                if (found == SQLITE_ROW) continue;
            }
            const std::int64_t sender = textId(m.from);
            const std::int64_t recipient = textId(m.to);
            const std::int64_t subjectId = textId(m.subject);
            if (sender < 0 || recipient < 0 || subjectId < 0) return sqlFail();
            sql::Statement& add = s.addMessage;
            add.bind(1, conference)
                .bind(2, std::int64_t{m.number})
                .bind(3, std::int64_t{m.reference})
                .bind(4, m.stamp);
            // NULL says that the stamp alone gives the date and time; listedAt() decides by this.
            if (m.written.empty()) {
                add.bindNull(5);
            } else {
                add.bind(5, std::string_view(m.written));
            }
            add.bind(6, sender).bind(7, recipient).bind(8, subjectId).bind(9, m.flags).bind(10, packetId);
            if (m.hasId) {
                add.bind(11, m.msgid);
            } else {
                add.bindNull(11);
            }
            if (m.hasReply) {
                add.bind(12, m.replyto);
            } else {
                add.bindNull(12);
            }
            add.bind(13, m.digest).bindBlob(14, m.stored);
            const int added = add.run();
            add.reset();
            if (failed(added)) return sqlFail();
            top = std::max<std::int64_t>(top, m.number);
            // Read before the index insert, which changes the connection's latest row number. The
            // index row takes the same number, and that is how search() gets from a match to its
            // message, as the index keeps no text of its own.
            const std::int64_t id = sqlite3_last_insert_rowid(m_db);
            const int indexed = s.addWords.bind(1, id)
                                    .bind(2, std::string_view(m.text))
                                    .bind(3, std::string_view(m.subject))
                                    .bind(4, std::string_view(m.from))
                                    .bind(5, std::string_view(m.to))
                                    .run();
            s.addWords.reset();
            if (failed(indexed)) return sqlFail();
            ++r.added;
            // A new message starts unread, so both counts rise. They are written to the conference
            // once, at the end.
            auto& c = counts[conference];
            ++c.first;
            ++c.second;
        }
        if (stopped) return fail(ImportResult::Status::Stopped, "stopped");
        if (batch.last) {
            if (!batch.error.empty()) return fail(ImportResult::Status::Failed, batch.error);
            break;
        }
        preparer.giveBack(std::move(batch));
    }
    // Also covers a packet of fewer than 512 messages, in which the loop never asked.
    if (options.stop && options.stop->load()) return fail(ImportResult::Status::Stopped, "stopped");

    // Marks of the old read marks file for messages that only now came.
    bool anyOld = false;
    {
        sql::Using st(s.anyOldMarks);
        anyOld = st->step() == SQLITE_ROW && st->integer(0) != 0;
    }
    if (anyOld && r.added > 0) {
        // One row comes back for each message marked, naming its conference, whose unread count
        // falls by one. The marks stay in old_marks, since a later packet may bring other messages
        // they name.
        sql::Using st(s.applyOldMarks);
        st->bind(1, firstNew);
        int step = SQLITE_ROW;
        while ((step = st->step()) == SQLITE_ROW) --counts[st->integer(0)].second;
        if (failed(step)) return sqlFail();
    }
    // boards() and conferences() show these stored totals and do not count messages, so every
    // change to messages or their read marks has to keep them right.
    for (const auto& [conference, n] : counts) {
        if (failed(s.countConference.bind(1, conference).bind(2, n.first).bind(3, n.second).run()))
            return sqlFail();
        s.countConference.reset();
    }
    if (failed(s.countPacket.bind(1, packetId).bind(2, r.messages).bind(3, r.added).run())) return sqlFail();
    s.countPacket.reset();
    // Nothing is committed yet, so a callback that answers false here still takes back the whole
    // packet.
    if (options.progress && !options.progress({r.messages, r.added, 1.0}))
        return fail(ImportResult::Status::Stopped, "stopped");
    if (failed(s.commit.run())) return sqlFail();
    r.status = ImportResult::Status::Done;
    return r;
}

// ---- reading ----

std::int64_t Base::messageCount() {
    // 0 when no base is open, -1 when the query fails.
    return m_db ? scalar(m_db, "SELECT count(*) FROM messages") : 0;
}

std::vector<BoardEntry> Base::boards() {
    std::vector<BoardEntry> out;
    if (!m_db) return out;
    // The LEFT JOIN keeps a board that has no conferences yet, and ifnull turns its empty sums
    // into 0.
    sql::Statement st;
    if (!st.prepare(m_db,
                    "SELECT b.id, b.name, ifnull(sum(c.messages), 0), ifnull(sum(c.unread), 0) FROM boards b "
                    "LEFT JOIN conferences c ON c.board = b.id GROUP BY b.id ORDER BY b.name"))
        return out;
    while (st.step() == SQLITE_ROW)
        out.push_back({st.integer(0), std::string(st.text(1)), st.integer(2), st.integer(3)});
    return out;
}

std::vector<ConferenceEntry> Base::conferences(std::int64_t board) {
    std::vector<ConferenceEntry> out;
    if (!m_db) return out;
    sql::Statement st;
    if (!st.prepare(m_db,
                    "SELECT c.id, c.number, c.name, b.name, c.messages, c.unread FROM conferences c "
                    "JOIN boards b ON b.id = c.board WHERE c.board = ?1 ORDER BY c.number"))
        return out;
    st.bind(1, board);
    while (st.step() == SQLITE_ROW) {
        ConferenceEntry e;
        e.id = st.integer(0);
        e.number = static_cast<int>(st.integer(1));
        e.name = st.text(2);
        // "MYBOARD: General", or "MYBOARD: 7" for a conference whose name no packet has given.
        e.label = std::string(st.text(3)) + ": " + (e.name.empty() ? std::to_string(e.number) : e.name);
        e.messages = st.integer(4);
        e.unread = st.integer(5);
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

// The columns of a Listed, from column `at` on: id, number, reference, stamp, written, from, to,
// subject, read, flags.
constexpr const char* kListedColumns =
    "m.id, m.number, m.reference, m.stamp, m.written, s.text, r.text, j.text, m.read, m.flags";
// The letters s, r and j are those that kListedColumns uses, and a query that joins these must
// call the messages table m.
constexpr const char* kListedJoins =
    "JOIN texts s ON s.id = m.sender JOIN texts r ON r.id = m.recipient JOIN texts j ON j.id = m.subject";

Listed listedAt(const sql::Statement& st, int at) {
    Listed l;
    l.id = st.integer(at);
    l.number = static_cast<std::uint32_t>(st.integer(at + 1));
    l.reference = static_cast<std::uint32_t>(st.integer(at + 2));
    // `written` is NULL exactly where prepare() found that the stamp gives the texts back.
    // Otherwise it holds the two as the packet had them, split here at the first tab.
    if (st.isNull(at + 4)) {
        textsOf(st.integer(at + 3), l.date, l.time);
    } else {
        const std::string_view w = st.text(at + 4);
        const std::size_t tab = w.find('\t');
        l.date = w.substr(0, tab);
        if (tab != std::string_view::npos) l.time = w.substr(tab + 1);
    }
    l.from = st.text(at + 5);
    l.to = st.text(at + 6);
    l.subject = st.text(at + 7);
    l.read = st.integer(at + 8) != 0;
    l.sent = (st.integer(at + 9) & kSent) != 0;
    return l;
}

}  // namespace

std::vector<Listed> Base::messages(std::int64_t conference) {
    std::vector<Listed> out;
    if (!m_db) return out;
    sql::Statement st;
    // Received messages come first and sent ones after them, each by number; the id settles equal
    // numbers, the earlier import first.
    const std::string q = std::string("SELECT ") + kListedColumns + " FROM messages m " + kListedJoins +
                          " WHERE m.conference = ?1 ORDER BY m.flags & 1, m.number, m.id";
    if (!st.prepare(m_db, q)) return out;
    st.bind(1, conference);
    while (st.step() == SQLITE_ROW) out.push_back(listedAt(st, 0));
    return out;
}

std::optional<Stored> Base::message(MessageId id) {
    if (!m_db) return std::nullopt;
    sql::Statement st;
    // The listed columns are 0 to 9, so the board's name is 10, the conference 11 and 12, the
    // content 13 and the file 14. The LEFT JOIN still finds a message whose packet has no row.
    const std::string q = std::string("SELECT ") + kListedColumns +
                          ", b.name, c.number, c.name, m.content, p.file FROM messages m " + kListedJoins +
                          " JOIN conferences c ON c.id = m.conference JOIN boards b ON b.id = c.board "
                          "LEFT JOIN packets p ON p.id = m.packet WHERE m.id = ?1";
    if (!st.prepare(m_db, q)) return std::nullopt;
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    Stored out;
    out.head = listedAt(st, 0);
    const std::int64_t flags = st.integer(9);
    out.status = static_cast<char>((flags >> kStatusShift) & 0xFF);
    out.encoding = (flags & kUtf8) != 0 ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    out.board = st.text(10);
    out.conference = static_cast<int>(st.integer(11));
    out.conferenceName = st.text(12);
    out.packet = st.text(14);
    Content content;
    // A message whose content cannot be decoded is reported like one that is not there.
    if (!m_st->codec.decode(st.blob(13), content)) return std::nullopt;
    out.messageId = std::move(content.messageId);
    out.inReplyTo = std::move(content.inReplyTo);
    out.kludges = std::move(content.kludges);
    out.text = std::move(content.text);
    return out;
}

bool Base::setRead(MessageId id, bool read) {
    if (!m_db) return false;
    // The mark and the conference's unread count change in one transaction, so that they cannot
    // drift apart.
    Statements& s = *m_st;
    if (s.begin.run() != SQLITE_DONE) return false;
    bool ok = true;
    std::int64_t conference = -1;
    {
        sql::Using st(s.setRead);
        st->bind(1, id).bind(2, std::int64_t{read ? 1 : 0});
        const int rc = st->step();
        if (rc == SQLITE_ROW) conference = st->integer(0);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        // Only one row can come, as the id is unique. The second step takes the statement to its
        // end before the commit. A message already marked so, or an unknown id, gives no row: the
        // count stays, and the result is still true.
        if (rc == SQLITE_ROW) ok = st->step() == SQLITE_DONE;
    }
    if (ok && conference >= 0) {
        ok = s.countRead.bind(1, conference).bind(2, std::int64_t{read ? -1 : 1}).run() == SQLITE_DONE;
        s.countRead.reset();
    }
    if (!ok || s.commit.run() != SQLITE_DONE) {
        s.rollback.run();
        return false;
    }
    return true;
}

namespace {

// The board's message at a place: a statement made once for many places.
class PlaceLookup {
  public:
    PlaceLookup(sqlite3* db, const std::string& board) {
        // Messages sent are left out, since their numbers are not the board's. Where the board
        // used a number twice, the message added last is taken.
        m_st.prepare(
            db,
            "SELECT m.id, m.read FROM messages m WHERE m.conference = (SELECT c.id FROM conferences c "
            "JOIN boards b ON b.id = c.board WHERE b.name = ?1 AND c.number = ?2) AND m.number = ?3 "
            "AND m.flags & 1 = 0 ORDER BY m.id DESC LIMIT 1");
        m_board = board;
    }
    bool ready() const { return m_st.ready(); }
    Located at(const Place& place) {
        // Stays at its default when no message has the place; setRead() reads an id of 0 as not
        // found.
        Located out;
        m_st.bind(1, std::string_view(m_board))
            .bind(2, std::int64_t{place.conference})
            .bind(3, std::int64_t{place.number});
        if (m_st.step() == SQLITE_ROW) out = {m_st.integer(0), m_st.integer(1) != 0};
        m_st.reset();
        return out;
    }

  private:
    sql::Statement m_st;
    std::string m_board;
};

}  // namespace

std::vector<Located> Base::locate(const std::string& board, const std::vector<Place>& places) {
    // One entry for each place, in the same order, so a caller can pair them by index.
    std::vector<Located> out(places.size());
    if (!m_db || places.empty()) return out;
    PlaceLookup lookup(m_db, board);
    if (!lookup.ready()) return out;
    // One read transaction: the places are all seen as of one commit.
    std::string ignored;
    exec(m_db, "BEGIN", ignored);
    for (std::size_t i = 0; i < places.size(); ++i) out[i] = lookup.at(places[i]);
    exec(m_db, "COMMIT", ignored);
    return out;
}

std::vector<Place> Base::readIn(const std::string& board, const std::vector<Span>& spans) {
    std::vector<Place> out;
    if (!m_db) return out;
    sql::Statement st;
    if (!st.prepare(
            m_db,
            "SELECT m.number FROM messages m WHERE m.conference = (SELECT c.id FROM conferences c JOIN "
            "boards b ON b.id = c.board WHERE b.name = ?1 AND c.number = ?2) AND m.number BETWEEN ?3 AND ?4 "
            "AND m.read = 1 AND m.flags & 1 = 0"))
        return out;
    std::string ignored;
    exec(m_db, "BEGIN", ignored);
    // Both ends of a span belong to it. Spans that overlap, or two messages of one number, give
    // the same place more than once.
    for (const Span& span : spans) {
        st.bind(1, std::string_view(board))
            .bind(2, std::int64_t{span.conference})
            .bind(3, std::int64_t{span.first})
            .bind(4, std::int64_t{span.last});
        while (st.step() == SQLITE_ROW)
            out.push_back({span.conference, static_cast<std::uint32_t>(st.integer(0))});
        st.reset();
    }
    exec(m_db, "COMMIT", ignored);
    return out;
}

// All the marks change or none. A place without a message is passed over and is no failure.
bool Base::setRead(const std::string& board, const std::vector<MarkChange>& marks) {
    if (!m_db) return false;
    if (marks.empty()) return true;
    Statements& s = *m_st;
    PlaceLookup lookup(m_db, board);
    if (!lookup.ready() || s.begin.run() != SQLITE_DONE) return false;
    bool ok = true;
    for (const MarkChange& change : marks) {
        // For a known id the message is taken to stand the other way round, so that the test below
        // lets it through; the statement itself then leaves an unchanged mark and its count alone.
        // Places are looked up inside the transaction, so one named twice sees the first change.
        const Located found = change.id != 0 ? Located{change.id, !change.read} : lookup.at(change.place);
        if (found.id == 0 || found.read == change.read) continue;
        std::int64_t conference = -1;
        {
            sql::Using st(s.setRead);
            st->bind(1, found.id).bind(2, std::int64_t{change.read ? 1 : 0});
            const int rc = st->step();
            if (rc == SQLITE_ROW) conference = st->integer(0);
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
            if (rc == SQLITE_ROW) ok = st->step() == SQLITE_DONE;
        }
        if (ok && conference >= 0) {
            ok = s.countRead.bind(1, conference).bind(2, std::int64_t{change.read ? -1 : 1}).run() ==
                 SQLITE_DONE;
            s.countRead.reset();
        }
        if (!ok) break;
    }
    if (!ok || s.commit.run() != SQLITE_DONE) {
        s.rollback.run();
        return false;
    }
    return true;
}

// ---- threads ----

std::optional<MessageId> Base::answered(MessageId id) {
    if (!m_db) return std::nullopt;
    sql::Statement st;
    if (!st.prepare(m_db, "SELECT replyto, conference, reference, stamp FROM messages WHERE id = ?1"))
        return std::nullopt;
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return std::nullopt;
    const bool hasReply = !st.isNull(0);
    const std::int64_t replyto = st.integer(0), conference = st.integer(1), reference = st.integer(2),
                       stamp = st.integer(3);
    // The Message-ID is tried first and in all conferences, since it can name a message of another
    // board. If several messages carry it, the one added first is taken.
    if (hasReply) {
        sql::Statement byId;
        byId.prepare(m_db, "SELECT id FROM messages WHERE msgid = ?1 AND id <> ?2 ORDER BY id LIMIT 1");
        byId.bind(1, replyto).bind(2, id);
        if (byId.step() == SQLITE_ROW) return byId.integer(0);
    }
    if (reference == 0) return std::nullopt;
    // Of two messages that a board numbered alike, the latest not newer than the reply.
    sql::Statement byNumber;
    // A comparison gives 1 or 0, so those not newer than the reply sort first. For a reply of
    // stamp 500 and candidates of 400, 450 and 600, 450 is chosen; if 600 is the only one, it is
    // taken.
    byNumber.prepare(
        m_db,
        "SELECT id FROM messages WHERE conference = ?1 AND number = ?2 AND id <> ?3 AND flags & 1 = 0 "
        "ORDER BY stamp <= ?4 DESC, stamp DESC, id DESC LIMIT 1");
    byNumber.bind(1, conference).bind(2, reference).bind(3, id).bind(4, stamp);
    if (byNumber.step() == SQLITE_ROW) return byNumber.integer(0);
    return std::nullopt;
}

std::vector<MessageId> Base::replies(MessageId id) {
    std::vector<MessageId> out;
    if (!m_db) return out;
    sql::Statement st;
    if (!st.prepare(m_db, "SELECT msgid, conference, number, flags FROM messages WHERE id = ?1")) return out;
    st.bind(1, id);
    if (st.step() != SQLITE_ROW) return out;
    const bool hasId = !st.isNull(0);
    const std::int64_t msgid = st.integer(0), conference = st.integer(1), number = st.integer(2);
    const bool sent = (st.integer(3) & kSent) != 0;
    // Those that name it, as answered() finds it from them.
    sql::Statement c;
    // ?1 and ?3 switch the halves on and off: no Message-ID, no search by id; no number, or a sent
    // message, no search by reference. UNION drops a reply found both ways.
    if (!c.prepare(m_db,
                   "SELECT id FROM (SELECT id, stamp FROM messages WHERE ?1 AND replyto = ?2 UNION "
                   "SELECT id, stamp FROM messages WHERE ?3 AND conference = ?4 AND reference = ?5) "
                   "WHERE id <> ?6 ORDER BY stamp, id"))
        return out;
    c.bind(1, std::int64_t{hasId}).bind(2, msgid).bind(3, std::int64_t{!sent && number != 0});
    c.bind(4, conference).bind(5, number).bind(6, id);
    std::vector<MessageId> candidates;
    while (c.step() == SQLITE_ROW) candidates.push_back(c.integer(0));
    // Each candidate is asked whom it answers, so one whose number fits but whose In-Reply-To
    // leads elsewhere is left out, and both directions of a thread agree.
    for (const MessageId k : candidates) {
        if (answered(k) == id) out.push_back(k);
    }
    return out;
}

// ---- search ----

SearchQuery plainQuery(const std::string& from, const std::string& to, const std::string& subject,
                       const std::string& body, bool matchEvery) {
    SearchQuery q;
    q.from = from;
    q.to = to;
    q.subject = subject;
    // The body's words are searched as one phrase. The other fields stay plain, as search() makes
    // their queries itself.
    q.text = Base::phraseOf(body);
    q.matchAny = !matchEvery;
    return q;
}

std::string Base::phraseOf(std::string_view plain) {
    std::string q;
    // "modem sang" becomes one quoted phrase, whose words must stand side by side, unlike the
    // separate words of fieldQuery(). A text without words stays empty, so search() passes over
    // it.
    for (const std::string& w : text::words(plain)) q += (q.empty() ? "" : " ") + w;
    return q.empty() ? q : '"' + q + '"';
}

SearchResult Base::search(const SearchQuery& query) {
    SearchResult result;
    if (!m_db) {
        result.error = "the message base is not open";
        return result;
    }
    // What it looks for, as one query of the index: the text in the body and the subject (or
    // where its own column names say), each field's words in its column.
    std::vector<std::string> parts;
    const std::string& text = query.text;
    if (text.find_first_not_of(" \t") != std::string::npos) {
        // A text that names its own columns keeps them; any other is held to the body and the
        // subject. The parentheses keep an OR inside it from taking in the parts joined on later.
        parts.push_back(text::queryNamesColumns(text) ? "(" + text + ")" : "{body subject} : (" + text + ")");
    }
    const std::pair<const std::string*, const char*> fields[] = {
        {&query.from, "from"}, {&query.to, "to"}, {&query.subject, "subject"}};
    for (const auto& [field, column] : fields) {
        const std::string q = fieldQuery(*field);
        if (!q.empty()) parts.push_back(std::string(column) + " : (" + q + ")");
    }
    if (parts.empty()) {
        result.error = "Nothing to look for: give words, or a From, To or Subject text.";
        return result;
    }
    std::string match;
    // The text modem and the From text anne give {body subject} : (modem) AND from : ("anne"*), or
    // the same with OR when one part is enough.
    for (const std::string& p : parts) match += (match.empty() ? "" : query.matchAny ? " OR " : " AND ") + p;
    std::string where = "m.id IN (SELECT rowid FROM words WHERE words MATCH ?1)";
    // ?2 stands in the SQL only when a board is given, and is bound below under the same
    // condition. A conference without a board means that number on every board.
    if (!query.board.empty() || query.conference) {
        std::string which;
        if (!query.board.empty()) which = "board = (SELECT id FROM boards WHERE name = ?2)";
        if (query.conference) {
            which +=
                std::string(which.empty() ? "" : " AND ") + "number = " + std::to_string(*query.conference);
        }
        where += " AND m.conference IN (SELECT id FROM conferences WHERE " + which + ")";
    }
    if (query.since) where += " AND m.stamp >= " + std::to_string(minutesOf(*query.since, 0, 0));
    // The last day counts whole: the limit is the midnight after it, 1440 minutes on. Messages
    // without a valid date have stamp 0, so a `since` of recent years leaves them out while an
    // `until` alone keeps them.
    if (query.until) where += " AND m.stamp < " + std::to_string(minutesOf(*query.until, 0, 0) + 1440);
    // The newest first, picked by their stamps alone; then the texts of those picked.
    const std::string limit = std::to_string(query.limit + 1);
    const std::string q = std::string("SELECT ") + kListedColumns +
                          ", b.name, c.number, m.content FROM (SELECT m.id AS id FROM messages m WHERE " +
                          where + " ORDER BY m.stamp DESC, m.id DESC LIMIT " + limit +
                          ") top JOIN messages m ON m.id = top.id " + kListedJoins +
                          " JOIN conferences c ON c.id = m.conference JOIN boards b ON b.id = c.board "
                          "ORDER BY m.stamp DESC, m.id DESC";
    sql::Statement st;
    // A mistake in the query's own syntax does not show here, because the match text is bound
    // later; it comes up at the first step and is reported after the loop.
    if (!st.prepare(m_db, q)) {
        result.error = lastError();
        return result;
    }
    st.bind(1, std::string_view(match));
    if (!query.board.empty()) st.bind(2, std::string_view(query.board));
    const std::vector<text::Phrase> phrases = text::queryPhrases(text);
    Content content;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        // The query asks for one row more than the limit. That row sets `more` and is not put
        // among the hits.
        if (result.hits.size() == query.limit) {
            result.more = true;
            break;
        }
        const Listed l = listedAt(st, 0);
        Hit h;
        h.id = l.id;
        h.board = st.text(10);
        h.conference = static_cast<int>(st.integer(11));
        h.number = l.number;
        h.date = l.date;
        h.time = l.time;
        h.from = l.from;
        h.to = l.to;
        h.subject = l.subject;
        // The line shown comes from the body, so a hit by the fields alone has none, nor has one
        // whose content cannot be decoded.
        if (!phrases.empty() && m_st->codec.decode(st.blob(12), content))
            h.line = text::lineWith(content.text, phrases);
        result.hits.push_back(std::move(h));
    }
    // SQLITE_ROW here means that the limit ended the loop. After a real error the hits found so
    // far are dropped, so that a partial list is not taken for the whole.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        result.hits.clear();
        result.error = lastError();
    }
    return result;
}

}  // namespace messagebase
