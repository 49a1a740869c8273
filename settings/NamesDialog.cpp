// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/NamesDialog.h"

#include "platform/Text.h"
#include "resources/templates/Settings.h"
#include "settings/OtherNames.h"

namespace settings {

namespace r = resources;

// Edits the list of other names: setUp fills it from the file, the buttons change just the list on
// screen, and canClose writes that list back. m_names is refreshed from the list when the dialog
// closes, so between the two the list is what counts.
NamesDialog::NamesDialog(platform::Ui& ui, platform::Files& files, std::string home)
    : Dialog("NAMES"), m_ui(ui), m_files(files), m_home(std::move(home)) {
    onCommand(r::kNamesAdd, [this] { add(); });
    onCommand(r::kNamesDelete, [this] { remove(); });
    // Copies the name for editing; its row stays in the list until deleted.
    onDoubleClick(r::kNamesList,
                  [this] { control(r::kNamesEdit).setText(list(r::kNamesList).selectedText()); });
}

void NamesDialog::setUp() {
    std::string why;
    m_names = loadOtherNames(m_files, m_home, why);
    if (!why.empty()) m_ui.messageBox(why, "Quorvale", platform::Buttons::Ok);
    for (const std::string& n : m_names) list(r::kNamesList).insert(-1, n);
    control(r::kNamesEdit).setLimit(static_cast<int>(kNameMax));
}

void NamesDialog::add() {
    platform::Control& edit = control(r::kNamesEdit);
    // Parsed like the file, so blanks are trimmed and the length cut; an empty or blank field
    // gives no name and nothing happens.
    const std::vector<std::string> typed = parseOtherNames(edit.text());
    if (typed.empty()) return;
    const std::string& name = typed.front();
    platform::ListModel& l = list(r::kNamesList);
    const int at = l.indexOfExact(name);
    // A name already listed is selected rather than added twice.
    l.setSelection(at >= 0 ? at : l.insert(-1, name));
    edit.setText({});
}

void NamesDialog::remove() {
    platform::ListModel& l = list(r::kNamesList);
    const int at = l.selectedIndex();
    if (at < 0) return;
    l.remove(at);
    // Selects the row that moved up, or the new last one: deleting row 2 of 0 to 2 selects 1, and
    // deleting the sole row gives -1.
    l.setSelection(at < l.count() ? at : l.count() - 1);
}

bool NamesDialog::canClose() {
    // A name typed but not yet added counts too.
    add();
    m_names = list(r::kNamesList).items();
    std::string why;
    if (!saveOtherNames(m_files, m_home, m_names, why)) {
        m_ui.messageBox(why + "\r\nThe names are as they were.", "Quorvale", platform::Buttons::Ok);
        // Keeps the dialog open, so the edited list is not lost.
        return false;
    }
    return true;
}

}  // namespace settings
