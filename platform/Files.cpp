// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include "platform/Text.h"

namespace platform {

namespace {
// Matches wildcards, joins and splits paths, and reads, writes, appends and copies files through
// the Files interface alone, so the helpers work on any implementation of it. writeWhole and
// copyFile commit only when every write has succeeded; otherwise the out file is dropped
// uncommitted. readLines builds on readWhole, and the default link on copyFile.
bool match(std::string_view p, std::string_view n) {
    // Iterative matcher with one backtrack point for the last "*".
    std::size_t pi = 0;
    std::size_t ni = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || text::foldAscii(static_cast<unsigned char>(p[pi])) ==
                                                  text::foldAscii(static_cast<unsigned char>(n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            // The last "*" takes one byte more and matching resumes behind it: for "*ab" and "aab"
            // the first try fails at the second "a", and the next, from there, succeeds.
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // The name is used up; whatever is left of the pattern may only be stars.
    return pi == p.size();
}
}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    // Also takes names without a dot, which match() would refuse.
    if (pattern == "*.*") return true;
    return match(pattern, name);
}

std::string joinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    // Keeps "/" and "name" from becoming "//name".
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

std::string fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A path that ends in a slash gives an empty name.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> readWhole(Files& files, const std::string& path, std::string& why) {
    auto in = files.openRead(path, why);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(in->size()), '\0');
    const std::int64_t got = in->read(bytes.data(), in->size());
    if (got < 0) {
        why = "read error";
        return std::nullopt;
    }
    // The file may have become shorter since its size was taken; the filler bytes at the end are
    // dropped.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

bool writeWhole(Files& files, const std::string& path, std::string_view bytes, std::string& why) {
    auto out = files.create(path, why);
    if (!out) return false;
    if (!out->write(bytes) || !out->commit()) {
        why = out->error();
        return false;
    }
    return true;
}

bool appendLine(Files& files, const std::string& path, std::string_view line, std::string& why) {
    std::string bytes;
    if (auto in = files.openRead(path, why); in && in->size() > 0) {
        char last = '\n';
        // An unfinished last line is ended first: "abc" and then "def" gives "abc", CR LF, "def",
        // CR LF. A file that cannot be opened is left to append, whose result alone counts.
        if (in->seek(in->size() - 1) && in->read(&last, 1) == 1 && last != '\n') bytes = "\r\n";
    }
    bytes += line;
    bytes += "\r\n";
    return files.append(path, bytes, why);
}

bool copyFile(Files& files, const std::string& from, const std::string& to, std::string& why) {
    auto in = files.openRead(from, why);
    if (!in) return false;
    auto out = files.create(to, why);
    if (!out) return false;
    // Read in pieces of 1 MiB, so that a large file is never held whole.
    std::string buffer(1 << 20, '\0');
    for (;;) {
        const std::int64_t got = in->read(buffer.data(), static_cast<std::int64_t>(buffer.size()));
        if (got < 0) {
            why = "cannot read " + from;
            return false;
        }
        if (got == 0) break;
        if (!out->write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            why = out->error();
            return false;
        }
    }
    if (!out->commit()) {
        why = out->error();
        return false;
    }
    return true;
}

bool Files::link(const std::string& from, const std::string& to, std::string& why) {
    return copyFile(*this, from, to, why);
}

std::optional<std::vector<std::string>> readLines(Files& files, const std::string& path, int capacity,
                                                  std::string& why) {
    const auto bytes = readWhole(files, path, why);
    if (!bytes) return std::nullopt;
    std::vector<std::string> out;
    // A capacity of 80 keeps 79 bytes of each line; 1 or less keeps none, but every line still has
    // its entry.
    const std::size_t keep = capacity > 1 ? static_cast<std::size_t>(capacity - 1) : 0;
    forEachLine(*bytes, [&out, keep](std::string_view line) { out.emplace_back(line.substr(0, keep)); });
    return out;
}

}  // namespace platform
