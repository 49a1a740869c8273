#pragma once

#include <string>
#include <string_view>

namespace folders {

// A folder's file: its name without trailing blanks, at most the first 8 characters, each
// blank made "_", and ".db". Nothing else changes; the case stays as typed.
std::string folderFileName(std::string_view folderName);

}  // namespace folders
