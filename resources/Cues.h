// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Every sound cue the program plays: a wave file in the home directory.
namespace resources::cue {
// Names the wave file for each event that has a sound, as compile-time constants. Several events
// share a file, so the 21 cues come to 18 names, and `kAllFiles` holds each of those once. A cue
// with a new file name belongs in that array too; one that reuses a name does not.
inline constexpr std::string_view kSetupPaths = "crekydor.wav";
inline constexpr std::string_view kSetupSystem = "trekdoor.wav";
inline constexpr std::string_view kSetupConferences = "outorder.wav";
inline constexpr std::string_view kSetupDatabase = "fatman2.wav";
inline constexpr std::string_view kSetupSounds = "command.wav";
inline constexpr std::string_view kSetupTwits = "homes.wav";
inline constexpr std::string_view kSetupSpelling = "lotlearn.wav";
inline constexpr std::string_view kSetupColors = "longorgn.wav";
inline constexpr std::string_view kSetupTaglines = "whizz.wav";
// The same file as `kSetupTwits`, which stands for both in `kAllFiles`.
inline constexpr std::string_view kCharacterPicker = "homes.wav";
inline constexpr std::string_view kPacketInfo = "hum.wav";
inline constexpr std::string_view kHelpIndex = "kaboom.wav";
// Shares its file with `kHelpIndex`, so only that one is listed below.
inline constexpr std::string_view kTaglineHelp = "kaboom.wav";
inline constexpr std::string_view kHelpAbout = "himan.wav";
inline constexpr std::string_view kEndOfList = "bigcukoo.wav";
inline constexpr std::string_view kTrash = "mccoy.wav";
// Shares its file with `kSetupSystem`; giving either a file of its own means adding `kQuery` to
// `kAllFiles`.
inline constexpr std::string_view kQuery = "trekdoor.wav";
inline constexpr std::string_view kResults = "you_rang.wav";
inline constexpr std::string_view kExit = "flame2.wav";
inline constexpr std::string_view kPersonal = "redalert.wav";
inline constexpr std::string_view kConferenceChange = "hugearpg.wav";

// Each wave-file name above once: the set that Quorvale's own sounds cover.
inline constexpr std::string_view kAllFiles[] = {
    kSetupPaths,    kSetupSystem, kSetupConferences, kSetupDatabase, kSetupSounds, kSetupTwits,
    kSetupSpelling, kSetupColors, kSetupTaglines,    kPacketInfo,    kHelpIndex,   kHelpAbout,
    kEndOfList,     kTrash,       kResults,          kExit,          kPersonal,    kConferenceChange,
};
}  // namespace resources::cue
