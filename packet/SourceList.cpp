// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/SourceList.h"

#include "platform/Text.h"

namespace packet {

namespace {
// Keeps a list of titles and a vector of their files in step, entry i of one belonging to entry i
// of the other, and builds the source list and selects in it through that pair. FileList holds
// only references, so a temporary one made over the same two works on the same entries.
const std::string kNoFile;
}

void FileList::fill(const std::vector<FolderFile>& folders) {
    m_list.clear();
    m_files.clear();
    for (const FolderFile& f : folders) add(f.title, f.file);
}

platform::ListIndex FileList::add(const std::string& title, const std::string& file) {
    // The list decides the place and the file follows it: if "B" lands at 1 between "A" and "C",
    // its file goes in at 1 and that of "C" moves to 2.
    const platform::ListIndex at = m_list.add(title);
    m_files.insert(m_files.begin() + at, file);
    return at;
}

platform::ListIndex FileList::append(const std::string& title, const std::string& file) {
    const platform::ListIndex at = m_list.insert(-1, title);
    m_files.insert(m_files.begin() + at, file);
    return at;
}

void FileList::remove(platform::ListIndex index) {
    // When the list removes nothing, the files stay as they are too, or later titles would get
    // their neighbour's file.
    if (!m_list.remove(index)) return;
    m_files.erase(m_files.begin() + index);
}

const std::string& FileList::fileAt(platform::ListIndex index) const {
    // The result is a reference, so the empty answer must be an object that outlives the call.
    if (index < 0 || static_cast<std::size_t>(index) >= m_files.size()) return kNoFile;
    return m_files[static_cast<std::size_t>(index)];
}

platform::ListIndex FileList::indexOfFile(const std::string& file) const {
    // INBOX, OUTBOX and the base entry have empty files: an empty name would match the first of
    // them.
    if (file.empty()) return -1;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (platform::text::equalsIgnoringCase(m_files[i], file)) return static_cast<platform::ListIndex>(i);
    }
    return -1;
}

void fillSourceList(HeaderLists& lists, const std::vector<FolderFile>& folders) {
    FileList sources(lists.sources, lists.sourceFiles);
    sources.fill(folders);
    sources.add("INBOX", {});
    sources.add("OUTBOX", {});
    // Appended last, since an entry added afterwards could land below it.
    sources.append(kBaseSourceEntry, {});
}

void selectSourceInForce(HeaderLists& lists, const Place& state) {
    platform::ListModel& sources = lists.sources;
    if (state.source == SourceKind::Folder) {
        const platform::ListIndex at = FileList(sources, lists.sourceFiles).indexOfFile(state.currentFile);
        // A folder that is not listed leaves the selection as it was.
        if (at >= 0) sources.setSelection(at);
        return;
    }
    const char* name = state.source == SourceKind::Inbox    ? "INBOX"
                       : state.source == SourceKind::Outbox ? "OUTBOX"
                                                            : kBaseSourceEntry;
    const FileList files(sources, lists.sourceFiles);
    for (platform::ListIndex i = 0; i < sources.count(); ++i) {
        // A folder may itself be titled "INBOX"; its file name tells it from the built-in entry.
        if (sources.textAt(i) == name && files.fileAt(i).empty()) {
            sources.setSelection(i);
            return;
        }
    }
}

}  // namespace packet
