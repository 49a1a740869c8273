// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DiskFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/Leftovers.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Carries the file services out with POSIX calls and std::filesystem, turning relative paths into
// system paths with onDisk. A new file is written under a temporary name; commit flushes it,
// closes it, renames it over the target and syncs the directory, so the target's name shows the
// old content or the whole new one. The temporary names sit in one process-wide set from create
// until the out file is destroyed, which keeps two writers off the same name. Most failures come
// back as a false or empty result with the reason in `why` or error().
std::string errnoText(int err) {
    return std::strerror(err);
}

// Reads up to n bytes by calls of `once(got)` until n are in, the end comes or an error (-1).
template <typename Once>
std::int64_t readAll(std::int64_t n, Once once) {
    std::int64_t got = 0;
    // A short read is no error: with n = 10 and calls that give 4, 3 and then 0, the result is 7.
    while (got < n) {
        const ssize_t r = once(got);
        if (r < 0) {
            // A signal came before a byte was moved; the same offset is asked for again.
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += r;
    }
    return got;
}

// The system may take fewer bytes than offered, so pointer and remainder move on together until
// nothing is left. On false the bytes before the error are already in the file: append cuts them
// off again, and DiskOutFile deletes its temporary.
bool writeAllTo(int fd, std::string_view bytes, std::string& why) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = errnoText(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary files this process is writing now. Named after the process, so that a later
// start can tell those a killed run left; one of that name that is not ours now is such a
// leftover (of a process whose number this one has been given again). Files may be written on
// more than one thread (a packet imported beside the window), so the set has its lock.
class Writing {
  public:
    // False when the name is being written already.
    bool begin(const std::string& temp) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.insert(temp).second;
    }
    void end(const std::string& temp) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_names.erase(temp);
    }

  private:
    std::mutex m_mutex;
    std::set<std::string> m_names;
};
// One set for every DiskFiles object in the process, built on first use; the language makes that
// first use sound across threads.
Writing& writing() {
    static Writing names;
    return names;
}

class DiskInFile final : public InFile {
  public:
    // Takes over the descriptor and closes it at the end. The size is the one found at opening and
    // does not follow later changes of the file.
    DiskInFile(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
    ~DiskInFile() override { ::close(m_fd); }
    std::int64_t size() const override { return m_size; }
    bool seek(std::int64_t offset) override { return ::lseek(m_fd, offset, SEEK_SET) == offset; }
    std::int64_t read(char* buffer, std::int64_t n) override {
        return readAll(n, [&](std::int64_t got) {
            return ::read(m_fd, buffer + got, static_cast<std::size_t>(n - got));
        });
    }
    bool readsAt() const override { return true; }
    // pread leaves the file position alone, so this neither disturbs a read() in progress nor
    // depends on seek().
    std::int64_t readAt(std::int64_t offset, char* buffer, std::int64_t n) const override {
        return readAll(n, [&](std::int64_t got) {
            return ::pread(m_fd, buffer + got, static_cast<std::size_t>(n - got), offset + got);
        });
    }

  private:
    int m_fd;
    std::int64_t m_size;
};

// m_fd is the state: open while it is 0 or more, and -1 once commit has run, whether that
// succeeded or not; write and commit then refuse. The owner is held by reference and must outlive
// the file.
class DiskOutFile final : public OutFile {
  public:
    DiskOutFile(DiskFiles& owner, std::string target, std::string temp, int fd)
        : m_owner(owner), m_target(std::move(target)), m_temp(std::move(temp)), m_fd(fd) {}
    ~DiskOutFile() override {
        // Destroyed without a commit: the temporary goes and the target stays as it was.
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.c_str());
        }
        // Comes last, so that no other create can claim the name while this object still has the
        // temporary open or has yet to delete it.
        writing().end(m_temp);
    }
    bool write(std::string_view bytes) override {
        if (m_fd < 0) return false;
        return m_owner.writeBytes(m_fd, bytes, m_error);
    }
    bool commit() override {
        if (m_fd < 0) return false;
        // A failed write left its reason in m_error. Such a file is still closed below, but never
        // renamed, and the first reason is the one kept.
        bool ok = m_error.empty();
        if (ok && ::fsync(m_fd) != 0) {
            m_error = errnoText(errno);
            ok = false;
        }
        if (::close(m_fd) != 0 && ok) {
            m_error = errnoText(errno);
            ok = false;
        }
        // The descriptor is gone even where close reported an error; without this the destructor
        // would close the number again, which may belong to another file by then.
        m_fd = -1;
        // Only after fsync and close: a rename done earlier could put a name on content that is
        // not yet on the disk.
        if (ok && ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            m_error = errnoText(errno);
            ok = false;
        }
        if (!ok) {
            ::unlink(m_temp.c_str());
            return false;
        }
        m_owner.syncDirectoryOf(m_target);
        return true;
    }
    const std::string& error() const override { return m_error; }

  private:
    DiskFiles& m_owner;
    std::string m_target;
    std::string m_temp;
    int m_fd;
    std::string m_error;
};

}  // namespace

