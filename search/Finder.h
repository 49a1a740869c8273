// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packet/MessageIndex.h"
#include "platform/Files.h"
#include "platform/ListModel.h"
#include "search/BodyMatch.h"
#include "search/QueryTexts.h"

namespace search {

// The query as the dialog leaves it (the run keeps it between searches).
using Query = search::QueryTexts;

// A source as the main window lists it: its message-list lines and its index, from the scan.
struct ListedSource {
    std::string name;
    std::string path;
    const platform::ListModel& lines;
    const packet::MessageIndex& index;
};

// A source that is not listed now: its file is walked.
struct SourceFile {
    std::string name;
    std::string path;
    // Its messages are UTF-8 where their bodies read so, as its scan would judge them (the
    // outbox, folders, an inbox with HEADERS.DAT); otherwise CP437.
    bool detectUtf8 = false;
};

// A message the query found.
struct Hit {
    int source = 0;           // into Found::sources
    std::int64_t offset = 0;  // of its header: how it is found again in its source's index
    std::string line;         // its message-list line
    bool bodyHit = false;
    std::string bodyLine;  // where the body text was found (lineAround)
    // The character sets of the two lines: the list line's, and the body's.
    platform::Encoding lineEncoding = platform::Encoding::Cp437;
    platform::Encoding bodyEncoding = platform::Encoding::Cp437;
};

struct Found {
    std::vector<std::string> sources;  // by the number a hit carries
    std::vector<Hit> hits;             // source by source, each in file order
    std::vector<std::string> missing;  // sources whose file was not there
    std::string error;                 // a file that is there but could not be read
};

// Which texts take part, and whether a message-list line matches them.
class Rows {
  public:
    explicit Rows(const Query& query);
    bool any() const { return m_count > 0; }
    bool body() const { return m_body; }
    bool matchEvery() const { return m_every; }
    // How many of the From, To and Subject texts that take part occur in the line (case
    // counts, anywhere in the line), each matched in the line's character set; and how many
    // take part.
    int headerHits(std::string_view line, platform::Encoding encoding = platform::Encoding::Cp437) const;
    int headerRows() const { return static_cast<int>(m_header.size()); }
    // The verdict for a message, given its header hits and whether its body matched.
    bool matches(int headerHits, bool bodyHit) const;

  private:
    // A text in both character sets; one that has no CP437 form matches no CP437 line.
    struct Text {
        std::optional<std::string> cp437;
        std::string utf8;
    };
    std::vector<Text> m_header;
    bool m_body = false;
    bool m_every = false;
    int m_count = 0;
};

// Runs a query over sources. Bodies are walked in parts side by side, one part per thread,
// each with its own reading of the file; the threads are as many as the machine has cores
// unless told.
class Finder {
  public:
    Finder(platform::Files& files, const Query& query, unsigned threads = 0);

    // `current` (may be null) first, then the others, in the order given.
    Found run(const ListedSource* current, const std::vector<SourceFile>& others);

  private:
    platform::Files& m_files;
    Rows m_rows;
    BodyPattern m_pattern;
    unsigned m_threads;
};

}  // namespace search
