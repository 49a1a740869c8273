// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "platform/Leftovers.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

using testing_support::TempHome;

namespace {

// One entry for writeTar. The defaults make a name and its bytes enough for a regular file. A
// non-empty `link` turns the entry into a link whatever `type` says, and `hardlink` picks which of
// the two kinds.
struct Item {
    Item(std::string n, std::string b, unsigned t = AE_IFREG, std::string l = {}, bool hard = false)
        : name(std::move(n)), bytes(std::move(b)), type(t), link(std::move(l)), hardlink(hard) {}
    std::string name;
    std::string bytes;
    unsigned type;
    std::string link;  // the target of a link
    bool hardlink;
};

// A tar archive with whatever entries a hostile packer might write.
void writeTar(const std::string& path, const std::vector<Item>& items) {
    // The deleter frees the writer on every way out, the early return of the assertion below
    // included.
    std::unique_ptr<archive, decltype(&archive_write_free)> w(archive_write_new(), archive_write_free);
    archive_write_set_format_pax_restricted(w.get());
    // A failure leaves only this function, which must return void for that. The calling test goes
    // on and fails at its own checks.
    ASSERT_EQ(archive_write_open_filename(w.get(), path.c_str()), ARCHIVE_OK);
    for (const Item& it : items) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(),
                                                                        archive_entry_free);
        archive_entry_set_pathname(e.get(), it.name.c_str());
        archive_entry_set_filetype(e.get(), it.type);
        archive_entry_set_perm(e.get(), 0644);
        if (!it.link.empty()) {
            if (it.hardlink) {
                archive_entry_set_hardlink(e.get(), it.link.c_str());
            } else {
                archive_entry_set_symlink(e.get(), it.link.c_str());
            }
        }
        // A tar header states how many bytes of data follow. Links, directories and devices have
        // none, so they must say 0 or a reader would take the next header for data.
        archive_entry_set_size(
            e.get(), it.type == AE_IFREG && it.link.empty() ? static_cast<la_int64_t>(it.bytes.size()) : 0);
        archive_write_header(w.get(), e.get());
        if (it.type == AE_IFREG && it.link.empty())
            archive_write_data(w.get(), it.bytes.data(), it.bytes.size());
    }
    archive_write_close(w.get());
}

// Gives back the output and error text of a shell command in one string. `status` is the raw wait
// status, so exit code 2 arrives as 512 and has to be taken out with WEXITSTATUS; plain 0 means a
// normal exit with code 0. It is -1 if the command could not be started.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (p && std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    status = p ? ::pclose(p) : -1;
    return out;
}

// Keeps the shell from splitting or expanding a path. The text must hold no single quote, as none
// is escaped.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// pkunzip or pkzip, where the build puts Quorvale's own programs.
std::string tool(const std::string& name) {
    return std::string(QV_HELPER_DIR) + "/" + name;
}

// The same seed gives the same bytes on each run. Such bytes hardly compress, which the tests of
// full disks and of large entries count on.
std::string randomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Lists one level, directories included, sorted by byte value so that upper case comes before
// lower case. A directory that cannot be read gives an empty list and no error.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Low byte first, as ZIP wants it: 0x1234 becomes 34 12. Higher bits are dropped.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A stored ZIP member's local header and data, as the start of a packet.
std::string storedMember(const std::string& name, const std::string& data) {
    // The fixed part is 30 bytes, with the CRC-32 at offset 14 and the name right behind it at 30.
    // Both sizes are the same because the data is stored uncompressed.
    std::string s = "PK\x03\x04";
    put16(s, 10);  // version
    put16(s, 0);   // flags
    put16(s, 0);   // stored
    put32(s, 0);   // time and date
    put32(s, 0);   // CRC-32: the reader never gets as far as checking it
    put32(s, static_cast<std::uint32_t>(data.size()));
    put32(s, static_cast<std::uint32_t>(data.size()));
    put16(s, static_cast<unsigned>(name.size()));
    put16(s, 0);
    return s + name + data;
}

// A ZIP archive of stored members, written byte by byte: it may hold what no packer writes.
std::string storedZip(const std::vector<tools::Entry>& members) {
    // The members and the central directory grow side by side in two strings, since the directory
    // has to follow the last member yet needs the offset of each one.
    std::string zip;
    std::string directory;
    for (const auto& [name, data] : members) {
        const std::uint32_t crc = libdeflate_crc32(0, data.data(), data.size());
        std::string local = storedMember(name, data);
        // Bytes 14 to 17 are the CRC-32 field that storedMember left at zero: 4 of signature, 2
        // each of version, flags and method, and 4 of time and date come before it. This must
        // happen before the header is copied into the central record.
        local.replace(14, 4,
                      std::string{static_cast<char>(crc), static_cast<char>(crc >> 8),
                                  static_cast<char>(crc >> 16), static_cast<char>(crc >> 24)});
        std::string c = "PK\x01\x02";
        put16(c, 20);
        // The 26 bytes run from offset 4 to the end of the fixed header, the extra field's length
        // included. With the 6 bytes before them and the 14 after, a central record is 46 bytes
        // long before its name.
        c += local.substr(4, 26);  // version needed to name length, as in the local header
        put16(c, 0);               // comment length
        put16(c, 0);               // disk
        put16(c, 0);               // internal attributes
        put32(c, 0);               // external attributes
        // The offset of this member's local header is the size of `zip` before the member is
        // added, so the append has to stay below. After a first member KEEP.TXT with 4 bytes of
        // data the second starts at 30 + 8 + 4 = 42.
        put32(c, static_cast<std::uint32_t>(zip.size()));
        directory += c + name;
        zip += local;
    }
    std::string end = "PK\x05\x06";
    // Two 16-bit disk numbers written at once, both 0.
    put32(end, 0);
    // The entry count stands twice, once for this disk and once for the whole archive.
    put16(end, static_cast<unsigned>(members.size()));
    put16(end, static_cast<unsigned>(members.size()));
    put32(end, static_cast<std::uint32_t>(directory.size()));
    // The directory starts where the members end, so its offset is the size of `zip`.
    put32(end, static_cast<std::uint32_t>(zip.size()));
    put16(end, 0);
    return zip + directory + end;
}

