// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/Leftovers.h"
#include "platform/Text.h"
#include "tools/ZipDirectory.h"

namespace fs = std::filesystem;

namespace tools {

std::string shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

namespace {

struct ReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

std::string systemReason(int err) {
    // A short write leaves errno alone; the usual cause is a full disk.
    return err != 0 ? std::strerror(err) : "disk full";
}

std::string systemError(const std::string& path, int err) {
    return shown(path) + ": " + systemReason(err);
}

// libarchive leaves its error text null on some failures.
std::string archiveError(archive* a, const std::string& path) {
    const char* text = archive_error_string(a);
    std::string why = text && *text ? shown(text) : "the archive is damaged";
    // A system error (a full disk, a missing file) is said in its own words too.
    const int err = archive_errno(a);
    if (err > 0 && err != EILSEQ && err != EINVAL) {
        const std::string reason = std::strerror(err);
        if (why.find(reason) == std::string::npos) why += " (" + reason + ")";
    }
    return shown(path) + ": " + why;
}

// Writes all of `size` bytes; false with the reason in `err` (0 never).
bool writeAll(int fd, const char* data, std::size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 && errno != 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Formats a board may pack with; none that names files outside the archive (mtree) and no
// filter that would run an outside program.
Reader openArchive(const std::string& path, std::string& error) {
    Reader a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_lha(a.get());
    archive_read_support_format_cab(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_cpio(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        error = archiveError(a.get(), path);
        return nullptr;
    }
    return a;
}

// The archive must be a regular file with something in it (a pipe would never end).
bool checkArchiveFile(const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = systemError(path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = shown(path) + ": not a file";
        return false;
    }
    if (st.st_size == 0) {
        error = shown(path) + ": the archive is empty (0 bytes)";
        return false;
    }
    return true;
}

bool hasControlCharacter(std::string_view name) {
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

// The entry's path split into its parts, or an empty list when it is not safe to extract.
std::vector<std::string> safeParts(const char* raw, std::string& why) {
    std::vector<std::string> parts;
    if (!raw || !*raw) {
        why = "an entry without a name";
        return {};
    }
    std::string name(raw);
    if (hasControlCharacter(name)) {
        why = "a name with a control character: " + shown(name);
        return {};
    }
    for (char& c : name) {
        if (c == '\\') c = '/';  // archives made on DOS use backslashes
    }
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) {
        why = "an absolute path: " + shown(name);
        return {};
    }
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t slash = std::min(name.find('/', at), name.size());
        std::string part = name.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            why = "a path that leaves the directory: " + shown(name);
            return {};
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) why = "an entry without a name";
    return parts;
}

std::string entryName(archive_entry* e) {
    const char* name = archive_entry_pathname(e);
    return name ? name : "";
}

// Why an entry may not be extracted, or "" when it may.
std::string refusal(archive_entry* e) {
    if (archive_entry_symlink(e) || archive_entry_filetype(e) == AE_IFLNK) {
        return "a link: " + shown(entryName(e));
    }
    if (archive_entry_hardlink(e)) return "a link: " + shown(archive_entry_hardlink(e));
    const auto type = archive_entry_filetype(e);
    if (type != AE_IFREG && type != AE_IFDIR && type != 0) {
        return "a device or special file: " + shown(entryName(e));
    }
    return {};
}

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(platform::text::foldAscii(static_cast<unsigned char>(c)));
    return out;
}

// An entry that libdeflate can take: deflated, not encrypted, its sizes the ones checked.
bool inflatable(const ZipMember* m, archive_entry* e) {
    return m && m->method == 8 && !(m->flags & 1) && archive_entry_size_is_set(e) &&
           static_cast<std::uint64_t>(archive_entry_size(e)) == m->size;
}

struct Deflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Deflater() { libdeflate_free_decompressor(d); }
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

// From this size a thread of its own makes the pages of the mapped output ahead of the
// inflater, and the CRC-32 is summed in parts by several threads.
constexpr std::uint64_t kHelpedFrom = std::uint64_t{32} << 20;

// Makes the pages of a mapped output ahead of the inflater, a piece at a time, on a thread of
// its own: making a new file's pages is much of what its inflation costs, and the inflater then
// finds them made. Stops at the first piece the system will not make (a kernel before 5.14),
// and when it is destroyed.
class PagesAhead {
  public:
    PagesAhead(char* data, std::size_t size) {
        try {
            m_thread = std::thread([this, data, size] {
                constexpr std::size_t kPiece = std::size_t{8} << 20;
                for (std::size_t at = 0; at < size && !m_stop.load(std::memory_order_relaxed); at += kPiece) {
                    if (::madvise(data + at, std::min(kPiece, size - at), MADV_POPULATE_WRITE) != 0) return;
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: the inflater makes the pages as it goes.
        }
    }
    ~PagesAhead() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The CRC-32 of the bytes; those of a large output summed in parts on threads of their own and
// combined.
std::uint32_t crc32Of(const char* data, std::size_t size) {
    const unsigned parts = size < kHelpedFrom ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const std::size_t part = size / parts;
    std::vector<std::uint32_t> crcs(parts);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < parts; ++i) {
        const std::size_t length = i + 1 == parts ? size - part * i : part;
        const auto sum = [&crcs, i, from = data + part * i, length] {
            crcs[i] = libdeflate_crc32(0, from, length);
        };
        try {
            threads.emplace_back(sum);
        } catch (const std::system_error&) {
            sum();
        }
    }
    crcs[0] = libdeflate_crc32(0, data, part);
    for (std::thread& t : threads) t.join();
    std::uint32_t crc = crcs[0];
    for (unsigned i = 1; i < parts; ++i) {
        const std::size_t length = i + 1 == parts ? size - part * i : part;
        crc = static_cast<std::uint32_t>(::crc32_combine64(crc, crcs[i], static_cast<z_off64_t>(length)));
    }
    return crc;
}

// Inflates `packed` into `fd`, which must come out `size` bytes with the given CRC-32. A large
// file is inflated in place through a mapping of it, its room reserved first so that a full disk
// is an error and not a fault; a small one, or where the room cannot be reserved, through
// `buffer`, since a mapping costs more than the copy. The mapping asks for huge pages: a new
// file's pages are then made in large pieces, a fraction of the faults (a third of the time
// for a file of 5 MB).
bool inflateInto(int fd, const std::string& target, std::string_view packed, std::uint64_t size,
                 std::uint32_t crc, libdeflate_decompressor* d, std::vector<char>& buffer,
                 std::string& error) {
    constexpr std::uint64_t kMapFrom = 1 << 20;
    const auto bytes = static_cast<std::size_t>(size);
    bool mapped = size >= kMapFrom && ::fallocate(fd, 0, 0, static_cast<off_t>(size)) == 0;
    if (size >= kMapFrom && !mapped && errno != EOPNOTSUPP) {
        error = systemError(target, errno);
        return false;
    }
    char* out = nullptr;
    if (mapped) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            error = systemError(target, errno);
            return false;
        }
        out = static_cast<char*>(p);
        ::madvise(out, bytes, MADV_HUGEPAGE);  // a hint; a system without it makes small pages
    } else {
        if (buffer.size() < bytes) buffer.resize(bytes);
        out = buffer.data();
    }
    bool ok = false;
    {
        std::optional<PagesAhead> ahead;
        if (mapped && size >= kHelpedFrom) ahead.emplace(out, bytes);
        ok = libdeflate_deflate_decompress(d, packed.data(), packed.size(), out, bytes, nullptr) ==
             LIBDEFLATE_SUCCESS;
    }
    if (!ok) {
        error = shown(target) + ": the archive is damaged (bad deflated data)";
    } else if (crc32Of(out, bytes) != crc) {
        error = shown(target) + ": the archive is damaged (CRC-32 does not match)";
        ok = false;
    }
    int err = 0;
    if (mapped) {
        ::munmap(out, bytes);
    } else if (ok && !writeAll(fd, out, bytes, err)) {
        error = systemError(target, err);
        ok = false;
    }
    return ok;
}

// One pass over the archive's directory with libarchive: every entry checked before anything
// is written. Yields the bytes the files will take on a file system of `block`-byte blocks.
bool checkEntries(const std::string& archivePath, const ExtractLimits& limits, std::uint64_t block,
                  std::uint64_t& needed, std::string& error) {
    Reader a = openArchive(archivePath, error);
    if (!a) return false;
    // Every path and every directory above one, as a tree keyed by the parent's number and the
    // folded part, so that the work stays linear in the length of the names.
    struct Node {
        std::size_t number;
        std::string part;  // as written
        bool directory;
    };
    std::unordered_map<std::string, Node> seen;
    archive_entry* e = nullptr;
    int entries = 0;
    int files = 0;
    std::int64_t declared = 0;
    needed = 0;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (++entries > limits.maxEntries) {
            error = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
            return false;
        }
        std::string why = refusal(e);
        const std::vector<std::string> parts =
            why.empty() ? safeParts(archive_entry_pathname(e), why) : std::vector<std::string>{};
        if (!why.empty()) {
            error = "refused " + why;
            return false;
        }
        const bool directory = archive_entry_filetype(e) == AE_IFDIR;
        std::size_t parent = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool isDirectory = directory || i + 1 < parts.size();
            const auto [it, added] = seen.try_emplace(std::to_string(parent) + '/' + folded(parts[i]),
                                                      Node{seen.size() + 1, parts[i], isDirectory});
            parent = it->second.number;
            // The same directory may be named again, in the same case.
            if (!added && !(isDirectory && it->second.directory && it->second.part == parts[i])) {
                error = "refused two entries whose names are equal ignoring case: " + shown(entryName(e));
                return false;
            }
        }
        if (seen.size() > static_cast<std::size_t>(limits.maxEntries)) {  // directories named or implied
            error = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
            return false;
        }
        if (directory) continue;
        ++files;
        if (archive_entry_size_is_set(e) && archive_entry_size(e) > 0) {
            const auto size = static_cast<std::uint64_t>(archive_entry_size(e));
            declared += archive_entry_size(e);
            needed += (size + block - 1) / block * block;
        }
        if (declared > limits.maxBytes) {
            error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
            return false;
        }
    }
    if (r != ARCHIVE_EOF) {
        error = archiveError(a.get(), archivePath);
        return false;
    }
    if (files == 0) {
        error = shown(archivePath) + ": the archive holds no files";
        return false;
    }
    return true;
}

// The extraction's own bookkeeping: directories made, and the names already in each, so that
// every directory is read once however many entries land in it.
class Target {
  public:
    Target(std::string dir, ExtractStats& stats) : m_dir(std::move(dir)), m_stats(stats) {}

