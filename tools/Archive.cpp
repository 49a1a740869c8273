#include "tools/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/Text.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

struct ReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

Reader openArchive(const std::string& path, std::string& error) {
    Reader a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    if (archive_read_open_filename(a.get(), path.c_str(), 1 << 16) != ARCHIVE_OK) {
        error = path + ": " + archive_error_string(a.get());
        return nullptr;
    }
    return a;
}

// The entry's path split into its parts, or an empty list when it is not safe to extract.
std::vector<std::string> safeParts(const char* raw, std::string& why) {
    std::vector<std::string> parts;
    if (!raw || !*raw) {
        why = "an entry without a name";
        return {};
    }
    std::string name(raw);
    for (char& c : name) {
        if (c == '\\') c = '/';  // archives made on DOS use backslashes
    }
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':')) {
        why = "an absolute path: " + name;
        return {};
    }
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t slash = std::min(name.find('/', at), name.size());
        const std::string part = name.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            why = "a path that leaves the directory: " + name;
            return {};
        }
        parts.push_back(part);
    }
    if (parts.empty()) why = "an entry without a name";
    return parts;
}

bool isDirectoryEntry(archive_entry* e) {
    return archive_entry_filetype(e) == AE_IFDIR;
}

// Why an entry may not be extracted, or "" when it may.
std::string refusal(archive_entry* e) {
    if (archive_entry_symlink(e) || archive_entry_filetype(e) == AE_IFLNK) {
        return std::string("a link: ") + (archive_entry_pathname(e) ? archive_entry_pathname(e) : "");
    }
    if (archive_entry_hardlink(e)) return std::string("a link: ") + archive_entry_hardlink(e);
    const auto type = archive_entry_filetype(e);
    if (type != AE_IFREG && type != AE_IFDIR && type != 0) {
        return std::string("a device or special file: ") +
               (archive_entry_pathname(e) ? archive_entry_pathname(e) : "");
    }
    return {};
}

// Makes each directory of `parts` (all but the last) below `dir`; refuses any that is a link.
bool makeParents(const std::string& dir, const std::vector<std::string>& parts, std::size_t count,
                 std::string& error) {
    std::string path = dir;
    for (std::size_t i = 0; i < count; ++i) {
        path += "/" + parts[i];
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error = path + " is in the way (not a directory)";
                return false;
            }
            continue;
        }
        if (::mkdir(path.c_str(), 0777) != 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

bool extractAll(const std::string& archivePath, const std::string& dir, std::string& error,
                const ExtractLimits& limits) {
    // First pass: every entry is checked before anything is written.
    {
        Reader a = openArchive(archivePath, error);
        if (!a) return false;
        archive_entry* e = nullptr;
        int entries = 0;
        std::int64_t declared = 0;
        int r;
        while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
            if (++entries > limits.maxEntries) {
                error = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
                return false;
            }
            std::string why = refusal(e);
            if (why.empty()) safeParts(archive_entry_pathname(e), why);
            if (!why.empty()) {
                error = "refused " + why;
                return false;
            }
            if (archive_entry_size_is_set(e)) declared += archive_entry_size(e);
            if (declared > limits.maxBytes) {
                error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
                return false;
            }
        }
        if (r != ARCHIVE_EOF) {
            error = archivePath + ": " + archive_error_string(a.get());
            return false;
        }
    }
    // Second pass: extract, counting what really comes out.
    Reader a = openArchive(archivePath, error);
    if (!a) return false;
    archive_entry* e = nullptr;
    std::int64_t total = 0;
    std::vector<char> buffer(1 << 16);
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        std::string why;
        const std::vector<std::string> parts = safeParts(archive_entry_pathname(e), why);
        if (parts.empty() || !refusal(e).empty()) {
            error = "refused " + why;
            return false;
        }
        if (isDirectoryEntry(e)) {
            if (!makeParents(dir, parts, parts.size(), error)) return false;
            continue;
        }
        if (!makeParents(dir, parts, parts.size() - 1, error)) return false;
        std::string parent = dir;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += "/" + parts[i];
        const std::string target = parent + "/" + parts.back();
        const std::string temp = parent + "/.pkunzip." + std::to_string(::getpid()) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = temp + ": " + std::strerror(errno);
            return false;
        }
        bool ok = true;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                error = archivePath + ": " + archive_error_string(a.get());
                ok = false;
                break;
            }
            total += n;
            if (total > limits.maxBytes) {
                error = "the archive unpacks to more than " + std::to_string(limits.maxBytes) + " bytes";
                ok = false;
                break;
            }
            if (::write(fd, buffer.data(), static_cast<std::size_t>(n)) != n) {
                error = target + ": " + std::strerror(errno);
                ok = false;
                break;
            }
        }
        if (ok && ::fsync(fd) != 0) {
            error = target + ": " + std::strerror(errno);
            ok = false;
        }
        ::close(fd);
        if (!ok) {
            ::unlink(temp.c_str());
            return false;
        }
        // The same name in another case would be found in place of the new file.
        std::error_code ec;
        for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string other = it->path().filename().string();
            if (other != parts.back() && platform::text::equalsIgnoringCase(other, parts.back()) &&
                !it->is_directory(ec)) {
                fs::remove(it->path(), ec);
            }
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            error = target + ": " + std::strerror(errno);
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (r != ARCHIVE_EOF) {
        error = archivePath + ": " + archive_error_string(a.get());
        return false;
    }
    return true;
}

