// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Archives for the pkunzip and pkzip stand-ins, on libarchive (and libdeflate for inflating).
namespace tools {

struct ExtractLimits {
    std::int64_t maxBytes = std::int64_t{2} << 30;  // 2 GiB in all
    int maxEntries = 100000;
};

// What an extraction cost, for tests that hold it to linear work.
struct ExtractStats {
    std::int64_t directoryReads = 0;  // directories listed
    std::int64_t namesRead = 0;       // names those listings returned
    std::int64_t lookups = 0;         // calls that resolve a path: lstat, mkdir, open, rename, unlink
    std::int64_t inflated = 0;        // entries inflated from the mapped archive
    std::int64_t streamed = 0;        // entries read through libarchive
};

struct ExtractOptions {
    ExtractLimits limits;
    bool checkFreeSpace = true;     // refuse what would not fit on the target's file system
    ExtractStats* stats = nullptr;  // counted into when set
};

// Extracts every regular file of the archive into `dir` (made when missing), replacing files
// of the same name ignoring case, as packets are read. Nothing is extracted when any entry is
// unsafe: an absolute path, a "..", a link, a device or pipe, a name with a control character,
// two names equal ignoring case, more than the limits allow or than the disk can hold. An empty
// archive is an error. Names in `error` are shown escaped.
bool extractAll(const std::string& archive, const std::string& dir, std::string& error,
                const ExtractOptions& options = {});

using Entry = std::pair<std::string, std::string>;  // name, bytes

// The regular files of an archive, in archive order; at most `limits` of them.
bool readEntries(const std::string& archive, std::vector<Entry>& entries, std::string& error,
                 const ExtractLimits& limits = {});

// Writes a ZIP archive through a temporary file, synced and renamed into place. The entries are
// dated `date` (seconds since 1970) when one is given, else now; ZIP keeps the date in local time
// too, so the same bytes come again only in the same time zone.
bool writeZip(const std::string& archive, const std::vector<Entry>& entries, std::string& error,
              std::optional<std::int64_t> date = std::nullopt);

// Makes `archive` hold `file` under its own name, keeping its other entries. An old archive
// that cannot be read as one is replaced by a new one holding `file` alone, and `warning` says
// so (in `warning`, when given); on any failure the old archive stays as it was.
bool putFile(const std::string& archive, const std::string& file, std::string& error,
             std::string* warning = nullptr, const ExtractLimits& limits = {});

// `text` with every byte outside printable ASCII written as \xHH, safe for a terminal.
std::string shown(std::string_view text);

}  // namespace tools