    std::string path(const std::string& relative) const {
        return relative.empty() ? m_dir : m_dir + "/" + relative;
    }

    // Makes each directory of the first `count` parts; refuses any that is a link or a file.
    // `relative` becomes their path below the target.
    bool makeDirectories(const std::vector<std::string>& parts, std::size_t count, std::string& relative,
                         std::string& error) {
        relative.clear();
        std::size_t parent = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i) relative += '/';
            relative += parts[i];
            const auto [it, added] =
                m_made.try_emplace(std::to_string(parent) + '/' + parts[i], m_made.size() + 1);
            parent = it->second;
            if (!added) continue;
            const std::string full = path(relative);
            struct stat st {};
            ++m_stats.lookups;
            if (::lstat(full.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) {
                    error = shown(full) + " is in the way (not a directory)";
                    return false;
                }
            } else {
                ++m_stats.lookups;
                if (::mkdir(full.c_str(), 0777) != 0) {
                    error = systemError(full, errno);
                    return false;
                }
            }
        }
        return true;
    }

    // Removes the files in `parent` whose names equal `name` ignoring case but not exactly:
    // they would be found in place of the new file.
    void removeOtherCases(const std::string& parent, const std::string& name) {
        auto& names = namesIn(parent);
        auto same = names.find(folded(name));
        if (same == names.end()) return;
        for (const std::string& other : same->second) {
            if (other == name) continue;
            const std::string full = path(parent.empty() ? other : parent + "/" + other);
            struct stat st {};
            m_stats.lookups += 2;
            if (::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(full.c_str());
        }
        names.erase(same);
    }

    // Whether `parent` held a file of this very name before the extraction.
    bool has(const std::string& parent, const std::string& name) {
        const auto& names = namesIn(parent);
        const auto same = names.find(folded(name));
        return same != names.end() &&
               std::find(same->second.begin(), same->second.end(), name) != same->second.end();
    }

  private:
    using Names = std::unordered_map<std::string, std::vector<std::string>>;  // by folded name

    Names& namesIn(const std::string& parent) {
        auto known = m_names.find(parent);
        if (known == m_names.end()) known = m_names.emplace(parent, listing(parent)).first;
        return known->second;
    }

    Names listing(const std::string& parent) {
        Names names;
        ++m_stats.directoryReads;
        std::error_code ec;
        for (fs::directory_iterator it(path(parent), ec), end; !ec && it != end; it.increment(ec)) {
            ++m_stats.namesRead;
            std::string name = it->path().filename().string();
            names[folded(name)].push_back(std::move(name));
        }
        return names;
    }

    std::string m_dir;
    ExtractStats& m_stats;
    // Directories made or found, keyed by their parent's number and their name.
    std::unordered_map<std::string, std::size_t> m_made;
    std::unordered_map<std::string, Names> m_names;
};

