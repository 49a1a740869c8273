// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/FolderDialog.h"

#include "folders/FolderFiles.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/Scanner.h"
#include "platform/CommonDialogs.h"
#include "platform/Fatal.h"
#include "platform/Text.h"
#include "resources/templates/Folders.h"

namespace folders {

namespace r = resources;
using platform::Buttons;

namespace {
// Manages the message folders of the home directory: creating, opening, renaming and deleting
// them, and appending the current message to one. The list control and m_files run in parallel, a
// title and its file at the same index, and are changed together through the FileList that
// entries() builds over both. The operations do the disk work first and touch the list once it has
// succeeded, so a failure can be reported with the list still true. Opening a folder, or deleting
// the one being read, also changes the shared place and has the host show the new scan.
constexpr const char* kUnique = "Sorry, the first 8 letters of folder names\r\nmust be unique!";
}

// Services and the run are held as copies, but the current message and the host by reference, so
// both must outlive the dialog.
FolderDialog::FolderDialog(const packet::CurrentSource& run, const packet::CurrentMessage& current,
                           const platform::Services& services, FolderHost& host)
    : Dialog("DATABASE"), m_run(run), m_services(services), m_current(current), m_host(host) {
    onCommand(r::kFolderNew, [this] { newFolder(); });
    onCommand(r::kFolderOpen, [this] { openFolder(); });
    onCommand(r::kFolderRename, [this] { renameFolder(); });
    onCommand(r::kFolderDelete, [this] { deleteFolder(); });
    onCommand(r::kFolderHelp, [this] { help(); });
    onCommand(r::kFolderAppend, [this] { appendCurrent(); });
}

int FolderDialog::box(const std::string& text, Buttons buttons) {
    return m_services.ui.messageBox(text, "Quorvale", buttons);
}

void FolderDialog::setUp() {
    load();
}

// Fills the titles and the file names together, then goes back to the folder that canClose or
// openFolder last remembered.
void FolderDialog::load() {
    entries().fill(folderTitles(m_services.files, m_run.paths.home()));
    list(r::kFolderList).setSelection(m_run.place.rememberedFolder);
}

// Never refuses; it is used to note the selected row for the next load.
bool FolderDialog::canClose() {
    m_run.place.rememberedFolder = list(r::kFolderList).selectedIndex();
    return true;
}

// A short-lived view made anew for each call. What it adds or removes goes into the list control
// and m_files, so it may be dropped at once.
packet::FileList FolderDialog::entries() {
    return packet::FileList(list(r::kFolderList), m_files);
}

std::string FolderDialog::fileOf(int index) {
    const std::string& found = entries().fileAt(index);
    return found.empty() ? folderFileName(list(r::kFolderList).textAt(index)) : found;
}

// Looks at the listed entries first and then at the directory. Names are compared without regard
// to case, as file names that differ in case alone count as the same folder here.
bool FolderDialog::clashes(const std::string& fileName, int except) {
    const platform::ListModel& l = list(r::kFolderList);
    for (int i = 0; i < l.count(); ++i) {
        if (i != except && platform::text::equalsIgnoringCase(fileOf(i), fileName)) return true;
    }
    const auto onDisk = m_services.files.lookup(m_run.paths.home(), fileName);
    // When renaming, finding the entry's own file is no clash, so a new title that gives the same
    // file name is accepted. With except at -1 any file found counts.
    return onDisk &&
           (except < 0 || !platform::text::equalsIgnoringCase(platform::fileName(*onDisk), fileOf(except)));
}

// name serves as the text first offered and then as the answer. Cancel and a blank answer end
// quietly, while a name that cannot serve or clashes is explained first. The blanks go before the
// checks, so that the file name is worked out from the name as it will be kept.
std::optional<std::string> FolderDialog::askName(std::string name, int capacity, int except) {
    if (platform::inputDialog(m_services.ui, "Quorvale", "Enter new folder name:", name, capacity) != kOk)
        return std::nullopt;
    name = platform::text::trimTrailingBlanks(name);
    if (name.empty()) return std::nullopt;
    if (const std::string problem = folderNameProblem(name); !problem.empty()) {
        box(problem);
        return std::nullopt;
    }
    if (clashes(folderFileName(name), except)) {
        box(kUnique);
        return std::nullopt;
    }
    return name;
}

void FolderDialog::newFolder() {
    const auto name = askName({}, 128, -1);
    if (!name) return;
    const std::string file = folderFileName(*name);
    std::string why;
    const std::string path = platform::joinPath(m_run.paths.home(), file);
    // The file comes before the list entry, so a failed write leaves no row without a folder
    // behind it.
    if (!createFolder(m_services.files, path, *name, why)) return unchanged("Cannot write " + path, why);
    list(r::kFolderList).setSelection(entries().add(*name, file));
}

void FolderDialog::unchanged(const std::string& what, const std::string& why) {
    box(what + ": " + why + ".\r\nThe folders are as they were.");
}

void FolderDialog::openFolder() {
    platform::ListModel& l = list(r::kFolderList);
    if (l.empty() || l.selectedIndex() < 0) return;
    // Remembered here as well as in canClose, so the place is up to date before the host is
    // called.
    m_run.place.rememberedFolder = l.selectedIndex();
    m_run.place.currentFile = fileOf(l.selectedIndex());
    m_run.place.source = packet::SourceKind::Folder;
    // The source and file are set above because these calls and the host's scan work from the
    // place.
    packet::resetHeaderLists(m_run.lists, m_run.place);
    packet::selectSourceInForce(m_run.lists, m_run.place);
    m_host.scanShown();
    // Asked after the scan, since before it the count would not yet be that of the newly opened
    // folder.
    if (m_run.place.messageCount() == 0) box("That database has no messages yet!!");
}

void FolderDialog::renameFolder() {
    platform::ListModel& l = list(r::kFolderList);
    const int selected = l.selectedIndex();
    if (selected < 0) {
        box("There are no folders to rename!");
        return;
    }
    // The old title is cut to 128 characters and offered, without trailing blanks, as the text to
    // edit.
    const std::string oldName = l.selectedText().substr(0, 128);
    const std::string oldFile = fileOf(selected);
    const auto asked = askName(platform::text::trimTrailingBlanks(oldName), 256, selected);
    if (!asked) return;
    const std::string& name = *asked;
    const std::string home = m_run.paths.home();
    const auto oldPath = m_services.files.lookup(home, oldFile);
    // Same file or not, the copy is written whole before it takes the old one's place.
    const bool sameFile = platform::text::equalsIgnoringCase(oldFile, folderFileName(name));
    // When the file name stays the same, the path found on disk is used as it is, so the copy
    // replaces that file and keeps its spelling. A different file name gives a new path in the
    // home directory.
    const std::string newPath =
        oldPath && sameFile ? *oldPath : platform::joinPath(home, sameFile ? oldFile : folderFileName(name));
    // The entry is taken out and appended again, and the selection follows it to its new index.
    // Called once the disk work is done, or at once when there is none.
    const auto rename = [&] {
        entries().remove(selected);
        list(r::kFolderList).setSelection(entries().append(name, platform::fileName(newPath)));
    };
    // No file on disk means there is nothing to copy, so the title and its file name change in the
    // list alone.
    if (!oldPath) return rename();
    std::string why;
    if (!copyMessageFile(m_services.files, *oldPath, newPath, name.substr(0, 128), -1, why))
        return unchanged("Cannot write " + newPath, why);
    // The old file goes once the copy is complete, so the old name does not come back.
    if (newPath != *oldPath && !m_services.files.remove(*oldPath, why)) {
        std::string ignored;
        // Takes the new copy away again so that the folder does not exist under two names. A
        // failure of this second removal is dropped, and the message gives the reason the first
        // one failed.
        m_services.files.remove(newPath, ignored);
        return unchanged("Cannot remove " + *oldPath, why);
    }
    rename();
    // A folder being read goes on being read under its new name.
    packet::Place& st = m_run.place;
    if (st.source == packet::SourceKind::Folder &&
        platform::text::equalsIgnoringCase(st.currentFile, platform::fileName(*oldPath))) {
        st.currentFile = platform::fileName(newPath);
    }
}

void FolderDialog::deleteFolder() {
    platform::ListModel& l = list(r::kFolderList);
    if (l.empty()) {
        box("There are no folders to delete!");
        return;
    }
    const int i = l.selectedIndex();
    if (i < 0) return;
    const std::string name = l.selectedText();
    const std::string file = fileOf(i);
    packet::Place& st = m_run.place;
    // The reader must not go on in a file that is gone: the inbox takes its place, as Open would
    // make it the source.
    const bool beingRead =
        st.source == packet::SourceKind::Folder && platform::text::equalsIgnoringCase(st.currentFile, file);
    if (box("OK to delete database:\r\n" + platform::text::trimTrailingBlanks(name.substr(0, 25)) +
                (beingRead ? "\r\nYou are reading it: the INBOX takes its place." : ""),
            Buttons::OkCancel) != platform::answer::kOk) {
        return;
    }
    // A folder whose file is already gone skips the removal and simply leaves the list. When the
    // removal fails, the return comes before the list or the place is touched.
    if (const auto path = m_services.files.lookup(m_run.paths.home(), file)) {
        std::string why;
        if (!m_services.files.remove(*path, why)) return unchanged("Cannot delete " + *path, why);
    }
    entries().remove(i);
    // Deleting row 3 selects row 2; deleting row 0 selects 0 again, where the next entry has moved
    // up.
    l.setSelection(i > 0 ? i - 1 : i);
    if (!beingRead) return;
    // The same steps as in openFolder and in the same order: the place first, then the lists, then
    // the host's scan.
    st.source = packet::SourceKind::Inbox;
    st.currentFile = packet::kInboxFile;
    packet::resetHeaderLists(m_run.lists, st);
    packet::selectSourceInForce(m_run.lists, st);
    m_host.scanShown();
}

void FolderDialog::appendCurrent() {
    platform::ListModel& l = list(r::kFolderList);
    const packet::CurrentMessage& current = m_current;
    // Without a selected folder or a message with at least one block there is nothing to append,
    // and the button does nothing.
    if (l.selectedIndex() < 0 || current.blockCount == 0) return;
    const std::string name = l.selectedText().substr(0, 127);
    const std::string file = fileOf(l.selectedIndex());
    const std::string home = m_run.paths.home();
    const auto existing = m_services.files.lookup(home, file);
    // A file already there is used under the path found on disk; otherwise the path is made from
    // the home directory and the file name.
    const std::string path = existing ? *existing : platform::joinPath(home, file);
    std::string why;
    if (!appendMessage(m_services.files, path, file, current, why)) {
        box("The message could not be appended to\r\n" + path + ": " + why + ".\r\nThe folder is as it was.");
        return;
    }
    box("Message appended to folder:\r\n" + platform::text::trimTrailingBlanks(name));
}

void FolderDialog::help() {
    box("\r\nUse Add to apend the current message\r\nto the currently selected database.\r\nUse the controls "
        "on the "
        "right\r\nto create new, rename, or delete databases.");
}

}  // namespace folders
