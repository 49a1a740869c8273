#pragma once

#include <string>
#include <vector>

// The temporary files pkunzip and pkzip write before renaming them into place, named after
// the process that writes them, and the removal of those that a killed process left.
// Standard C++ and POSIX only, so that any part of the program can use it.
namespace tools {

// pkunzip writes each file as DIR/.pkunzip.PID.tmp; pkzip writes ARCHIVE.pkzip.PID.tmp.
std::string unzipTempName(const std::string& dir, int pid);
std::string zipTempName(const std::string& archive, int pid);

// The leftovers of pkunzip or pkzip directly in `dir` whose process no longer runs.
std::vector<std::string> staleLeftovers(const std::string& dir);

// Removes staleLeftovers(dir); returns how many went. `error` names the first that could not.
int removeStaleLeftovers(const std::string& dir, std::string& error);

}  // namespace tools