// Streams the entry's data from libarchive into `fd`.
bool streamInto(archive* a, int fd, const std::string& archivePath, const std::string& target,
                std::int64_t& total, const ExtractLimits& limits, std::string& error) {
    static thread_local std::vector<char> buffer(1 << 16);
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            error = archiveError(a, archivePath);
            return false;
        }
        total += n;
        if (total > limits.maxBytes) {
            error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
            return false;
        }
        int err = 0;
        if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n), err)) {
            error = systemError(target, err);
            return false;
        }
    }
}

}  // namespace

bool extractAll(const std::string& archivePath, const std::string& dir, std::string& error,
                const ExtractOptions& options) {
    ExtractStats ownStats;
    ExtractStats& stats = options.stats ? *options.stats : ownStats;
    const ExtractLimits& limits = options.limits;
    if (!checkArchiveFile(archivePath, error)) return false;
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = systemError(dir, errno);
        return false;
    }
    std::string ignored;
    platform::removeStaleLeftovers(dir, ignored);
    struct statvfs vfs {};
    if (::statvfs(dir.c_str(), &vfs) != 0) {
        error = systemError(dir, errno);
        return false;
    }
    std::uint64_t needed = 0;
    const std::uint64_t block = vfs.f_frsize ? vfs.f_frsize : 4096;
    if (!checkEntries(archivePath, limits, block, needed, error)) return false;
    const std::uint64_t available = static_cast<std::uint64_t>(vfs.f_bavail) * block;
    if (options.checkFreeSpace && needed > available) {
        error = "the archive unpacks to " + std::to_string(needed) + " bytes, more than the " +
                std::to_string(available) + " bytes free in " + shown(dir);
        return false;
    }
    const MappedZip zip(archivePath);
    const Deflater deflater;
    std::vector<char> buffer;
    Target target(dir, stats);
    Reader a = openArchive(archivePath, error);
    if (!a) return false;
    // A file that replaces another is written under one temporary name in `dir`, where the next
    // run finds it when this one is killed.
    const std::string temp = platform::unzipTempName(dir, static_cast<int>(::getpid()));
    archive_entry* e = nullptr;
    std::int64_t total = 0;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        std::string why;
        const std::vector<std::string> parts = safeParts(archive_entry_pathname(e), why);
        if (parts.empty() || !refusal(e).empty()) {  // checked already; an archive that changed
            error = "refused " + (why.empty() ? refusal(e) : why);
            return false;
        }
        std::string parent;
        if (archive_entry_filetype(e) == AE_IFDIR) {
            if (!target.makeDirectories(parts, parts.size(), parent, error)) return false;
            continue;
        }
        if (!target.makeDirectories(parts, parts.size() - 1, parent, error)) return false;
        const std::string path = target.path(parent.empty() ? parts.back() : parent + "/" + parts.back());
        // A new file is made under its own name (a failure removes it; the work copy can always
        // be unpacked again); one that replaces a file goes through a temporary name and a
        // rename, so that the old stays whole until the new one is.
        const bool replaces = target.has(parent, parts.back());
        const std::string& written = replaces ? temp : path;
        ++stats.lookups;
        const int fd = ::open(
            written.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (replaces ? O_TRUNC : O_EXCL), 0666);
        if (fd < 0) {
            error = systemError(written, errno);
            return false;
        }
        const ZipMember* member = zip.find(entryName(e));
        const std::string_view packed = inflatable(member, e) ? zip.packed(*member) : std::string_view{};
        bool ok;
        if (!packed.empty()) {
            ++stats.inflated;
            total += archive_entry_size(e);
            ok = false;
            if (total > limits.maxBytes) {
                error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
            } else if (inflateInto(fd, path, packed, member->size, member->crc, deflater.d, buffer, error)) {
                ok = archive_read_data_skip(a.get()) == ARCHIVE_OK;
                if (!ok) error = archiveError(a.get(), archivePath);
            }
        } else {
            ++stats.streamed;
            ok = streamInto(a.get(), fd, archivePath, path, total, limits, error);
        }
        // The work copy can always be unpacked again from the packet: no sync.
        if (::close(fd) != 0 && ok) {
            error = systemError(path, errno);
            ok = false;
        }
        if (ok) {
            target.removeOtherCases(parent, parts.back());
            ++stats.lookups;
            if (replaces && ::rename(temp.c_str(), path.c_str()) != 0) {
                error = systemError(path, errno);
                ok = false;
            }
        }
        if (!ok) {
            ::unlink(written.c_str());
            return false;
        }
    }
    if (r != ARCHIVE_EOF) {
        error = archiveError(a.get(), archivePath);
        return false;
    }
    return true;
}

