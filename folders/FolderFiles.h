// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "packet/CurrentMessage.h"
#include "packet/CurrentScan.h"
#include "packet/SourceList.h"
#include "platform/Files.h"

namespace folders {

// A folder's file: its name without trailing blanks, at most the first 8 characters, each
// blank made "_", and ".db". Nothing else changes; the case stays as typed.
std::string folderFileName(std::string_view folderName);

// Why a folder name cannot be used, or "" when it can: a "/" would put its file outside the
// home directory.
std::string folderNameProblem(std::string_view folderName);

// Every folder file ("*.db") of the home directory, in name order, with the folder name its
// title block holds. A file that cannot be read is a fatal error.
std::vector<packet::FolderFile> folderTitles(platform::Files& files, const std::string& home);

// The main window's source list shows the folders as they now are, the source in force selected.
void refreshSourceList(const packet::CurrentSource& run, platform::Files& files);

// A new folder file holding only its title block, written whole.
bool createFolder(platform::Files& files, const std::string& path, std::string_view title, std::string& why);

// What a folder keeps of a message: its header and body blocks as held in memory; where the
// packet said more of it than its own bytes do (texts longer than the header's, UTF-8), those
// texts as QWKE lines at the body's start, a UTF-8 body in lines ended by LF, and the block count
// to match. So the folder shows the message as the packet did.
std::string folderCopy(const packet::CurrentMessage& message);

// Appends a message (folderCopy()) to a folder file, creating it with a title block first when
// it is not there. All or nothing.
bool appendMessage(platform::Files& files, const std::string& path, std::string_view titleIfNew,
                   const packet::CurrentMessage& message, std::string& why);

// Copies a message file into `target` with every message that the scan lists (the same walk), leaving
// out the one whose header starts at `skipOffset` (-1: none) and giving the copy a new title
// block when `newTitle` is set. The target is written through a temporary file and replaces
// the old one only when it is complete, so it may be the source itself.
bool copyMessageFile(platform::Files& files, const std::string& source, const std::string& target,
                     const std::optional<std::string>& newTitle, std::int64_t skipOffset, std::string& why);

}  // namespace folders
