// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchPackets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bench/BenchData.h"

namespace fs = std::filesystem;

namespace bench {

// Builds archives on first use and returns the kept path afterwards. packetFile gathers the
// entries in memory and hands them to archiveOf, which writes the ZIP or ends the program. The
// name alone decides reuse: an existing file is returned whatever entries are passed.
std::string archiveOf(const std::string& name, const std::vector<tools::Entry>& entries) {
    const std::string path = dataDir() + "/" + name;
    if (fs::exists(path)) return path;
    std::string error;
    if (!tools::writeZip(path, entries, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return path;
}

std::string packetFile(std::int64_t messages, bool withHeaders) {
    const std::string name = "packet-" + std::to_string(messages) + (withHeaders ? "-headers" : "") + ".qwk";
    // Looked up here as well as in archiveOf, so a kept packet costs no reading of the message
    // file.
    if (fs::exists(dataDir() + "/" + name)) return dataDir() + "/" + name;
    std::ifstream in(messageFile(messages), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<tools::Entry> entries{{"CONTROL.DAT", controlFile()}, {"MESSAGES.DAT", std::move(bytes)}};
    if (withHeaders) {
        std::ostringstream headers;
        writeHeadersDat(messageFile(messages), headers);
        entries.push_back({"HEADERS.DAT", std::move(headers).str()});
    }
    return archiveOf(name, entries);
}

}  // namespace bench