std::string DiskFiles::currentDirectory() {
    if (!m_current.empty()) return m_current;
    std::error_code ec;
    // Empty when the system cannot tell the directory.
    return fs::current_path(ec).string();
}

std::string DiskFiles::onDisk(const std::string& path) const {
    // An absolute path comes back as it is. moveFile counts on that: it hands resolved paths to
    // readWhole and writeWhole, which resolve them once more.
    if (m_current.empty() || (!path.empty() && path.front() == '/')) return path;
    return path.empty() ? m_current : joinPath(m_current, path);
}

std::optional<std::string> DiskFiles::lookup(const std::string& dir, std::string_view name) {
    const std::string exact = joinPath(dir, name);
    struct stat st {};
    // The exact name wins without a scan. lstat lets a symbolic link count even when its target is
    // missing.
    if (::lstat(onDisk(exact).c_str(), &st) == 0) return exact;
    std::error_code ec;
    std::optional<std::string> best;
    for (fs::directory_iterator it(onDisk(dir.empty() ? "." : dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // Of several names that differ only in case the bytewise smallest is taken, whatever order
        // the directory lists them in: "readme" finds "README" before "Readme". The result is
        // built on `dir` as the caller gave it, not on the resolved path.
        if (text::equalsIgnoringCase(n, name) && (!best || n < fileName(*best))) best = joinPath(dir, n);
    }
    return best;
}

bool DiskFiles::exists(const std::string& path) {
    struct stat st {};
    return ::lstat(onDisk(path).c_str(), &st) == 0;
}

bool DiskFiles::isDirectory(const std::string& path) {
    struct stat st {};
    // stat follows a symbolic link, so a link to a directory counts as one, whereas exists() looks
    // at the link itself.
    return ::stat(onDisk(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> DiskFiles::stamp(const std::string& path) {
    struct stat st {};
    if (::stat(onDisk(path).c_str(), &st) != 0) return std::nullopt;
    // The time is in whole seconds.
    return FileStamp{static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtime)};
}

std::vector<std::string> DiskFiles::find(const std::string& dir, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(onDisk(dir.empty() ? "." : dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Kept apart from `ec`, so that one entry whose kind cannot be told does not end the
        // listing; it is then taken for a file.
        std::error_code kindError;
        if (it->is_directory(kindError)) continue;
        const std::string n = it->path().filename().string();
        if (matchesWildcard(pattern, n)) names.push_back(n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = text::compareIgnoringCase(a, b);
        // Names equal but for case are ordered by their bytes, which gives the list one fixed
        // order.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

std::vector<std::string> DiskFiles::subdirectories(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(onDisk(dir.empty() ? "." : dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kindError;
        if (it->is_directory(kindError)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return text::compareIgnoringCase(a, b) < 0; });
    return names;
}

bool DiskFiles::makeDirectory(const std::string& path, std::string& why) {
    // Makes the last part of the path only, and fails when the name exists already. The process's
    // umask narrows the mode.
    if (::mkdir(onDisk(path).c_str(), 0777) != 0) {
        why = errnoText(errno);
        return false;
    }
    return true;
}

bool DiskFiles::makePrivateDirectory(const std::string& path, std::string& why) {
    // Only the owner gets access, from the moment the directory exists.
    if (::mkdir(onDisk(path).c_str(), 0700) != 0) {
        why = errnoText(errno);
        return false;
    }
    return true;
}

bool DiskFiles::removeTree(const std::string& path, std::string& why) {
    std::error_code ec;
    // A path that does not exist is no error here and gives true.
    fs::remove_all(onDisk(path), ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    return true;
}

int DiskFiles::removeLeftovers(const std::string& dir) {
    std::string ignored;
    return removeStaleLeftovers(onDisk(dir.empty() ? "." : dir), ignored);
}

std::unique_ptr<InFile> DiskFiles::openRead(const std::string& path, std::string& why) {
    const int fd = ::open(onDisk(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = errnoText(errno);
        return nullptr;
    }
    struct stat st {};
    // open() accepts a directory for reading, so it is turned away here. `st` starts zeroed: when
    // fstat itself fails, the test for a directory is false and errno gives the reason.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a directory" : errnoText(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<DiskInFile>(fd, static_cast<std::int64_t>(st.st_size));
}

std::unique_ptr<OutFile> DiskFiles::create(const std::string& path, std::string& why) {
    const std::string target = onDisk(path);
    const std::string temp = temporaryName(target, static_cast<int>(::getpid()));
    // Claimed before the file is opened. This is what allows the EEXIST case below to delete the
    // file it finds: no out file of this process is using it.
    if (!writing().begin(temp)) {
        why = "it is being written already";
        return nullptr;
    }
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Tried once more only, and still with O_EXCL, so a file that appears in between is not
    // written into.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errnoText(errno);
        // No DiskOutFile exists yet to give the name back; without this the target could not be
        // created again in this process.
        writing().end(temp);
        return nullptr;
    }
    return std::make_unique<DiskOutFile>(*this, target, temp, fd);
}

bool DiskFiles::append(const std::string& path, std::string_view bytes, std::string& why) {
    const int fd = ::open(onDisk(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    // Both the place to write and the length to return to: with 100 bytes in the file and a write
    // that stops after 30, the file is cut from 130 back to 100. It is -1 for what cannot be
    // sought, and then nothing is written or cut.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    bool ok = before >= 0;
    if (!ok) why = errnoText(errno);
    ok = ok && writeBytes(fd, bytes, why);
    if (ok && ::fsync(fd) != 0) {
        why = errnoText(errno);
        ok = false;
    }
    if (!ok && before >= 0) {
        // Whole or nothing: a partial append is cut back to where the file ended.
        if (::ftruncate(fd, before) == 0) ::fsync(fd);
    }
    ::close(fd);
    return ok;
}

void DiskFiles::syncDirectoryOf(const std::string& path) {
    const std::string dir = fs::path(path).parent_path().string();
    // A bare name has no parent part and means the current directory. Failures are not reported,
    // as the file itself is in place by then.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool DiskFiles::move(const std::string& from, const std::string& to, std::string& why) {
    return moveFile(from, to, true, why);
}

// After a crash the file may be found under its old name again. A move to another file system is
// synced all the same, since writeWhole commits.
bool DiskFiles::moveUnsynced(const std::string& from, const std::string& to, std::string& why) {
    return moveFile(from, to, false, why);
}

bool DiskFiles::moveFile(const std::string& fromPath, const std::string& toPath, bool sync,
                         std::string& why) {
    const std::string from = onDisk(fromPath);
    const std::string to = onDisk(toPath);
    if (::rename(from.c_str(), to.c_str()) == 0) {
        if (sync) syncDirectoryOf(to);
        return true;
    }
    // Only a rename across file systems is worth a copy; any other error would be hidden by it.
    if (errno != EXDEV) {
        why = errnoText(errno);
        return false;
    }
    // Another file system: copy, make it durable, and only then delete the original.
    const auto bytes = readWhole(*this, from, why);
    if (!bytes) return false;
    if (!writeWhole(*this, to, *bytes, why)) return false;
    // On failure here both files exist, and the caller is told false although the copy is
    // complete.
    if (::unlink(from.c_str()) != 0) {
        why = errnoText(errno);
        return false;
    }
    return true;
}

bool DiskFiles::writeBytes(int fd, std::string_view bytes, std::string& why) {
    return writeAllTo(fd, bytes, why);
}

bool DiskFiles::link(const std::string& from, const std::string& to, std::string& why) {
    if (::link(onDisk(from).c_str(), onDisk(to).c_str()) == 0) return true;
    // A file system without hard links, or another one: a copy says the same.
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
        why = errnoText(errno);
        return false;
    }
    // The paths go on unresolved, since openRead and create resolve them. Unlike a hard link, the
    // copy does not share later changes.
    return copyFile(*this, from, to, why);
}

bool DiskFiles::remove(const std::string& path, std::string& why) {
    // Takes the name away, a symbolic link's own and not its target's; directories are for
    // removeTree.
    if (::unlink(onDisk(path).c_str()) != 0) {
        why = errnoText(errno);
        return false;
    }
    return true;
}

}  // namespace platform
