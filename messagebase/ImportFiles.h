// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "messagebase/Base.h"
#include "platform/Files.h"

namespace messagebase {

// Unpacks the archive `packet` into the empty directory `into`; false, with `why`, when it cannot.
using Unpack = std::function<bool(const std::string& packet, const std::string& into, std::string& why)>;

struct FileImport {
    std::string path;
    ImportResult result;
};

struct FilesImported {
    std::vector<FileImport> files;  // one for each given, in order, as far as the import went
    std::int64_t added = 0;
    bool stopped = false;
    // Of the files given: how many went in whole.
    std::size_t done() const;
};

// Imports packets one by one, each in a transaction of its own: QWK packets and reply packets
// (unpacked by `unpack` into a private directory under `scratch`, removed afterwards) or
// directories that hold an unpacked one. A file that cannot be imported is told in its result and
// the others go on; a disk that is full, or a stop, ends it. This is how a base is made again
// from the packets kept, and "Import Old Packets...". `options.progress` is told of each packet's
// messages; `fileDone`, when given, after each file.
FilesImported importFiles(Base& base, platform::Files& files, const std::vector<std::string>& paths,
                          const Unpack& unpack, const std::string& scratch, const ImportOptions& options = {},
                          const std::function<void(const FileImport&)>& fileDone = {});

}  // namespace messagebase
