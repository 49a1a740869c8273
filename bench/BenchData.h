// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace bench {

// A message file of `messages` messages, made once and kept between runs: mostly three
// blocks, one in a hundred up to 151; 200 conferences, 5,000 names, 20,000 subjects.
// Returns its path.
std::string messageFile(std::int64_t messages);

// A message file of the same shape as messageFile()'s whose lines are words, as mail is: half of
// them of the commonest English ones, the others drawn from 20,000 made-up words by Zipf's law. Its
// dates run over two years, a third of its messages refer to an earlier one, and it holds
// kRareWord in one message of a thousand and kPhrase (whose words are each in about one message
// of a hundred) in another one of a thousand. Made once and kept; returns its path.
std::string wordedMessageFile(std::int64_t messages);
inline constexpr const char* kRareWord = "quorvalian";
inline constexpr const char* kPhrase = "amber harbour lights";

// The control file that names the 200 conferences.
std::string controlFile();

// A HEADERS.DAT for a message file, as a board writes it: a section for every message, with
// its Message-ID, its fields and a subject longer than the header's; half of them UTF-8.
void writeHeadersDat(const std::string& messagesPath, std::ostream& out);
// The HEADERS.DAT of messageFile(messages), made once and kept. Returns its path.
std::string headersDatFile(std::int64_t messages);

// The floor of a scan: every header of the file read and the bodies stepped over, listing
// nothing. Returns the number of headers.
std::int64_t walkHeaders(const std::string& path);

// Where benchmark data is kept between runs: $QV_BENCH_DATA, or a directory under the
// temporary directory.
std::string dataDir();

}  // namespace bench
