// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The temporary files that Quorvale, pkunzip and pkzip write before renaming them into place,
// named after the process that writes them, and the removal of those that a killed process
// left. Standard C++ and POSIX only, so that the tools can use it as well as the program.
namespace platform {

// DIR/.NAME.PID.tmp: a file or directory on its way to DIR/NAME (pkunzip writes each replaced
// file as DIR/.pkunzip.PID.tmp).
std::string temporaryName(const std::string& path, int pid);
// temporaryName for this process.
std::string ownTemporaryName(const std::string& path);
std::string unzipTempName(const std::string& dir, int pid);
// ARCHIVE.pkzip.PID.tmp: pkzip's new archive.
std::string zipTempName(const std::string& archive, int pid);

// The leftovers directly in `dir` whose process no longer runs.
std::vector<std::string> staleLeftovers(const std::string& dir);

// Removes staleLeftovers(dir), a directory with all in it; returns how many went. `error` names
// the first that could not.
int removeStaleLeftovers(const std::string& dir, std::string& error);

}  // namespace platform
