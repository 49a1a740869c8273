// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/HeaderLists.h"
#include "packet/Place.h"
#include "platform/ListModel.h"

namespace packet {

// A folder of the home directory: the name its title block holds and the file it lies in.
struct FolderFile {
    std::string title;
    std::string file;
};

// A list of titles with the file of each kept beside it: the folder dialog's list and the
// main window's source list. Two folders of one title are two entries, each with its file.
class FileList {
  public:
    FileList(platform::ListModel& list, std::vector<std::string>& files) : m_list(list), m_files(files) {}

    // Empties the list, then adds each folder in its sorted place.
    void fill(const std::vector<FolderFile>& folders);
    // In sorted place (a sorted list) or at the end; returns the index.
    platform::ListIndex add(const std::string& title, const std::string& file);
    // At the end, whatever the list's order.
    platform::ListIndex append(const std::string& title, const std::string& file);
    void remove(platform::ListIndex index);
    // "" for an entry without a file, and for no entry.
    const std::string& fileAt(platform::ListIndex index) const;
    // The entry of this file (case ignored), or -1.
    platform::ListIndex indexOfFile(const std::string& file) const;

  private:
    platform::ListModel& m_list;
    std::vector<std::string>& m_files;
};

// The source list: one entry per folder, then "INBOX" and "OUTBOX", each in sorted place, and
// "MESSAGE BASE" after them all.
inline constexpr const char* kBaseSourceEntry = "MESSAGE BASE";
void fillSourceList(HeaderLists& lists, const std::vector<FolderFile>& folders);
// Selects the source list's entry of the source being read: "INBOX", "OUTBOX" or the folder
// whose file is the current file.
void selectSourceInForce(HeaderLists& lists, const Place& place);

}  // namespace packet