bool readEntries(const std::string& archivePath, std::vector<Entry>& entries, std::string& error) {
    Reader a = openArchive(archivePath, error);
    if (!a) return false;
    archive_entry* e = nullptr;
    std::vector<char> buffer(1 << 16);
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        Entry entry{archive_entry_pathname(e) ? archive_entry_pathname(e) : "", {}};
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            if (n < 0) {
                error = archivePath + ": " + archive_error_string(a.get());
                return false;
            }
            entry.second.append(buffer.data(), static_cast<std::size_t>(n));
        }
        entries.push_back(std::move(entry));
    }
    if (r != ARCHIVE_EOF) {
        error = archivePath + ": " + archive_error_string(a.get());
        return false;
    }
    return true;
}

bool writeZip(const std::string& archivePath, const std::vector<Entry>& entries, std::string& error) {
    const std::string temp = archivePath + ".pkzip." + std::to_string(::getpid()) + ".tmp";
    {
        Writer w(archive_write_new());
        archive_write_set_format_zip(w.get());
        if (archive_write_open_filename(w.get(), temp.c_str()) != ARCHIVE_OK) {
            error = temp + ": " + archive_error_string(w.get());
            return false;
        }
        for (const Entry& entry : entries) {
            std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(),
                                                                       archive_entry_free);
            archive_entry_set_pathname(e.get(), entry.first.c_str());
            archive_entry_set_filetype(e.get(), AE_IFREG);
            archive_entry_set_perm(e.get(), 0644);
            archive_entry_set_size(e.get(), static_cast<la_int64_t>(entry.second.size()));
            archive_entry_set_mtime(e.get(), ::time(nullptr), 0);
            if (archive_write_header(w.get(), e.get()) != ARCHIVE_OK ||
                archive_write_data(w.get(), entry.second.data(), entry.second.size()) !=
                    static_cast<la_ssize_t>(entry.second.size())) {
                error = temp + ": " + archive_error_string(w.get());
                ::unlink(temp.c_str());
                return false;
            }
        }
        if (archive_write_close(w.get()) != ARCHIVE_OK) {
            error = temp + ": " + archive_error_string(w.get());
            ::unlink(temp.c_str());
            return false;
        }
    }
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(temp.c_str(), archivePath.c_str()) != 0) {
        error = archivePath + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool putFile(const std::string& archivePath, const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": " + std::strerror(errno);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = fs::path(file).filename().string();
    std::vector<Entry> entries;
    std::error_code ec;
    if (fs::exists(archivePath, ec) && !readEntries(archivePath, entries, error)) return false;
    std::erase_if(entries, [&name](const Entry& e) {
        return platform::text::equalsIgnoringCase(fs::path(e.first).filename().string(), name);
    });
    entries.push_back({name, bytes});
    return writeZip(archivePath, entries, error);
}

}  // namespace tools
