// SPDX-License-Identifier: GPL-3.0-or-later
// The tutorial packet as the build makes it: the same sources give the same bytes, whenever and
// wherever they are built.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"

using testing_support::TempHome;

namespace {

constexpr std::int64_t kTutorialDate = 1797984000;  // 2026-12-23 00:00 UTC

// mktutorial run with these variables (a "NAME=" alone unsets NAME), into `out`; its exit status.
int makeTutorial(const std::string& out, const std::vector<std::string>& environment) {
    std::string command = "env";
    for (const std::string& e : environment)
        command += e.back() == '=' ? " -u " + e.substr(0, e.size() - 1) : " '" + e + "'";
    command += " '" QV_BIN_DIR "/mktutorial' '" QV_TUTORIAL_SOURCE "' '" + out + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each entry's name and date.
std::vector<std::pair<std::string, std::int64_t>> datesOf(const std::string& path) {
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    std::vector<std::pair<std::string, std::int64_t>> dates;
    if (archive_read_open_filename(a.get(), path.c_str(), 4096) != ARCHIVE_OK) return dates;
    archive_entry* e = nullptr;
    while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK)
        dates.emplace_back(archive_entry_pathname(e), static_cast<std::int64_t>(archive_entry_mtime(e)));
    return dates;
}

}  // namespace

TEST(Tutorial, TwoBuildsInOtherTimeZonesGiveTheSameBytesDatedTheSameDay) {
    TempHome home;
    ASSERT_EQ(makeTutorial(home / "east.qwk", {"SOURCE_DATE_EPOCH=", "TZ=JST-9"}), 0);
    ASSERT_EQ(makeTutorial(home / "west.qwk", {"SOURCE_DATE_EPOCH=", "TZ=PST8PDT"}), 0);
    const std::string east = bytesOf(home / "east.qwk");
    ASSERT_GT(east.size(), 1000u);
    EXPECT_TRUE(east == bytesOf(home / "west.qwk")) << "the two builds differ";
    const auto dates = datesOf(home / "east.qwk");
    ASSERT_GE(dates.size(), 3u);
    EXPECT_EQ(dates[0].first, "CONTROL.DAT");
    EXPECT_EQ(dates[1].first, "MESSAGES.DAT");
    for (const auto& [name, date] : dates) EXPECT_EQ(date, kTutorialDate) << name;
}

// A build that sets the date of its sources dates the entries so; a date that is no number of
// seconds stops the build instead of being read as some other date.
TEST(Tutorial, TheBuildsDateIsTakenAndAWrongOneRefused) {
    TempHome home;
    ASSERT_EQ(makeTutorial(home / "dated.qwk", {"SOURCE_DATE_EPOCH=1000000000"}), 0);
    for (const auto& [name, date] : datesOf(home / "dated.qwk")) EXPECT_EQ(date, 1000000000) << name;
    for (const char* wrong :
         {"SOURCE_DATE_EPOCH=yesterday", "SOURCE_DATE_EPOCH=12x", "SOURCE_DATE_EPOCH=-5"}) {
        EXPECT_NE(makeTutorial(home / "wrong.qwk", {wrong}), 0) << wrong;
        EXPECT_FALSE(std::filesystem::exists(home / "wrong.qwk")) << wrong;
    }
}
