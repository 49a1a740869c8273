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
