// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file open for reading bytes at any offset.
class InFile {
  public:
    virtual ~InFile() = default;
    virtual std::int64_t size() const = 0;
    virtual bool seek(std::int64_t offset) = 0;
    // Up to n bytes; fewer only at the end of the file; -1 on a read error.
    virtual std::int64_t read(char* buffer, std::int64_t n) = 0;
    // Whether readAt() serves: then threads may read the file at once.
    virtual bool readsAt() const { return false; }
    // Up to n bytes from `offset` on, as read() gives them, leaving the place that seek() set
    // as it is; -1 on a read error, and from a file that does not read so.
    virtual std::int64_t readAt(std::int64_t /*offset*/, char* /*buffer*/, std::int64_t /*n*/) const {
        return -1;
    }
};

// A file being written whole. It replaces the named file only on commit; dropped
// uncommitted, it leaves no trace and the old file as it was.
class OutFile {
  public:
    virtual ~OutFile() = default;
    virtual bool write(std::string_view bytes) = 0;
    virtual bool commit() = 0;
    virtual const std::string& error() const = 0;
};

// A file's size in bytes and the time of its last change, in seconds since 1970.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified = 0;
};

// File services. Paths use "/". Failures return false or nullptr and say why in `why`.
class Files {
  public:
    virtual ~Files() = default;

    // Empty when it cannot be found.
    virtual std::string currentDirectory() = 0;
    // The full path of the entry in `dir` whose name equals `name`, ignoring case.
    virtual std::optional<std::string> lookup(const std::string& dir, std::string_view name) = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    // Nothing when it is not there.
    virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
    // Names of the files in `dir` matching a pattern of "*" and "?" (case ignored), in name order.
    virtual std::vector<std::string> find(const std::string& dir, std::string_view pattern) = 0;
    virtual std::vector<std::string> subdirectories(const std::string& dir) = 0;
    virtual bool makeDirectory(const std::string& path, std::string& why) = 0;
    // A new directory that only this user may enter (mode 0700); fails when anything is there.
    virtual bool makePrivateDirectory(const std::string& path, std::string& why) = 0;
    // A directory and everything in it; links in it are removed, never followed.
    virtual bool removeTree(const std::string& path, std::string& why) = 0;
    // Removes the temporary files and directories directly in `dir` that a killed run of
    // Quorvale, pkunzip or pkzip left; returns how many went.
    virtual int removeLeftovers(const std::string& dir) = 0;

    virtual std::unique_ptr<InFile> openRead(const std::string& path, std::string& why) = 0;
    virtual std::unique_ptr<OutFile> create(const std::string& path, std::string& why) = 0;
    // Adds the bytes at the end, all of them or none (a failed append is cut back).
    virtual bool append(const std::string& path, std::string_view bytes, std::string& why) = 0;
    // Moves a file, replacing the target; a failed move leaves the file where it was.
    virtual bool move(const std::string& from, const std::string& to, std::string& why) = 0;
    // The same for a file that can always be made again, the work copy of a packet: the move
    // is not waited for to reach the disk.
    virtual bool moveUnsynced(const std::string& from, const std::string& to, std::string& why) = 0;
    virtual bool remove(const std::string& path, std::string& why) = 0;
    // A second name for a file's bytes as they are now (a hard link where the file system has
    // them, else a copy): a later move over `from` leaves `to` as it was.
    virtual bool link(const std::string& from, const std::string& to, std::string& why);
};

// "*" and "?" matching, ignoring ASCII case. "*.*" matches every name, as it always has.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// Joins a directory and a name with "/".
std::string joinPath(const std::string& dir, std::string_view name);

// The last part of a path.
std::string fileName(std::string_view path);

// Whole-file helpers on top of the services.
std::optional<std::string> readWhole(Files& files, const std::string& path, std::string& why);
bool writeWhole(Files& files, const std::string& path, std::string_view bytes, std::string& why);
// Adds `line` and a CR LF at the end of a text file, all or nothing (a missing file is made).
// A last line without its line break gets one first, so that the new line stays a line.
bool appendLine(Files& files, const std::string& path, std::string_view line, std::string& why);
// A copy of the file, in place of `to` only once it is whole.
bool copyFile(Files& files, const std::string& from, const std::string& to, std::string& why);

// Calls `line` with each line of a text (LF or CR LF ends, a last line without one counts),
// without its line break.
template <typename Line>
void forEachLine(std::string_view bytes, Line&& line) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        line(bytes.substr(start, end - start));
        start = next;
    }
}

// The lines of a text file (as forEachLine), each cut to capacity - 1 bytes. nullopt on an error.
std::optional<std::vector<std::string>> readLines(Files& files, const std::string& path, int capacity,
                                                  std::string& why);

}  // namespace platform