// Where in `zip` the central directory record of `name` starts.
std::size_t centralRecord(const std::string& zip, const std::string& name) {
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
         at = zip.find("PK\x01\x02", at + 4)) {
        // The name follows 46 fixed bytes. Only its beginning is compared, so `name` must not be
        // the start of another entry's name that comes earlier.
        if (zip.compare(at + 46, name.size(), name) == 0) return at;
    }
    return std::string::npos;
}

// Runs `body` in a child process that has a file system of `kib` KiB of its own mounted at
// `mountPoint`, seen by nobody else and gone when the child ends. Returns what the body
// returned, or nullopt when this machine lets no test mount one (no privilege).
std::optional<std::string> inSmallFileSystem(const std::string& mountPoint, int kib,
                                             const std::function<std::string()>& body) {
    std::filesystem::create_directories(mountPoint);
    int fds[2];
    // The child has its own copy of memory, so the pipe is the one way its result gets back.
    if (::pipe(fds) != 0) return std::nullopt;
    // The body runs in a copy of the test. Variables it changes and expectations that fail in it
    // do not reach the parent, which is why the callers gather a text report and check it after
    // the call.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // This single byte stands for "not mounted", so a body must not return exactly that.
        std::string result = "\x01";  // no small file system
        const std::string options = "size=" + std::to_string(kib) + "k";
        // The order matters. The child first gets a mount namespace of its own, then marks every
        // mount private so that nothing spreads back, and only then mounts. The tmpfs goes away
        // with the last process in that namespace.
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            result = body();
        }
        // After this the child leaves by _exit, so the destructors of the copied test objects and
        // the exit handlers of the test program do not run a second time.
        const ssize_t ignored = ::write(fds[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    std::array<char, 4096> buf{};
    // The parent has closed its own writing end, or this loop would never see the end of the data.
    // It reads before it waits, because a child with more output than the pipe holds would block
    // and never end.
    for (ssize_t n; (n = ::read(fds[0], buf.data(), buf.size())) > 0;)
        result.append(buf.data(), static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (result == "\x01") return std::nullopt;
    return result;
}

// A PID that no process has: one that ran and ended.
int deadPid() {
    // Until it is waited for, an ended child still occupies its PID; waitpid releases it. The
    // tests then rely on the number not being given out again while they run.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

}  // namespace

TEST(Pkunzip, ExtractsEveryEntryAndReplacesNamesThatDifferOnlyInCase) {
    TempHome home;
    std::string error;
    ASSERT_TRUE(tools::writeZip(
        home / "p.qwk", {{"control.dat", "new control"}, {"MESSAGES.DAT", "msgs"}, {"sub/BULL1", "bulletin"}},
        error))
        << error;
    // One old file differs from its entry only in case, the other has exactly the entry's name.
    // The first must be removed, the second overwritten.
    home.write("work/CONTROL.DAT", "old control");
    home.write("work/MESSAGES.DAT", "old messages");
    ASSERT_TRUE(tools::extractAll(home / "p.qwk", home / "work", error)) << error;
    EXPECT_EQ(home.read("work/control.dat"), "new control");
    EXPECT_FALSE(home.exists("work/CONTROL.DAT")) << "the old name in another case is gone";
    EXPECT_EQ(home.read("work/MESSAGES.DAT"), "msgs");
    // The whole listing is compared, so a temporary file left behind would show up too.
    EXPECT_EQ(namesIn(home / "work"), (std::vector<std::string>{"MESSAGES.DAT", "control.dat", "sub"}));
    EXPECT_EQ(home.read("work/sub/BULL1"), "bulletin");
}

TEST(Pkunzip, RefusesUnsafeEntriesAndExtractsNothingThen) {
    struct Case {
        const char* what;
        std::vector<Item> items;
    };
    // Each case opens with a harmless entry. That it is not extracted either shows that all
    // entries are checked before the first one is written. The path a/../../evil begins inside the
    // target and still ends above it.
    const std::vector<Case> cases = {
        {"absolute path", {{"ok.txt", "fine"}, {"/tmp/qv-evil", "x"}}},
        {"parent directory", {{"ok.txt", "fine"}, {"../evil", "x"}}},
        {"hidden parent", {{"ok.txt", "fine"}, {"a/../../evil", "x"}}},
        {"symbolic link", {{"ok.txt", "fine"}, {"link", "", AE_IFLNK, "/etc/passwd"}}},
        {"hard link", {{"ok.txt", "fine"}, {"hard", "", AE_IFREG, "/etc/passwd", true}}},
        {"device", {{"ok.txt", "fine"}, {"dev", "", AE_IFCHR}}},
        {"pipe", {{"ok.txt", "fine"}, {"fifo", "", AE_IFIFO}}},
    };
    for (const Case& c : cases) {
        TempHome home;
        writeTar(home / "bad.qwk", c.items);
        std::string error;
        EXPECT_FALSE(tools::extractAll(home / "bad.qwk", home / "work", error)) << c.what;
        EXPECT_NE(error.find("refused"), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(home.exists("work/ok.txt")) << c.what << ": nothing is extracted";
        EXPECT_FALSE(std::filesystem::exists("/tmp/qv-evil"));
    }
}

TEST(Pkunzip, StopsAtTheEntryAndSizeLimits) {
    TempHome home;
    std::vector<tools::Entry> many;
    for (int i = 0; i < 11; ++i) many.push_back({"f" + std::to_string(i), "x"});
    std::string error;
    ASSERT_TRUE(tools::writeZip(home / "many.qwk", many, error));
    // The limits are bytes, then entries. Eleven entries of one byte stay far below 1 MiB, so only
    // the count of 10 can stop this one.
    EXPECT_FALSE(tools::extractAll(home / "many.qwk", home / "w1", error, {{1 << 20, 10}}));
    EXPECT_NE(error.find("more than 10 entries"), std::string::npos) << error;
    ASSERT_TRUE(tools::writeZip(home / "big.qwk", {{"big", std::string(5000, 'z')}}, error));
    // Here it is the other way round: one entry is well within 100, but its 5000 bytes pass 4096.
    // The file must not appear even in part.
    EXPECT_FALSE(tools::extractAll(home / "big.qwk", home / "w2", error, {{4096, 100}}));
    EXPECT_NE(error.find("more than 4096 bytes"), std::string::npos) << error;
    EXPECT_FALSE(home.exists("w2/big"));
}

TEST(Pkunzip, TheProgramSaysWhatIsWrongAndExitsNonZero) {
    TempHome home;
    writeTar(home / "bad.qwk", {{"../evil", "x"}});
    int status = 0;
    const std::string out =
        run(tool("pkunzip") + " " + quoted(home / "bad.qwk") + " " + quoted(home.path()), status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("pkunzip: refused a path that leaves the directory"), std::string::npos) << out;
    run(tool("pkunzip") + "", status);
    EXPECT_NE(status, 0) << "usage";
    run(tool("pkunzip") + " " + quoted(home / "missing.qwk") + " " + quoted(home.path()), status);
    EXPECT_NE(status, 0);
}

TEST(Pkzip, PutsTheFileUnderItsOwnNameKeepingTheOtherEntries) {
    TempHome home;
    home.write("WORK/MYBOARD.MSG", "first");
    home.makeDir("REP");
    std::string error;
    // There is no reply packet yet, so putFile makes one.
    ASSERT_TRUE(tools::putFile(home / "REP/MYBOARD.REP", home / "WORK/MYBOARD.MSG", error)) << error;
    ASSERT_TRUE(tools::writeZip(home / "two.rep", {{"keep.txt", "kept"}, {"myboard.msg", "old"}}, error));
    ASSERT_TRUE(tools::putFile(home / "two.rep", home / "WORK/MYBOARD.MSG", error)) << error;
    std::vector<tools::Entry> entries;
    ASSERT_TRUE(tools::readEntries(home / "two.rep", entries, error));
    // The old entry is found ignoring case and dropped. The new one goes to the end under the name
    // the file has on disk, and the others keep their place.
    EXPECT_EQ(entries, (std::vector<tools::Entry>{{"keep.txt", "kept"}, {"MYBOARD.MSG", "first"}}));
    // A source file that is missing must fail before an archive is created.
    EXPECT_FALSE(tools::putFile(home / "x.rep", home / "WORK/NONE.MSG", error));
    EXPECT_FALSE(home.exists("x.rep"));
}

TEST(Pkunzip, RefusesAnArchiveWhoseReaderGivesNoErrorText) {
    // A member, then an end record whose signature is cut: libarchive fails and says nothing.
    std::string end = "PK";
    // The length is given because the text holds zero bytes. The 05 06 that should complete the
    // signature is what has been left out.
    end += std::string("\0\0\0\0\1\0\1\0", 8);
    put32(end, 0xAC);
    put32(end, 0x49);
    put16(end, 0);
    TempHome home;
    home.write("crafted.qwk", storedMember("etc/hostname", "vm\n") + end);
    int status = 0;
    const std::string out =
        run(tool("pkunzip") + " " + quoted(home / "crafted.qwk") + " " + quoted(home / "work"), status);
    // A program killed by a signal has no exit code, so this is settled before WEXITSTATUS is
    // read.
    ASSERT_TRUE(WIFEXITED(status)) << "pkunzip died: " << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("pkunzip: "), std::string::npos) << out;
    EXPECT_NE(out.find("damaged"), std::string::npos) << out;
    // pkzip reads the same bytes when they stand as an old reply packet.
    home.write("MYBOARD.MSG", "outbox");
    // For pkzip an old packet it cannot read is no failure: it succeeds where pkunzip has just
    // refused the same bytes.
    run(tool("pkzip") + " " + quoted(home / "crafted.qwk") + " " + quoted(home / "MYBOARD.MSG"), status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Pkunzip, RefusesNamesWithControlsAndNamesEqualIgnoringCase) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        const char* says;
    };
    // `says` is the text the error must contain. A control character appears as \x and two
    // upper-case hex digits, so a line break becomes \x0A. Where two names clash, the later one is
    // reported: after x as a file, X/y is named because it needs a directory X.
    const std::vector<Case> cases = {
        {"escape sequence", {{"ok.txt", "fine"}, {"a\x1b]2;owned\x07.txt", "x"}}, "a\\x1B]2;owned\\x07.txt"},
        {"line break", {{"ok.txt", "fine"}, {"two\nlines", "x"}}, "two\\x0Alines"},
        {"carriage return", {{"ok.txt", "fine"}, {"CONTROL.DAT\r", "x"}}, "CONTROL.DAT\\x0D"},
        {"delete", {{"ok.txt", "fine"}, {"del\x7f", "x"}}, "del\\x7F"},
        {"in a directory name", {{"ok.txt", "fine"}, {"d\x1b/f", "x"}}, "d\\x1B/f"},
        {"two files", {{"ok.txt", "fine"}, {"CONTROL.DAT", "a"}, {"control.dat", "b"}}, "control.dat"},
        {"in a directory", {{"ok.txt", "fine"}, {"sub/a", "a"}, {"SUB/A", "b"}}, "SUB/A"},
        {"file, then a directory", {{"ok.txt", "fine"}, {"x", "a"}, {"X/y", "b"}}, "X/y"},
        {"directory, then a file", {{"ok.txt", "fine"}, {"x/y", "a"}, {"X", "b"}}, "X"},
    };
    for (const Case& c : cases) {
        TempHome home;
        writeTar(home / "bad.qwk", c.items);
        std::string error;
        EXPECT_FALSE(tools::extractAll(home / "bad.qwk", home / "work", error)) << c.what;
        EXPECT_NE(error.find("refused"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        // Finding the escaped name does not rule out a raw copy elsewhere in the message, so the
        // whole text is searched for control characters.
        EXPECT_EQ(std::count_if(error.begin(), error.end(), [](char ch) { return ch < 0x20 || ch == 0x7F; }),
                  0)
            << c.what << ": raw control in " << tools::shown(error);
        EXPECT_FALSE(home.exists("work/ok.txt")) << c.what << ": nothing is extracted";
    }
    // Directories may be named twice; only files clash.
    TempHome home;
    // The first entry makes sub, the second needs SUB, and names that differ only in case are
    // refused for directories as well.
    writeTar(home / "dirs.qwk",
             {{"sub", "", AE_IFDIR}, {"SUB/a", "a"}, {"sub", "", AE_IFDIR}, {"sub/b", "b"}});
    std::string error;
    EXPECT_FALSE(tools::extractAll(home / "dirs.qwk", home / "work", error))
        << "sub/ and SUB/ are two directories";
    // "sub" and "sub/" are the same directory, and naming it again does no harm.
    writeTar(home / "same.qwk",
             {{"sub", "", AE_IFDIR}, {"sub/a", "a"}, {"sub/", "", AE_IFDIR}, {"sub/b", "b"}});
    EXPECT_TRUE(tools::extractAll(home / "same.qwk", home / "work", error)) << error;
}

TEST(Pkunzip, TheProgramPrintsARefusedNameEscaped) {
    TempHome home;
    writeTar(home / "bad.qwk", {{"CONTROL.DAT", "c"}, {"evil\x1b[2J\x1b[31m\nname", "x"}});
    int status = 0;
    const std::string out =
        run(tool("pkunzip") + " " + quoted(home / "bad.qwk") + " " + quoted(home / "work"), status);
    EXPECT_NE(status, 0);
    // The output is compared whole, so nothing else may be printed. Just the control bytes are
    // escaped; the brackets and letters between them stay as they were.
    EXPECT_EQ(out, "pkunzip: refused a name with a control character: evil\\x1B[2J\\x1B[31m\\x0Aname\n");
}

TEST(Pkunzip, AnEmptyArchiveSaysSoAndFails) {
    TempHome home;
    home.write("zero.qwk", "");
    std::string error;
    ASSERT_TRUE(tools::writeZip(home / "none.qwk", {}, error)) << error;
    // An archive with nothing but a directory counts as holding no files, the same as one with no
    // entries at all.
    writeTar(home / "dirs.qwk", {{"sub", "", AE_IFDIR}});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zero.qwk", "the archive is empty (0 bytes)"},
        {"none.qwk", "the archive holds no files"},
        {"dirs.qwk", "the archive holds no files"},
    };
    for (const auto& [name, says] : cases) {
        int status = 0;
        const std::string out =
            run(tool("pkunzip") + " " + quoted(home / name) + " " + quoted(home / "work"), status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name << ": " << out;
        EXPECT_NE(out.find(says), std::string::npos) << name << ": " << out;
    }
}

TEST(Pkunzip, WorkPerEntryStaysTheSameAsTheArchiveGrows) {
    // Each directory is listed once, whatever the number of entries in it: listing it for every
    // entry made 20,000 entries take minutes.
    for (const int count : {300, 3000}) {
        TempHome home;
        std::vector<tools::Entry> entries;
        for (int i = 0; i < count; ++i) {
            // Every third entry lies in the target itself and the rest are spread over d0 to d9,
            // so there are ten subdirectories whatever the count.
            const std::string dir = i % 3 == 0 ? "" : "d" + std::to_string(i % 10) + "/";
            entries.push_back({dir + "F" + std::to_string(i) + ".TXT", std::to_string(i)});
        }
        std::string error;
        ASSERT_TRUE(tools::writeZip(home / "p.qwk", entries, error)) << error;
        // Together with f0.txt this puts 41 old names into the target, enough for repeated
        // listings to stand out in the counters.
        for (int i = 0; i < 40; ++i) home.write("work/old" + std::to_string(i), "old");
        home.write("work/f0.txt", "an old name in another case");
        tools::ExtractStats stats;
        tools::ExtractOptions options;
        options.stats = &stats;
        ASSERT_TRUE(tools::extractAll(home / "p.qwk", home / "work", error, options)) << error;
        EXPECT_EQ(home.read("work/F0.TXT"), "0");
        EXPECT_FALSE(home.exists("work/f0.txt"));
        // 2998 leaves 1 when divided by 3 and 8 when divided by 10, so it lies in d8. It exists in
        // the larger run alone; in the smaller one the read gives an empty string.
        EXPECT_EQ(home.read("work/d8/F2998.TXT").empty(), count < 3000);
        // This bound and the next do not contain the count: ten times the entries must not cause
        // one more listing.
        EXPECT_LE(stats.directoryReads, 1 + 10) << count;  // the target and its directories
        EXPECT_LE(stats.namesRead, 40 + 1 + 1 + 10) << count;
        // Lookups may grow with the entries, but by no more than three each: 922 for 300 entries,
        // 9022 for 3000.
        EXPECT_LE(stats.lookups, 3 * count + 2 * 10 + 2) << count;
        // Each entry is written by exactly one of the two ways, so the two counters add up to the
        // count.
        EXPECT_EQ(stats.inflated + stats.streamed, count);
    }
}

TEST(Pkunzip, DeflatedEntriesAreInflatedFromTheMappingAndChecked) {
    TempHome home;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "Line " + std::to_string(i) + " of the message file\r\n";
    // The four cover text that compresses well, bytes that hardly compress, no data at all, and a
    // file in a subdirectory.
    const std::vector<tools::Entry> entries = {{"MESSAGES.DAT", text},
                                               {"RANDOM.BIN", randomBytes(300000)},
                                               {"EMPTY.TXT", ""},
                                               {"sub/CONTROL.DAT", "c"}};
    std::string error;
    ASSERT_TRUE(tools::writeZip(home / "p.qwk", entries, error)) << error;
    tools::ExtractStats stats;
    tools::ExtractOptions options;
    options.stats = &stats;
    ASSERT_TRUE(tools::extractAll(home / "p.qwk", home / "work", error, options)) << error;
    // The empty entry goes the same way as the others, so nothing is streamed.
    EXPECT_EQ(stats.inflated, 4);
    for (const auto& [name, bytes] : entries) EXPECT_EQ(home.read("work/" + name), bytes) << name;
    EXPECT_EQ(namesIn(home / "work"),
              (std::vector<std::string>{"EMPTY.TXT", "MESSAGES.DAT", "RANDOM.BIN", "sub"}));

    // A CRC-32 or deflated data that does not match is found, and the file is not put in place.
    std::string zip = home.read("p.qwk");
    const std::size_t record = centralRecord(zip, "RANDOM.BIN");
    ASSERT_NE(record, std::string::npos);
    std::string badCrc = zip;
    // The CRC-32 is at offset 16 of a central record, two bytes further than in a local header.
    // The local copy keeps the right value, so the damage is noticed only if the central one is
    // used.
    badCrc[record + 16] = static_cast<char>(badCrc[record + 16] ^ 1);
    home.write("crc.qwk", badCrc);
    EXPECT_FALSE(tools::extractAll(home / "crc.qwk", home / "w2", error));
    EXPECT_NE(error.find("CRC-32"), std::string::npos) << error;
    EXPECT_FALSE(home.exists("w2/RANDOM.BIN"));
    std::string badData = zip;
    // The first place the name occurs is the local header. Ten bytes of name and 100 more lead
    // into the deflated data, clear of the header.
    const std::size_t data = zip.find("RANDOM.BIN") + 10 + 100;
    for (std::size_t i = 0; i < 64; ++i) badData[data + i] = static_cast<char>(0xFF);
    home.write("data.qwk", badData);
    EXPECT_FALSE(tools::extractAll(home / "data.qwk", home / "w3", error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_FALSE(home.exists("w3/RANDOM.BIN"));
    // Extraction stops at the damaged entry. What came before it stays, and EMPTY.TXT and sub,
    // which come after it, are never made.
    EXPECT_EQ(namesIn(home / "w3"), (std::vector<std::string>{"MESSAGES.DAT"})) << "no temporary file stays";
}

TEST(Pkunzip, LargeEntriesAreInflatedInPlaceAndTheirCrcSummedInParts) {
    // Over a megabyte an entry is inflated through a mapping of its file; over 32 MiB a thread
    // makes its pages ahead and its CRC-32 is summed in parts, here of uneven lengths.
    TempHome home;
    std::string lines;
    // The multiplication scatters the numbers so the text is less regular. A little over 50,000
    // lines reach 1 MiB, and the product stays near 420 million, within the range of int.
    for (int i = 0; lines.size() < (std::size_t{1} << 20); ++i)
        lines += "Message line " + std::to_string(i * 7919 % 100003) + "\r\n";
    std::string large;
    // Each part is slightly over 1 MiB, so 33 parts pass the 33 MiB mark. That is above the 32 MiB
    // from which the CRC-32 is summed in parts.
    for (int part = 0; large.size() < (std::size_t{33} << 20); ++part)
        large += "Part " + std::to_string(part) + lines;
    large += "end";
    const std::vector<tools::Entry> entries = {{"MESSAGES.DAT", large},
                                               {"HEADERS.DAT", randomBytes(2 << 20)}};
    std::string error;
    ASSERT_TRUE(tools::writeZip(home / "p.qwk", entries, error)) << error;
    tools::ExtractStats stats;
    tools::ExtractOptions options;
    options.stats = &stats;
    ASSERT_TRUE(tools::extractAll(home / "p.qwk", home / "work", error, options)) << error;
    EXPECT_EQ(stats.inflated, 2);
    // A plain comparison keeps a failure from printing 33 MiB of text.
    for (const auto& [name, bytes] : entries) EXPECT_TRUE(home.read("work/" + name) == bytes) << name;

    const std::string zip = home.read("p.qwk");
    for (const std::string name : {"MESSAGES.DAT", "HEADERS.DAT"}) {
        std::string badCrc = zip;
        const std::size_t record = centralRecord(zip, name);
        ASSERT_NE(record, std::string::npos);
        // Offset 19 is the highest byte of the CRC-32, which is stored low byte first. The change
        // must be found for both entries, the one summed in parts and the one summed in one go.
        badCrc[record + 19] = static_cast<char>(badCrc[record + 19] ^ 0x40);
        home.write("crc.qwk", badCrc);
        EXPECT_FALSE(tools::extractAll(home / "crc.qwk", home / "bad", error)) << name;
        EXPECT_NE(error.find("CRC-32"), std::string::npos) << error;
        EXPECT_FALSE(home.exists("bad/" + name));
    }
}

TEST(Pkunzip, AFullDiskIsSaidInItsOwnWords) {
    TempHome home;
    std::string error;
    ASSERT_TRUE(tools::writeZip(home / "deflated.qwk",
                                {{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", std::string(1 << 20, 'm')}}, error));
    writeTar(home / "stored.qwk", {{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", randomBytes(1 << 20)}});
    const std::string small = home / "small";
    // The archives lie outside the small file system and take up none of its 256 KiB.
    const auto result = inSmallFileSystem(small, 256, [&] {
        std::string report;
        std::filesystem::create_directories(small + "/a");
        std::filesystem::create_directories(small + "/b");
        // pkunzip refuses what would not fit before it writes anything.
        int status = 0;
        report +=
            run(tool("pkunzip") + " " + quoted(home / "deflated.qwk") + " " + quoted(small + "/a"), status);
        report += "status " + std::to_string(status) + "\n";
        for (const auto& name : namesIn(small + "/a")) report += "stays: " + name + "\n";
        // Past that check (the disk fills meanwhile), the writes fail with their reason.
        tools::ExtractOptions options;
        // Without the check beforehand extraction gets as far as writing, and the error has to
        // come from the write that fails.
        options.checkFreeSpace = false;
        for (const char* archive : {"deflated.qwk", "stored.qwk"}) {
            std::string why;
            const bool ok = tools::extractAll(home / archive, small + "/b", why, options);
            report += std::string(archive) + (ok ? " ok" : " failed") + ": " + why + "\n";
            for (const auto& name : namesIn(small + "/b")) {
                // CONTROL.DAT comes first and fits, so it may stay. Any other name is a partial or
                // temporary file.
                if (name != "CONTROL.DAT") report += "stays: " + name + "\n";
            }
        }
        return report;
    });
    if (!result) GTEST_SKIP() << "no small file system can be mounted here";
    const std::string& report = *result;
    // "Success" is how the C library words error number 0. It would show up if the reason had been
    // lost before the message was put together.
    EXPECT_EQ(report.find("Success"), std::string::npos) << report;
    EXPECT_EQ(report.find("stays: "), std::string::npos) << report;
    EXPECT_NE(
        report.find("pkunzip: the archive unpacks to 1052672 bytes, more than the 262144 bytes free in"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("deflated.qwk failed: " + small + "/b/MESSAGES.DAT: No space left on device"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("stored.qwk failed: " + small + "/b/MESSAGES.DAT: No space left on device"),
              std::string::npos)
        << report;
}

TEST(Leftovers, OnlyThoseOfEndedProcessesAreRemoved) {
    TempHome home;
    const int dead = deadPid();
    // This process is certainly running, so its own PID marks the files that must be left alone.
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> stale = {".pkunzip." + std::to_string(dead) + ".tmp",
                                            "MYBOARD.REP.pkzip." + std::to_string(dead) + ".tmp",
                                            ".qv.tag." + std::to_string(dead) + ".tmp"};
    // The first three belong to a live process. The others do not have the form of a leftover: x1
    // is not a number, two have no proper name before the number, and the last two have no number
    // at all. They are kept whether or not a process 1234 exists.
    const std::vector<std::string> kept = {".pkunzip." + alive + ".tmp",
                                           "MYBOARD.REP.pkzip." + alive + ".tmp",
                                           ".qv.tag." + alive + ".tmp",
                                           ".pkunzip.x1.tmp",
                                           "pkzip.1234.tmp",
                                           "..1234.tmp",
                                           "notes.tmp",
                                           "MYBOARD.REP"};
    for (const auto& name : stale) home.write(name, "left");
    for (const auto& name : kept) home.write(name, "mine");
    // A directory a killed unpack left, with what it held.
    const std::string unpackDir = ".WORK." + std::to_string(dead) + ".tmp";
    home.write(unpackDir + "/CONTROL.DAT", "half a packet");
    // Removing the stale directory must delete this link itself. If it were followed, kept.txt
    // would go too.
    std::filesystem::create_directory_symlink(home.path() + "/keep", home / (unpackDir + "/link"));
    home.write("keep/kept.txt", "not followed");
    // This call only looks. The order of what it finds is not promised, so both lists are sorted
    // before they are compared.
    std::vector<std::string> found = platform::staleLeftovers(home.path());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = {home / stale[0], home / stale[1], home / stale[2], home / unpackDir};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    std::string error;
    // Three files and one directory; what the directory held is not counted separately.
    EXPECT_EQ(platform::removeStaleLeftovers(home.path(), error), 4);
    EXPECT_EQ(home.read("keep/kept.txt"), "not followed");
    EXPECT_EQ(error, "");
    std::vector<std::string> left = kept;
    left.push_back("keep");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(home.path()), left);
}

TEST(Leftovers, TheToolsRemoveWhatAKilledRunLeft) {
    TempHome home;
    const std::string dead = std::to_string(deadPid());
    std::string error;
    home.makeDir("REP");
    ASSERT_TRUE(tools::writeZip(home / "REP/MYBOARD.REP", {{"MYBOARD.MSG", "old"}}, error));
    // Each tool clears the directory it writes to: pkzip the one that holds the reply packet,
    // pkunzip the one it extracts into.
    home.write("REP/MYBOARD.REP.pkzip." + dead + ".tmp", "half a reply packet");
    home.write("WORK/MYBOARD.MSG", "outbox");
    home.write("WORK/.pkunzip." + dead + ".tmp", "half a message file");
    ASSERT_TRUE(tools::writeZip(home / "p.qwk", {{"CONTROL.DAT", "c"}}, error));
    int status = 0;
    run(tool("pkzip") + " " + quoted(home / "REP/MYBOARD.REP") + " " + quoted(home / "WORK/MYBOARD.MSG"),
        status);
    EXPECT_EQ(status, 0);
    run(tool("pkunzip") + " " + quoted(home / "p.qwk") + " " + quoted(home / "WORK"), status);
    EXPECT_EQ(status, 0);
    // The exact listings show that the old leftovers are gone and that the two runs left none of
    // their own.
    EXPECT_EQ(namesIn(home / "REP"), (std::vector<std::string>{"MYBOARD.REP"}));
    EXPECT_EQ(namesIn(home / "WORK"), (std::vector<std::string>{"CONTROL.DAT", "MYBOARD.MSG"}));
}

TEST(Pkzip, TheProgramPacksEveryFileNamed) {
    TempHome home;
    home.write("WORK/MYBOARD.MSG", "the outbox");
    home.write("WORK/EXPORT/HEADERS.DAT", "[80]\r\nUtf8: true\r\n");
    int status = 0;
    run(tool("pkzip") + " " + quoted(home / "MYBOARD.REP") + " " + quoted(home / "WORK/MYBOARD.MSG") + " " +
            quoted(home / "WORK/EXPORT/HEADERS.DAT"),
        status);
    ASSERT_EQ(status, 0);
    std::vector<tools::Entry> entries;
    std::string error;
    ASSERT_TRUE(tools::readEntries(home / "MYBOARD.REP", entries, error)) << error;
    // Each file goes in under its last name alone, without WORK or EXPORT, and in the order given
    // on the command line.
    EXPECT_EQ(entries, (std::vector<tools::Entry>{{"MYBOARD.MSG", "the outbox"},
                                                  {"HEADERS.DAT", "[80]\r\nUtf8: true\r\n"}}));
}

TEST(Pkzip, AnOldReplyPacketThatIsNoArchiveIsMadeAnew) {
    // Three kinds of unreadable packet: plain text, an empty file, and one that opens with a ZIP
    // signature but has no valid structure behind it.
    for (const std::string& old : {std::string("garbage bytes, not an archive"), std::string(),
                                   std::string("PK\x03\x04") + randomBytes(500)}) {
        TempHome home;
        home.write("REP/MYBOARD.REP", old);
        home.write("WORK/MYBOARD.MSG", "outbox");
        int status = 0;
        const std::string out = run(
            tool("pkzip") + " " + quoted(home / "REP/MYBOARD.REP") + " " + quoted(home / "WORK/MYBOARD.MSG"),
            status);
        EXPECT_EQ(status, 0) << out;
        // The exit status stays 0, so this notice is all that tells the user the old contents are
        // gone.
        EXPECT_NE(out.find("; made a new archive in its place"), std::string::npos) << out;
        std::vector<tools::Entry> entries;
        std::string error;
        ASSERT_TRUE(tools::readEntries(home / "REP/MYBOARD.REP", entries, error)) << error;
        EXPECT_EQ(entries, (std::vector<tools::Entry>{{"MYBOARD.MSG", "outbox"}}));
        // The next export goes as usual.
        home.write("WORK/MYBOARD.MSG", "outbox, longer");
        // No output at all means the packet made in the first run was read as an ordinary archive
        // and not replaced again.
        EXPECT_EQ(run(tool("pkzip") + " " + quoted(home / "REP/MYBOARD.REP") + " " +
                          quoted(home / "WORK/MYBOARD.MSG"),
                      status),
                  "");
        EXPECT_EQ(status, 0);
    }
}

TEST(Pkzip, EntriesOfTheOldReplyPacketThatNoExtractionWouldTakeAreLeftOut) {
    TempHome home;
    home.write("REP/MYBOARD.REP",
               storedZip({{"KEEP.TXT", "kept"}, {"", "no name"}, {"bad\x1b[2Jname", "x"}}));
    home.write("WORK/MYBOARD.MSG", "outbox");
    int status = 0;
    const std::string out =
        run(tool("pkzip") + " " + quoted(home / "REP/MYBOARD.REP") + " " + quoted(home / "WORK/MYBOARD.MSG"),
            status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("MYBOARD.REP: left out 2 entries with names that are not safe"), std::string::npos)
        << out;
    std::vector<tools::Entry> entries;
    std::string error;
    ASSERT_TRUE(tools::readEntries(home / "REP/MYBOARD.REP", entries, error)) << error;
    // The unusable entries cost nothing else: the good one is carried over and the new file
    // follows it.
    EXPECT_EQ(entries, (std::vector<tools::Entry>{{"KEEP.TXT", "kept"}, {"MYBOARD.MSG", "outbox"}}));
}

TEST(Pkzip, AFullDiskFailsAndLeavesTheOldReplyPacket) {
    TempHome home;
    std::string error;
    // A megabyte of bytes that hardly compress cannot fit into 256 KiB, so the new packet is
    // certain to fill the disk.
    home.write("WORK/MYBOARD.MSG", randomBytes(1 << 20));
    const std::string small = home / "REP";
    const auto result = inSmallFileSystem(small, 256, [&] {
        std::string why;
        // The old packet is made inside the body because the mount hides whatever lay in the
        // directory before. Should this step fail, the text returned lacks the words the parent
        // looks for, and the test fails instead of passing unnoticed.
        if (!tools::writeZip(small + "/MYBOARD.REP", {{"MYBOARD.MSG", "the old reply"}}, why))
            return "setup: " + why;
        int status = 0;
        std::string report = run(
            tool("pkzip") + " " + quoted(small + "/MYBOARD.REP") + " " + quoted(home / "WORK/MYBOARD.MSG"),
            status);
        report += "status " + std::to_string(status) + "\n";
        std::vector<tools::Entry> entries;
        if (!tools::readEntries(small + "/MYBOARD.REP", entries, why))
            report += "old packet lost: " + why + "\n";
        if (entries != std::vector<tools::Entry>{{"MYBOARD.MSG", "the old reply"}})
            report += "old packet changed\n";
        for (const auto& name : namesIn(small)) report += "in REP: " + name + "\n";
        return report;
    });
    if (!result) GTEST_SKIP() << "no small file system can be mounted here";
    const std::string& report = *result;
    EXPECT_NE(report.find("pkzip: "), std::string::npos) << report;
    EXPECT_NE(report.find("No space left on device"), std::string::npos) << report;
    EXPECT_EQ(report.find("status 0"), std::string::npos) << report;
    // Both reports, of a lost packet and of a changed one, begin with these words, so one search
    // covers them.
    EXPECT_EQ(report.find("old packet"), std::string::npos) << report;
    // The first and the last "in REP: " are the same place only if a single file is listed, and
    // that file must be MYBOARD.REP.
    EXPECT_EQ(report.find("in REP: MYBOARD.REP\n"), report.rfind("in REP: "))
        << "no temporary file stays: " << report;
}

TEST(Qvtool, ListPrintsTheLinesTheScanMakes) {
    TempHome home;
    std::vector<testing_support::Msg> msgs;
    for (int i = 0; i < 40; ++i) {
        testing_support::Msg m;
        m.from = "USER " + std::to_string(i) + " SMITH";
        m.to = i % 3 ? "ALL" : "JOHN DOE";
        m.subject = "Subject number " + std::to_string(i);
        m.conference = i % 4;
        // Bodies of 0 to 6 lines, so the messages are not all alike.
        m.lines = std::vector<std::string>(static_cast<std::size_t>(i % 7), "text");
        msgs.push_back(m);
    }
    home.write("MESSAGES.DAT", testing_support::messageFile(msgs));
    int status = 0;
    const std::string out =
        run(std::string(QV_BIN_DIR) + "/qvtool list " + quoted(home / "MESSAGES.DAT"), status);
    EXPECT_EQ(status, 0);

    platform::DiskFiles files;
    std::string why;
    auto in = files.openRead(home / "MESSAGES.DAT", why);
    packet::StandaloneLists own;
    packet::Place state;
    // The same file is scanned here directly, so the program is held to the library's own result:
    // the offset, a tab and the message row for each message.
    packet::scanInto(own.lists, state, std::move(in), "", {});
    std::string expected;
    for (int i = 0; i < own.messages.count(); ++i) {
        expected += std::string(own.offsets.textAt(i)) + "\t" + std::string(own.messages.textAt(i)) + "\n";
    }
    EXPECT_EQ(out, expected);
    // Without this count two empty results would agree and the test would pass.
    EXPECT_EQ(own.messages.count(), 40);
}

// A damaged message file is listed and searched as far as it lies whole, said so, and the
// status tells a script.
TEST(Qvtool, ADamagedMessageFileEndsListAndSearchWithStatusThree) {
    TempHome home;
    testing_support::Msg m;
    m.from = "SYSOP";
    // Two messages of two blocks, at 128 and 384.
    const std::string whole = testing_support::messageFile({m, m});
    std::string skipped = whole;
    // With its block count unusable, the second message cannot be stepped over as a whole. Its
    // header block and its text block are skipped one by one, hence the 2 blocks in the expected
    // text.
    testing_support::setBlockField(skipped, 384, "-3");
    const std::string file = home / "MESSAGES.DAT";
    const struct {
        std::string bytes;
        int status;
        std::vector<std::string> offsets;
        std::string says;
    } cases[] = {
        {whole, 0, {"128", "384"}, ""},
        {whole + "tail", 3, {"128", "384"}, "qvtool: " + file + " ends inside a message\n"},
        {skipped, 3, {"128"}, "qvtool: " + file + " holds 2 blocks without a block count, skipped\n"},
    };
    for (const auto& c : cases) {
        home.write("MESSAGES.DAT", c.bytes);
        for (const std::string& command :
             {std::string(QV_BIN_DIR) + "/qvtool list " + quoted(file),
              std::string(QV_BIN_DIR) + "/qvtool search " + quoted(file) + " --from SYSOP"}) {
            int status = 0;
            const std::string out = run(command, status);
            ASSERT_TRUE(WIFEXITED(status)) << command;
            EXPECT_EQ(WEXITSTATUS(status), c.status) << command << "\n" << out;
            std::vector<std::string> offsets;
            std::string said;
            for (std::size_t at = 0; at < out.size();) {
                const std::size_t end = out.find('\n', at) + 1;
                const std::string line = out.substr(at, end - at);
                // Errors and results arrive in one string, as `run` joins them. A result row has a
                // tab after its offset and a notice has none.
                if (line.find('\t') != std::string::npos) {
                    offsets.push_back(line.substr(0, line.find('\t')));
                } else {
                    said += line;
                }
                at = end;
            }
            EXPECT_EQ(offsets, c.offsets) << command << "\n" << out;
            EXPECT_EQ(said, c.says) << command;
        }
    }
}

TEST(Qvtool, InfoPrintsThePacketInformationAndConferences) {
    TempHome home;
    // The name is in lower case, so the program has to find the control file whatever its case.
    home.write("WORK/control.dat", testing_support::controlFile("JOHN DOE", {{"0", "Main"}, {"10", "Chat"}}));
    int status = 0;
    const std::string out = run(std::string(QV_BIN_DIR) + "/qvtool info " + quoted(home / "WORK"), status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("User Name: JOHN DOE\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Board identifier: MYBOARD\n"), std::string::npos);
    EXPECT_NE(out.find("10\tChat - 10\n"), std::string::npos);

    // Today's packet: a section for every message of a HEADERS.DAT it streams.
    const testing_support::TodaysPacket packet = testing_support::todaysPacket();
    home.write("WORK/MESSAGES.DAT", packet.messages);
    home.write("WORK/HEADERS.DAT", packet.headersDat);
    const std::string today = run(std::string(QV_BIN_DIR) + "/qvtool info " + quoted(home / "WORK"), status);
    EXPECT_NE(today.find("HEADERS.DAT: 5 messages described\n"), std::string::npos) << today;
}

TEST(Qvtool, ShowPrintsTheLinesOfTheMessageArea) {
    TempHome home;
    testing_support::Msg a;
    // The first message takes the 256 bytes from 128 on, so this one starts at 384, and 256 falls
    // in the middle of the first.
    testing_support::Msg b;
    b.lines = {std::string(100, 'x'), "second", "", "\xB3 box"};
    home.write("MESSAGES.DAT", testing_support::messageFile({a, b}));
    int status = 0;
    const std::string out =
        run(std::string(QV_BIN_DIR) + "/qvtool show " + quoted(home / "MESSAGES.DAT") + " 384", status);
    EXPECT_EQ(status, 0);
    // Rows are 79 characters wide, so the 100 become 79 and 21. The empty line inside the message
    // stays, and the byte above 127 is printed unchanged.
    EXPECT_EQ(out, std::string(79, 'x') + "\n" + std::string(21, 'x') + "\nsecond\n\n\xB3 box\n\n")
        << "the whole message, a long line wrapped";
    for (const char* notAMessage : {"99999", "256", "384x"}) {
        run(std::string(QV_BIN_DIR) + "/qvtool show " + quoted(home / "MESSAGES.DAT") + " " + notAMessage,
            status);
        EXPECT_NE(status, 0) << notAMessage << ": past the end, inside a message, not a number";
    }
    // What is not an offset says so plainly, and fails.
    for (const char* notAnOffset : {"abc", "-1", "", "12 ", "99999999999999999999"}) {
        // The quotes bring the empty text and "12 " to the program as one argument each. The
        // twenty nines are more than 64 bits can hold and must be refused, not cut down to some
        // other offset.
        const std::string said = run(std::string(QV_BIN_DIR) + "/qvtool show " +
                                         quoted(home / "MESSAGES.DAT") + " " + quoted(notAnOffset),
                                     status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << notAnOffset << ": " << said;
        EXPECT_EQ(said, "qvtool: the offset must be a whole number of bytes, 0 or more, not \"" +
                            std::string(notAnOffset) + "\"\n");
    }
}

TEST(Qvtool, SearchPrintsTheMessagesTheDialogsWouldFind) {
    TempHome home;
    // Each message takes two blocks of 128 bytes, so the four start at 128, 384, 640 and 896.
    std::vector<testing_support::Msg> msgs(4);
    msgs[0].from = "ANNE";
    msgs[0].lines = {"red", "apples"};
    msgs[1].from = "BOB";
    msgs[1].lines = {"red apples too"};
    msgs[2].from = "ANNE";
    msgs[2].lines = {"pears"};
    msgs[3].subject = "Apples";
    home.write("MESSAGES.DAT", testing_support::messageFile(msgs));
    const std::string tool = std::string(QV_BIN_DIR) + "/qvtool search " + quoted(home / "MESSAGES.DAT");
    // Runs a search and joins the offsets, the text before the tab in each row, with single
    // spaces. No match gives an empty string.
    const auto offsets = [&](const std::string& args, int& status) {
        std::string seen;
        const std::string out = run(tool + " " + args, status);
        for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
            if (!seen.empty()) seen += " ";
            seen += out.substr(at, out.find('\t', at) - at);
        }
        return seen;
    };
    int status = 0;
    // The first message has the two words on separate lines, so a phrase is matched across a line
    // break, and case is ignored in the body.
    EXPECT_EQ(offsets("--body 'RED APPLES'", status), "128 384");
    EXPECT_EQ(status, 0);
    // ANNE wrote 128 and 640, and apples stands in the bodies at 128 and 384; each message is
    // listed once, in file order. The message at 896 has the word only in its subject.
    EXPECT_EQ(offsets("--from ANNE --body apples", status), "128 384 640") << "Or";
    // Only the first message is both from ANNE and about apples.
    EXPECT_EQ(offsets("--from ANNE --body apples --and", status), "128");
    EXPECT_EQ(offsets("--subject Apples", status), "896") << "case counts in the header rows";
    const std::string line = run(tool + " --from BOB", status);
    EXPECT_EQ(line.substr(0, 4), "384\t");
    EXPECT_EQ(line.substr(4, 8), "BOB  > A") << "the message line, as list prints it";
    run(tool + " --colour red", status);
    // An unknown option and a missing text both end with 2, the status that also marks a bad
    // offset.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    run(tool + " --body", status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << "an option without its text";
}
