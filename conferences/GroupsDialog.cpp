// SPDX-License-Identifier: GPL-3.0-or-later
#include "conferences/GroupsDialog.h"

#include "conferences/GroupFiles.h"
#include "platform/CommonDialogs.h"
#include "platform/Files.h"
#include "resources/templates/Conferences.h"

namespace conferences {

namespace r = resources;
using platform::Buttons;

namespace {
// Edits named conference groups in list boxes and brings the group files into line only when the
// dialog is accepted. The lists hold what the user sees, while m_loaded remembers which file each
// group came from; New, Special and Delete change nothing but these. canClose hands over to save,
// which compares m_loaded with the group list, writes files first and removes old ones last. The
// Selected list is not tied to a group: at saving it goes to whichever group is selected then.
constexpr const char* kInputCaption = "Quor Vale";
// Group files hold short lines; a longer one is cut, as any text line is.
constexpr int kLineCapacity = 256;
}  // namespace

// The paths, packet info and conference table are held by reference and must outlive the dialog;
// the services are copied. The lists are not filled until setUp.
GroupsDialog::GroupsDialog(const settings::Paths& paths, const packet::PacketInfo& info,
                           const packet::ConferenceTable& conferences, const platform::Services& services)
    : Dialog("GROUPS"), m_paths(paths), m_info(info), m_conferences(conferences), m_services(services) {
    onCommand(r::kGroupNew, [this] { newGroup(); });
    onCommand(r::kGroupSpecial, [this] { renameGroup(); });
    onCommand(r::kGroupDelete, [this] { deleteGroup(); });
    onCommand(r::kGroupRight, [this] { move(r::kGroupUnselected, r::kGroupSelected); });
    onCommand(r::kGroupLeft, [this] { move(r::kGroupSelected, r::kGroupUnselected); });
    onCommand(r::kGroupRange, [this] { range(); });
}

int GroupsDialog::box(const std::string& text, const std::string& caption, Buttons buttons) {
    return m_services.ui.messageBox(text, caption, buttons);
}

// Unselected has to be full before loadGroups runs, because that takes the first group's entries
// out of it again.
void GroupsDialog::setUp() {
    platform::ListModel& unselected = list(r::kGroupUnselected);
    for (const packet::Conference& c : m_conferences.entries()) unselected.add(c.description);
    loadGroups();
}

void GroupsDialog::loadGroups() {
    platform::Files& files = m_services.files;
    const std::string& home = m_paths.home();
    platform::ListModel& groups = list(r::kGroupList);
    platform::ListModel& unselected = list(r::kGroupUnselected);
    platform::ListModel& selected = list(r::kGroupSelected);
    for (const std::string& name : files.find(home, "*.grp")) {
        const std::string path = platform::joinPath(home, name);
        if (files.isDirectory(path)) continue;
        std::string why;
        const auto lines = platform::readLines(files, path, kLineCapacity, why);
        if (!lines) {
            box("Cannot read " + path + ": " + why + "\r\nThat group is left out.", "Quorvale");
            continue;
        }
        const GroupFile group = readGroup(*lines);
        groups.add(group.name);
        // True only for the first group that could be read, as m_loaded grows at the end of the
        // turn. Its entries alone fill the Selected list.
        if (m_loaded.empty()) {
            for (const std::string& entry : group.entries) {
                selected.add(entry);
                // Entries in a file are cut to 14 characters while this list holds whole
                // descriptions, so an exact search would miss the longer ones. An entry this
                // packet does not have stays in Selected all the same.
                const platform::ListIndex at = unselected.indexOfPrefix(entry);
                if (at >= 0) unselected.remove(at);
            }
        }
        m_loaded.push_back({group.name, group.name, path});
    }
    // The default group is not put in m_loaded: it has no file until save writes one.
    if (m_loaded.empty()) groups.add(m_info.boardId);
    for (int id : {r::kGroupList, r::kGroupUnselected, r::kGroupSelected}) list(id).setSelection(0);
    if (m_loaded.empty()) {
        if (platform::DialogSurface* s = surface()) s->showNow();
        box("No Groups Found! Created Default Group.");
    }
}

// The pointer goes into m_loaded and holds only while that vector does not grow, which happens in
// loadGroups alone. A group made with New has no record here, so callers must expect nullptr.
GroupsDialog::Loaded* GroupsDialog::loadedNamed(const std::string& name) {
    for (Loaded& l : m_loaded) {
        if (!l.deleted && l.name == name) return &l;
    }
    return nullptr;
}

void GroupsDialog::newGroup() {
    std::string name;
    if (platform::inputDialog(m_services.ui, kInputCaption, "Enter new group name:", name, 21) != kOk) return;
    platform::ListModel& groups = list(r::kGroupList);
    // The index comes from add itself, so the new name is selected wherever the list put it.
    groups.setSelection(groups.add(name));
}

void GroupsDialog::renameGroup() {
    platform::ListModel& groups = list(r::kGroupList);
    const platform::ListIndex at = groups.selectedIndex();
    if (at < 0) return;
    // Copied before the entry is removed: the old name is still needed to find the group's record.
    const std::string old = groups.selectedText();
    const std::string prompt = ("Enter new name for " + old.substr(0, kEntryMax)).substr(0, 50);
    std::string name;
    if (platform::inputDialog(m_services.ui, kInputCaption, prompt, name, 51) != kOk) return;
    groups.remove(at);
    groups.setSelection(groups.add(name));
    // Only the shown name changes. The original name and the path stay, and from their difference
    // save knows that the file has to move.
    if (Loaded* l = loadedNamed(old)) l->name = name;
}

void GroupsDialog::deleteGroup() {
    platform::ListModel& groups = list(r::kGroupList);
    if (groups.count() <= 1) {
        box("Can't delete the last group!");
        return;
    }
    const platform::ListIndex at = groups.selectedIndex();
    if (at < 0) return;
    const std::string name = groups.selectedText();
    if (box("Delete group " + name.substr(0, kEntryMax) + " ?", "Quorvale", Buttons::OkCancel) !=
        platform::answer::kOk) {
        return;
    }
    groups.remove(at);
    // Selects the group above the deleted one, or the new first one when the first was deleted.
    groups.setSelection(at > 0 ? at - 1 : 0);
    // The file stays on disk until save; the mark also keeps loadedNamed from finding this record
    // again.
    if (Loaded* l = loadedNamed(name)) l->deleted = true;
}

// Serves both arrows, which differ only in the order of the two lists.
void GroupsDialog::move(int fromId, int toId) {
    platform::ListModel& from = list(fromId);
    platform::ListModel& to = list(toId);
    if (from.empty()) {
        box("No More Items to Move!");
        return;
    }
    const platform::ListIndex at = from.selectedIndex();
    if (at < 0) return;
    const std::string text(from.textAt(at).substr(0, kEntryMax));
    to.add(text);
    from.remove(at);
    // The selection stays in place, now on the next item. Removing the last of 5 (index 4) selects
    // 3, and emptying the list gives -1, no selection.
    from.setSelection(at < from.count() ? at : from.count() - 1);
    to.findPrefix(text);
}

void GroupsDialog::range() {
    std::string text;
    if (platform::inputDialog(m_services.ui, kInputCaption, "Input Range to Select. Example: 100-200 350",
                              text, 21) != kOk) {
        return;
    }
    const auto spans = parseRange(text);
    if (!spans) {
        box("Example: 100-200 350");
        return;
    }
    platform::ListModel& unselected = list(r::kGroupUnselected);
    platform::ListModel& selected = list(r::kGroupSelected);
    control(r::kGroupUnselected).setVisible(false);
    // Runs from the end because a removal shifts the items after it: those have been looked at
    // already, while going upwards would skip one after each hit.
    for (platform::ListIndex i = unselected.count() - 1; i >= 0; --i) {
        const std::string entry(unselected.textAt(i));
        const auto number = entryNumber(entry);
        if (!number) continue;
        for (const auto& [first, last] : *spans) {
            if (*number < first || *number > last) continue;
            selected.add(entry.substr(0, kEntryMax));
            unselected.remove(i);
            // Spans may overlap: with "100-200 150", entry 150 would otherwise be added twice, and
            // the second removal would hit another entry.
            break;
        }
    }
    control(r::kGroupUnselected).setVisible(true);
    unselected.setSelection(0);
    selected.setSelection(0);
}

// A name that cannot serve or a failed write makes this false, so the dialog is not closed over
// unsaved groups.
bool GroupsDialog::canClose() {
    return save();
}

bool GroupsDialog::save() {
    platform::Files& files = m_services.files;
    const std::string& home = m_paths.home();
    const platform::ListModel& groups = list(r::kGroupList);
    const std::string chosen = groups.selectedIndex() >= 0 ? groups.selectedText() : std::string();
    struct Write {
        std::string name;
        std::vector<std::string> entries;
    };
    // Both lists are only collected at first; no file changes until each name has been checked.
    std::vector<Write> writes;
    std::vector<std::string> removals;
    const auto listed = [&](const std::string& name) { return groups.indexOfExact(name) >= 0; };
    for (const Loaded& l : m_loaded) {
        // A group deleted here loses its file, unless another of the same name stays.
        if (l.deleted) {
            if (!listed(l.name)) removals.push_back(l.path);
            continue;
        }
        if (l.name == l.original) continue;
        // Renamed: its file moves to the new name, its conferences with it.
        if (!listed(l.original)) removals.push_back(l.path);
        // The selected group's conferences come from the Selected list, not from its old file; it
        // is added after the loop.
        if (l.name == chosen) continue;
        std::string why;
        // Read now, before any write: if two groups have swapped names, each file is still whole
        // when its entries are taken.
        const auto lines = platform::readLines(files, l.path, kLineCapacity, why);
        writes.push_back({l.name, lines ? readGroup(*lines).entries : std::vector<std::string>{}});
    }
    if (groups.selectedIndex() >= 0) writes.push_back({chosen, list(r::kGroupSelected).items()});
    // A pass of its own, so that a bad name is refused before the first file is written.
    for (const Write& w : writes) {
        if (!groupNameServes(w.name)) {
            box("A group's name is the name of its file: \"" + w.name.substr(0, kEntryMax) +
                    "\" cannot be one.\r\nGive it a name without \"/\" and \"..\" (Special), or Cancel.",
                "Quorvale");
            return false;
        }
    }
    for (const Write& w : writes) {
        const std::string file = groupFileName(w.name);
        const auto existing = files.lookup(home, file);
        const std::string path = existing ? *existing : platform::joinPath(home, file);
        // A path written here must not be deleted below. If "x.grp" holds a group named "A" and
        // that is renamed to "x", its old file is both up for removal and the one to write.
        std::erase(removals, path);
        std::string why;
        if (!platform::writeWhole(files, path, groupBytes(w.name, w.entries), why)) {
            box("Cannot write " + path + ": " + why + "\r\nThe group is not saved.", "Quorvale");
            return false;
        }
    }
    // Reached only when every write succeeded, so a failed one leaves the old files in place. A
    // file already gone is passed over, and a failed deletion is reported without holding up the
    // closing.
    for (const std::string& path : removals) {
        std::string why;
        if (files.exists(path) && !files.remove(path, why))
            box("Cannot delete " + path + ": " + why, "Quorvale");
    }
    return true;
}

}  // namespace conferences
