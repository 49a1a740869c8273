// SPDX-License-Identifier: GPL-3.0-or-later
// Quorvale's own cue sounds, as the build makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "resources/Cues.h"
#include "tests/support/TempHome.h"

namespace {

namespace cue = resources::cue;

// Turns a sample count into seconds and sizes the edge window. The header check spells the same
// rate out as a literal, so the two must change together.
constexpr int kRate = 22050;

// A file that cannot be opened comes back as an empty string, not as an error, so a caller that
// needs content must check the size.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian, built from the highest byte down: 22 56 00 00 (hex) gives 0x5622, which is 22050.
// The cast to unsigned char stops a byte of 0x80 or more from spreading its sign over the rest.
// The caller makes sure that four bytes exist at `at`.
std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::vector<int> samplesOf(const std::string& b) {
    std::vector<int> s;
    // Samples begin after the 44-byte header, and an odd last byte is dropped. The cast to a
    // signed type makes FF FF -1, not 65535.
    for (std::size_t at = 44; at + 1 < b.size(); at += 2) s.push_back(static_cast<std::int16_t>(u16(b, at)));
    return s;
}

std::string soundPath(std::string_view name) {
    return std::string(QV_SOUNDS_DIR) + "/" + std::string(name);
}

}  // namespace

// Every name a command plays has its sound, the names that two commands share included.
TEST(Sounds, EveryCueOfTheTableHasItsFile) {
    // Written out by hand so that kAllFiles is checked against a second list; a new cue has to be
    // added to both.
    const std::string_view everyCue[] = {
        cue::kSetupPaths,
        cue::kSetupSystem,
        cue::kSetupConferences,
        cue::kSetupDatabase,
        cue::kSetupSounds,
        cue::kSetupTwits,
        cue::kSetupSpelling,
        cue::kSetupColors,
        cue::kSetupTaglines,
        cue::kCharacterPicker,
        cue::kPacketInfo,
        cue::kHelpIndex,
        cue::kTaglineHelp,
        cue::kHelpAbout,
        cue::kEndOfList,
        cue::kTrash,
        cue::kQuery,
        cue::kResults,
        cue::kExit,
        cue::kPersonal,
        cue::kConferenceChange,
    };
    for (std::string_view name : everyCue)
        EXPECT_TRUE(std::filesystem::is_regular_file(soundPath(name))) << name;
    const std::set<std::string_view> all(std::begin(cue::kAllFiles), std::end(cue::kAllFiles));
    EXPECT_EQ(all.size(), std::size(cue::kAllFiles)) << "each name once";
    // As sets, names shared by two commands count once, and a name missing from either side fails.
    EXPECT_EQ(all, std::set<std::string_view>(std::begin(everyCue), std::end(everyCue)));
}

// The format the sound service and any other player takes, short, quiet and soft-edged.
TEST(Sounds, EachIsAShortQuietMonoWaveWithSoftEdges) {
    for (std::string_view name : cue::kAllFiles) {
        SCOPED_TRACE(std::string(name));
        const std::string b = readFile(soundPath(name));
        // The fixed offsets below reach byte 43, so a missing or cut file has to stop here.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(b, 16), 16u) << "a plain PCM format chunk";
        EXPECT_EQ(u16(b, 20), 1) << "PCM";
        EXPECT_EQ(u16(b, 22), 1) << "mono";
        EXPECT_EQ(u32(b, 24), 22050u);
        // 22050 samples of 2 bytes on one channel.
        EXPECT_EQ(u32(b, 28), 44100u) << "bytes per second";
        EXPECT_EQ(u16(b, 32), 2) << "block align";
        EXPECT_EQ(u16(b, 34), 16) << "bits per sample";
        EXPECT_EQ(b.substr(36, 4), "data");
        // The data runs to the end of the file with no chunk after it, which samplesOf relies on.
        EXPECT_EQ(u32(b, 40), b.size() - 44);
        EXPECT_LE(b.size(), 30000u);

        const std::vector<int> s = samplesOf(b);
        const double seconds = static_cast<double>(s.size()) / kRate;
        EXPECT_LE(seconds, 0.6);
        EXPECT_GE(seconds, 0.1);
        int peak = 0;
        double energy = 0;
        for (int v : s) {
            peak = std::max(peak, std::abs(v));
            // Summed as a double, since the squares of a few loud samples would overflow an int.
            energy += static_cast<double>(v) * v;
        }
        const double rms = std::sqrt(energy / static_cast<double>(s.size()));
        EXPECT_LE(peak, 32767 / 2) << "well below full scale, so it never clips";
        EXPECT_GE(peak, 32767 / 20) << "loud enough to hear";
        EXPECT_GE(rms, 300) << "not a blip in silence";
        // Soft at both ends: silence at the first and the last sample, and a rise and fall
        // over milliseconds, not a step.
        EXPECT_EQ(s.front(), 0);
        EXPECT_EQ(s.back(), 0);
        // Whole division: 22050 / 1000 gives 22 samples at each end.
        const std::size_t ms = kRate / 1000;
        for (std::size_t i = 0; i < ms; ++i) {
            ASSERT_LE(std::abs(s[i]), peak / 4) << "sample " << i << " of the attack";
            ASSERT_LE(std::abs(s[s.size() - 1 - i]), peak / 4) << "sample " << i << " from the end";
        }
    }
}

TEST(Sounds, AreDistinctAndMadeTheSameEachTime) {
    std::map<std::string, std::string_view> seen;
    for (std::string_view name : cue::kAllFiles) {
        // Keyed by the whole content, so a second cue with equal bytes is not inserted and `it`
        // points to the earlier one.
        const auto [it, fresh] = seen.emplace(readFile(soundPath(name)), name);
        EXPECT_TRUE(fresh) << name << " is the same as " << it->second;
    }
    testing_support::TempHome again;
    // Without a successful run there is nothing to compare, hence the assertion.
    ASSERT_EQ(std::system((std::string(QV_BIN_DIR) + "/mksounds '" + again.path() + "'").c_str()), 0);
    for (std::string_view name : cue::kAllFiles)
        EXPECT_EQ(again.read(name), readFile(soundPath(name))) << name << " differs from one run to the next";
}