bool readEntries(const std::string& archivePath, std::vector<Entry>& entries, std::string& error,
                 const ExtractLimits& limits) {
    if (!checkArchiveFile(archivePath, error)) return false;
    Reader a = openArchive(archivePath, error);
    if (!a) return false;
    archive_entry* e = nullptr;
    std::vector<char> buffer(1 << 16);
    std::int64_t total = 0;
    int count = 0;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (++count > limits.maxEntries) {
            error = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
            return false;
        }
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        Entry entry{entryName(e), {}};
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                error = archiveError(a.get(), archivePath);
                return false;
            }
            total += n;
            if (total > limits.maxBytes) {
                error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
                return false;
            }
            entry.second.append(buffer.data(), static_cast<std::size_t>(n));
        }
        entries.push_back(std::move(entry));
    }
    if (r != ARCHIVE_EOF) {
        error = archiveError(a.get(), archivePath);
        return false;
    }
    return true;
}

bool writeZip(const std::string& archivePath, const std::vector<Entry>& entries, std::string& error,
              std::optional<std::int64_t> date) {
    const auto mtime = static_cast<std::time_t>(date ? *date : ::time(nullptr));
    const std::string temp = platform::zipTempName(archivePath, static_cast<int>(::getpid()));
    const auto fail = [&](std::string why) {
        error = std::move(why);
        ::unlink(temp.c_str());
        return false;
    };
    {
        Writer w(archive_write_new());
        archive_write_set_format_zip(w.get());
        if (archive_write_open_filename(w.get(), temp.c_str()) != ARCHIVE_OK) {
            return fail(archiveError(w.get(), temp));
        }
        for (const Entry& entry : entries) {
            std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                                       archive_entry_free);
            archive_entry_set_pathname(e.get(), entry.first.c_str());
            archive_entry_set_filetype(e.get(), AE_IFREG);
            archive_entry_set_perm(e.get(), 0644);
            archive_entry_set_size(e.get(), static_cast<la_int64_t>(entry.second.size()));
            archive_entry_set_mtime(e.get(), mtime, 0);
            if (archive_write_header(w.get(), e.get()) != ARCHIVE_OK ||
                archive_write_data(w.get(), entry.second.data(), entry.second.size()) !=
                    static_cast<la_ssize_t>(entry.second.size()) ||
                archive_write_finish_entry(w.get()) != ARCHIVE_OK) {
                return fail(archiveError(w.get(), temp));
            }
        }
        if (archive_write_close(w.get()) != ARCHIVE_OK) return fail(archiveError(w.get(), temp));
    }
    // The reply packet cannot be made again once the outbox is gone: sync it, then its name.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(systemError(temp, errno));
    const bool synced = ::fsync(fd) == 0;
    const int syncErr = errno;
    ::close(fd);
    if (!synced) return fail(systemError(temp, syncErr));
    if (::rename(temp.c_str(), archivePath.c_str()) != 0) return fail(systemError(archivePath, errno));
    const std::string parent = fs::path(archivePath).parent_path().string();
    const int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

