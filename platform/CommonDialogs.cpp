// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommonDialogs.h"

#include <algorithm>
#include <filesystem>

#include "resources/templates/Platform.h"

namespace platform {

namespace r = resources;

// Runs the file and input dialogs and hands their results back through the caller's string, which
// changes only on OK. In the file dialog, OK leads to canClose, which lists a new pattern, enters
// a directory or settles the chosen path; only the last lets the dialog close.
FileDialog::FileDialog(Ui& ui, Files& files, FileDialogMode mode, std::string directory, std::string pattern)
    : Dialog(mode == FileDialogMode::Open ? "FILEOPEN" : "FILESAVE"),
      m_ui(ui),
      m_files(files),
      m_mode(mode),
      m_directory(std::move(directory)),
      m_pattern(std::move(pattern)) {
    onSelectionChanged(r::kFileList, [this] {
        const std::string name = list(r::kFileList).selectedText();
        if (!name.empty()) control(r::kFileName).setText(name);
    });
    // Takes the same path as the OK button, so canClose judges whatever name the edit field holds.
    onDoubleClick(r::kFileList, [this] { clicked(kOk); });
    onDoubleClick(r::kFileDirList, [this] {
        const std::string sub = list(r::kFileDirList).selectedText();
        if (!sub.empty()) enter(sub);
    });
}

void FileDialog::setUp() {
    control(r::kFileName).setText(m_pattern);
    fill();
}

void FileDialog::fill() {
    control(r::kFileDirText).setText(m_directory);
    ListModel& filesList = list(r::kFileList);
    filesList.clear();
    for (const std::string& n : m_files.find(m_directory, m_pattern)) filesList.insert(-1, n);
    ListModel& dirs = list(r::kFileDirList);
    dirs.clear();
    // The root has no parent to go up to.
    if (m_directory != "/") dirs.insert(-1, "..");
    for (const std::string& n : m_files.subdirectories(m_directory)) dirs.insert(-1, n);
}

void FileDialog::enter(const std::string& sub) {
    std::filesystem::path p(m_directory);
    // From "/a/b", ".." gives "/a" and "c" gives "/a/b/c". An absolute name replaces the directory
    // altogether, which is why canClose can pass on the typed text as it is.
    p = sub == ".." ? p.parent_path() : p / sub;
    std::string normal = p.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    // The parent of a relative "docs" is empty; that falls back to the root.
    m_directory = normal.empty() ? std::string(1, '/') : std::move(normal);
    // Puts the pattern back in place of a typed directory name.
    control(r::kFileName).setText(m_pattern);
    fill();
}

bool FileDialog::canClose() {
    const std::string typed = control(r::kFileName).text();
    if (typed.empty()) return false;
    if (typed.find_first_of("*?") != std::string::npos) {
        // A pattern: show what matches it, and stay open.
        m_pattern = typed;
        fill();
        return false;
    }
    // A relative name counts from the directory on show, not from the process's working directory.
    const std::string path = typed.front() == '/' ? typed : joinPath(m_directory, typed);
    if (m_files.isDirectory(path)) {
        enter(typed);
        return false;
    }
    if (m_mode == FileDialogMode::Open) {
        const std::filesystem::path p(path);
        // The path is split because lookup takes directory and name apart. What it returns becomes
        // the choice, not the spelling the user typed.
        const auto found = m_files.lookup(p.parent_path().string(), p.filename().string());
        if (!found) {
            m_ui.messageBox(typed + "\r\nFile not found.", caption(), Buttons::Ok);
            return false;
        }
        m_chosen = *found;
    } else {
        m_chosen = path;
    }
    return true;
}

int fileDialog(Ui& ui, Files& files, FileDialogMode mode, const std::string& directory,
               std::string& nameBuffer) {
    FileDialog dialog(ui, files, mode, directory, nameBuffer);
    const int result = ui.execute(dialog);
    if (result == Dialog::kOk) nameBuffer = dialog.chosen();
    return result;
}

InputDialog::InputDialog(const std::string& caption, const std::string& prompt, const std::string& text,
                         int capacity)
    : Dialog("INPUT") {
    setCaption(caption);
    control(r::kInputPrompt).setText(prompt);
    // A capacity of 1 or less leaves room for nothing (a limit of 0 would mean no limit).
    Control& edit = control(r::kInputEdit);
    if (capacity > 1) {
        // Capacity counts one byte more than the text may hold: 9 allows 8. The limit goes in
        // before the text so that setText cuts a longer initial text.
        edit.setLimit(capacity - 1);
        edit.setText(text);
    } else {
        edit.setEnabled(false);
    }
}

int inputDialog(Ui& ui, const std::string& caption, const std::string& prompt, std::string& text,
                int capacity) {
    InputDialog dialog(caption, prompt, text, capacity);
    const int result = ui.execute(dialog);
    if (result == Dialog::kOk) {
        // Without max, a capacity of 0 would turn -1 into a huge length; with it, capacities of 1
        // or less give an empty text.
        text = dialog.control(r::kInputEdit)
                   .text()
                   .substr(0, static_cast<std::size_t>(std::max(0, capacity - 1)));
    }
    return result;
}

}  // namespace platform
