// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ZipDirectory.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "tests/support/TempHome.h"
#include "tools/Archive.h"

using testing_support::TempHome;

namespace {

// A ZIP whose members are stored, not deflated, as some packers leave small files.
void writeStored(const std::string& path, const std::vector<tools::Entry>& entries) {
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
    ASSERT_EQ(archive_write_set_format_zip(a.get()), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_options(a.get(), "zip:compression=store"), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(a.get(), path.c_str()), ARCHIVE_OK);
    for (const auto& [name, bytes] : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(),
                                                                        archive_entry_free);
        archive_entry_set_pathname(e.get(), name.c_str());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), static_cast<la_int64_t>(bytes.size()));
        ASSERT_EQ(archive_write_header(a.get(), e.get()), ARCHIVE_OK);
        ASSERT_EQ(archive_write_data(a.get(), bytes.data(), bytes.size()),
                  static_cast<la_ssize_t>(bytes.size()));
    }
    ASSERT_EQ(archive_write_close(a.get()), ARCHIVE_OK);
}

}  // namespace

// One member is read by its name, ignoring case, from the directory alone; what cannot be read
// whole and cheaply is nothing, with its reason.
TEST(ZipDirectory, OneMemberIsReadByItsNameIgnoringCaseAndCheckedWhole) {
    TempHome t;
    const std::string control = "My Board\r\n" + std::string(5000, 'c');
    const std::string messages(200000, 'm');
    std::string error, why;
    ASSERT_TRUE(
        tools::writeZip(t / "deflated.qwk", {{"MESSAGES.DAT", messages}, {"control.dat", control}}, error))
        << error;
    writeStored(t / "stored.qwk", {{"CONTROL.DAT", control}, {"MESSAGES.DAT", messages}});
    for (const char* packet : {"deflated.qwk", "stored.qwk"}) {
        SCOPED_TRACE(packet);
        EXPECT_EQ(tools::readZipMember(t / packet, "CONTROL.DAT", 1 << 20, why), control) << why;
        EXPECT_EQ(tools::readZipMember(t / packet, "Control.Dat", 1 << 20, why), control);
        EXPECT_FALSE(tools::readZipMember(t / packet, "CONTROL.DAT", 4096, why)) << "larger than asked for";
        EXPECT_NE(why.find("larger than 4096 bytes"), std::string::npos) << why;
        EXPECT_FALSE(tools::readZipMember(t / packet, "HEADERS.DAT", 1 << 20, why));
    }

    // Damaged inside the member: its CRC-32 no longer matches, or its deflated data breaks.
    for (const auto& [packet, member] :
         {std::pair{"deflated.qwk", "control.dat"}, {"stored.qwk", "CONTROL.DAT"}}) {
        std::string bytes = t.read(packet);
        // The member's local header (its name's first place in the file), then a byte of its data.
        const std::size_t name = bytes.find(member);
        ASSERT_GE(name, 30u);
        const auto extra =
            static_cast<unsigned char>(bytes[name - 2]) | static_cast<unsigned char>(bytes[name - 1]) << 8;
        const std::size_t at = name + 11 + static_cast<std::size_t>(extra) + 10;
        ASSERT_LT(at, bytes.size());
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        const std::string bad = t / ("bad-" + std::string(packet));
        t.write("bad-" + std::string(packet), bytes);
        EXPECT_FALSE(tools::readZipMember(bad, "CONTROL.DAT", 1 << 20, why)) << packet;
        EXPECT_NE(why.find("damaged"), std::string::npos) << why;
    }

    t.write("plain.qwk", "no archive at all");
    EXPECT_FALSE(tools::readZipMember(t / "plain.qwk", "CONTROL.DAT", 1 << 20, why));
    EXPECT_FALSE(tools::readZipMember(t / "missing.qwk", "CONTROL.DAT", 1 << 20, why));
}
