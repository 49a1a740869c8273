#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Archives for the pkunzip and pkzip stand-ins, on libarchive.
namespace tools {

struct ExtractLimits {
    std::int64_t maxBytes = std::int64_t{2} << 30;  // 2 GiB in all
    int maxEntries = 100000;
};

// Extracts every regular file of the archive into `dir`, replacing files of the same name
// (ignoring case, as packets are read). Nothing is extracted when any entry is unsafe: an
// absolute path, a "..", a link, a device or pipe, or more than the limits allow.
bool extractAll(const std::string& archive, const std::string& dir, std::string& error,
                const ExtractLimits& limits = {});

using Entry = std::pair<std::string, std::string>;  // name, bytes

// The entries of an archive, in archive order.
bool readEntries(const std::string& archive, std::vector<Entry>& entries, std::string& error);

// Writes a ZIP archive through a temporary file renamed into place.
bool writeZip(const std::string& archive, const std::vector<Entry>& entries, std::string& error);

// Makes `archive` hold `file` under its own name, keeping its other entries.
bool putFile(const std::string& archive, const std::string& file, std::string& error);

}  // namespace tools
