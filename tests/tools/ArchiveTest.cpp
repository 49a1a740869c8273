#include "tools/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "packet/Scanner.h"
#include "platform/DiskFiles.h"
#include "tests/support/Packets.h"
#include "tests/support/TempHome.h"

using testing_support::TempHome;

namespace {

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
    std::unique_ptr<archive, decltype(&archive_write_free)> w(archive_write_new(), archive_write_free);
    archive_write_set_format_pax_restricted(w.get());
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
        archive_entry_set_size(
            e.get(), it.type == AE_IFREG && it.link.empty() ? static_cast<la_int64_t>(it.bytes.size()) : 0);
        archive_write_header(w.get(), e.get());
        if (it.type == AE_IFREG && it.link.empty())
            archive_write_data(w.get(), it.bytes.data(), it.bytes.size());
    }
    archive_write_close(w.get());
}

std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (p && std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    status = p ? ::pclose(p) : -1;
    return out;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

TEST(Pkunzip, ExtractsEveryEntryAndReplacesNamesThatDifferOnlyInCase) {
    TempHome home;
    std::string error;
    ASSERT_TRUE(tools::writeZip(
        home / "p.qwk", {{"control.dat", "new control"}, {"MESSAGES.DAT", "msgs"}, {"sub/BULL1", "bulletin"}},
        error))
        << error;
    home.write("work/CONTROL.DAT", "old control");
    ASSERT_TRUE(tools::extractAll(home / "p.qwk", home / "work", error)) << error;
    EXPECT_EQ(home.read("work/control.dat"), "new control");
    EXPECT_FALSE(home.exists("work/CONTROL.DAT")) << "the old name in another case is gone";
    EXPECT_EQ(home.read("work/MESSAGES.DAT"), "msgs");
    EXPECT_EQ(home.read("work/sub/BULL1"), "bulletin");
}

TEST(Pkunzip, RefusesUnsafeEntriesAndExtractsNothingThen) {
    struct Case {
        const char* what;
        std::vector<Item> items;
    };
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
    EXPECT_FALSE(tools::extractAll(home / "many.qwk", home / "w1", error, {1 << 20, 10}));
    EXPECT_NE(error.find("more than 10 entries"), std::string::npos) << error;
    ASSERT_TRUE(tools::writeZip(home / "big.qwk", {{"big", std::string(5000, 'z')}}, error));
    EXPECT_FALSE(tools::extractAll(home / "big.qwk", home / "w2", error, {4096, 100}));
    EXPECT_NE(error.find("more than 4096 bytes"), std::string::npos) << error;
    EXPECT_FALSE(home.exists("w2/big"));
}

TEST(Pkunzip, TheProgramSaysWhatIsWrongAndExitsNonZero) {
    TempHome home;
    writeTar(home / "bad.qwk", {{"../evil", "x"}});
    int status = 0;
    const std::string out = run(
        std::string(QV_BIN_DIR) + "/pkunzip " + quoted(home / "bad.qwk") + " " + quoted(home.path()), status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("pkunzip: refused a path that leaves the directory"), std::string::npos) << out;
    run(std::string(QV_BIN_DIR) + "/pkunzip", status);
    EXPECT_NE(status, 0) << "usage";
    run(std::string(QV_BIN_DIR) + "/pkunzip " + quoted(home / "missing.qwk") + " " + quoted(home.path()),
        status);
    EXPECT_NE(status, 0);
}

TEST(Pkzip, PutsTheFileUnderItsOwnNameKeepingTheOtherEntries) {
    TempHome home;
    home.write("WORK/MYBOARD.MSG", "first");
    home.makeDir("REP");
    std::string error;
    ASSERT_TRUE(tools::putFile(home / "REP/MYBOARD.REP", home / "WORK/MYBOARD.MSG", error)) << error;
    ASSERT_TRUE(tools::writeZip(home / "two.rep", {{"keep.txt", "kept"}, {"myboard.msg", "old"}}, error));
    ASSERT_TRUE(tools::putFile(home / "two.rep", home / "WORK/MYBOARD.MSG", error)) << error;
    std::vector<tools::Entry> entries;
    ASSERT_TRUE(tools::readEntries(home / "two.rep", entries, error));
    EXPECT_EQ(entries, (std::vector<tools::Entry>{{"keep.txt", "kept"}, {"MYBOARD.MSG", "first"}}));
    EXPECT_FALSE(tools::putFile(home / "x.rep", home / "WORK/NONE.MSG", error));
    EXPECT_FALSE(home.exists("x.rep"));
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
    packet::ReaderState state;
    packet::Scanner(own.lists, state).scan(in.get(), "", {});
    std::string expected;
    for (int i = 0; i < own.messages.count(); ++i) {
        expected += std::string(own.offsets.textAt(i)) + "\t" + std::string(own.messages.textAt(i)) + "\n";
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(own.messages.count(), 40);
}

TEST(Qvtool, InfoPrintsThePacketInformationAndConferences) {
    TempHome home;
    home.write("WORK/control.dat", testing_support::controlFile("JOHN DOE", {{"0", "Main"}, {"10", "Chat"}}));
    int status = 0;
    const std::string out = run(std::string(QV_BIN_DIR) + "/qvtool info " + quoted(home / "WORK"), status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("User Name: JOHN DOE\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Board identifier: MYBOARD\n"), std::string::npos);
    EXPECT_NE(out.find("10\tChat - 10\n"), std::string::npos);
}

TEST(Qvtool, ShowPrintsTheLinesOfTheMessageArea) {
    TempHome home;
    testing_support::Msg a;
    testing_support::Msg b;
    b.lines = {std::string(100, 'x'), "second", "", "\xB3 box"};
    home.write("MESSAGES.DAT", testing_support::messageFile({a, b}));
    int status = 0;
    const std::string out =
        run(std::string(QV_BIN_DIR) + "/qvtool show " + quoted(home / "MESSAGES.DAT") + " 384", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, std::string(78, 'x') + "\nsecond\n\n\xB3 box\n\n");
    for (const char* notAMessage : {"99999", "256", "384x"}) {
        run(std::string(QV_BIN_DIR) + "/qvtool show " + quoted(home / "MESSAGES.DAT") + " " + notAMessage,
            status);
        EXPECT_NE(status, 0) << notAMessage << ": past the end, inside a message, not a number";
    }
}