namespace {

bool readFile(const std::string& path, std::string& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        error = systemError(path, errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = shown(path) + ": not a file";
        return false;
    }
    bytes.clear();
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = systemError(path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool putFile(const std::string& archivePath, const std::string& file, std::string& error,
             std::string* warning, const ExtractLimits& limits) {
    std::string bytes;
    if (!readFile(file, bytes, error)) return false;
    const std::string name = fs::path(file).filename().string();
    const std::string parent = fs::path(archivePath).parent_path().string();
    std::string ignored;
    platform::removeStaleLeftovers(parent.empty() ? "." : parent, ignored);

    std::vector<Entry> entries;
    struct stat st {};
    if (::stat(archivePath.c_str(), &st) == 0) {
        // The reply packet is made from the outbox, which stays: an old one that is not an
        // archive we can read is made anew rather than blocking every later export.
        if (!S_ISREG(st.st_mode)) {
            error = shown(archivePath) + ": not a file";
            return false;
        }
        if (::access(archivePath.c_str(), R_OK) != 0) {
            error = systemError(archivePath, errno);
            return false;
        }
        std::string why;
        if (!readEntries(archivePath, entries, why, limits)) {
            if (warning) *warning = why + "; made a new archive in its place";
            entries.clear();
        }
    } else if (errno != ENOENT) {
        error = systemError(archivePath, errno);
        return false;
    }
    std::erase_if(entries, [&name](const Entry& e) {
        return platform::text::equalsIgnoringCase(fs::path(e.first).filename().string(), name);
    });
    // What no extraction would take (no name, a control character) is not packed again.
    const std::size_t before = entries.size();
    std::erase_if(entries, [](const Entry& e) {
        std::string why;
        return safeParts(e.first.c_str(), why).empty();
    });
    if (entries.size() != before && warning && warning->empty()) {
        *warning = shown(archivePath) + ": left out " + std::to_string(before - entries.size()) +
                   " entries with names that are not safe";
    }
    entries.push_back({name, std::move(bytes)});
    return writeZip(archivePath, entries, error);
}

}  // namespace tools
