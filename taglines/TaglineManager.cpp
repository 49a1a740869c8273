// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/TaglineManager.h"

#include "platform/CommonDialogs.h"
#include "resources/Cues.h"
#include "resources/templates/Taglines.h"

namespace taglines {

namespace r = resources;

namespace {
// Edits the stored taglines through a drop-down list and carries the current tagline, mode and
// options between the controls and the store. setUp fills the list before it looks for the current
// tagline in it, and canClose is where the radio buttons and check boxes reach the store. Adding,
// erasing and importing change the list first and then save it whole through saveList. show keeps
// the selection and the edit field in step, while add and erase work on the field's text, not on
// the selected entry.
struct ModeRadio {
    int id;
    SelectionMode mode;
};
// setUp and canClose both walk this table, so a mode without a row here could be neither shown nor
// chosen.
constexpr ModeRadio kModeRadios[] = {
    {r::kTagDontChange, SelectionMode::DontChange},
    {r::kTagInSequence, SelectionMode::InSequence},
    {r::kTagAtRandom, SelectionMode::AtRandom},
    {r::kTagBestMatch, SelectionMode::GuessBestMatch},
};
}  // namespace

// The store and the cue player are held by reference and must outlive the dialog; the services are
// copied.
TaglineManager::TaglineManager(TaglineStore& store, const platform::Services& services,
                               platform::CuePlayer& cues)
    : Dialog("TAGLINES"), m_store(store), m_services(services), m_cues(cues) {
    onCommand(r::kTagAdd, [this] { add(); });
    onCommand(r::kTagErase, [this] { erase(); });
    onCommand(r::kTagImport, [this] { import(); });
    onCommand(r::kTagHelp, [this] { help(); });
    onCommand(r::kTagNext, [this] { step(1); });
    onCommand(r::kTagLast, [this] { step(-1); });
    onMouse([this](platform::MouseButton button, platform::Point) {
        if (button == platform::MouseButton::Left) surfaceClicked();
    });
}

void TaglineManager::box(const std::string& text) {
    m_services.ui.messageBox(text, "Quorvale", platform::Buttons::Ok);
}

std::string TaglineManager::typed() {
    // A text of 300 characters counts as its first 254, both for adding and for erasing.
    return control(r::kTagList).text().substr(0, kEditMax);
}

void TaglineManager::show(int index) {
    platform::ListModel& l = list(r::kTagList);
    l.setSelection(index);
    // The index is read back from the list, so one that selects nothing empties the field and
    // selectedText is not asked for.
    control(r::kTagList).setText(l.selectedIndex() >= 0 ? l.selectedText() : std::string());
}

void TaglineManager::setUp() {
    loadList();
    // A lookup by prefix also finds a long entry of which canClose kept only the first 77
    // characters.
    const int at = list(r::kTagList).indexOfPrefix(m_store.current());
    if (at >= 0) show(at);
    const Options& o = m_store.options();
    for (const ModeRadio& radio : kModeRadios) control(radio.id).setChecked(o.mode == radio.mode ? 1 : 0);
    control(r::kTagAutoGrab).setChecked(o.autoGrab ? 1 : 0);
    control(r::kTagAskWhenGrabbing).setChecked(o.askWhenGrabbing ? 1 : 0);
    control(r::kTagConferenceSpecific).setChecked(o.conferenceSpecific ? 1 : 0);
}

bool TaglineManager::canClose() {
    m_store.setCurrent(control(r::kTagList).text().substr(0, kCurrentMax));
    Options& o = m_store.options();
    for (const ModeRadio& radio : kModeRadios) {
        // With no radio button checked the mode stays as it was.
        if (control(radio.id).checked()) o.mode = radio.mode;
    }
    o.autoGrab = control(r::kTagAutoGrab).checked() != 0;
    o.askWhenGrabbing = control(r::kTagAskWhenGrabbing).checked() != 0;
    o.conferenceSpecific = control(r::kTagConferenceSpecific).checked() != 0;
    return true;
}

void TaglineManager::loadList() {
    platform::ListModel& l = list(r::kTagList);
    l.clear();
    l.addMany(m_store.loadLines());
}

bool TaglineManager::saveList() {
    if (m_store.saveLines(list(r::kTagList).items())) return true;
    loadList();
    return false;
}

void TaglineManager::add() {
    const std::string text = typed();
    // A text of blanks alone would be a tagline nobody sees.
    if (text.find_first_not_of(' ') == std::string::npos) {
        box("Nothing to add!");
        return;
    }
    platform::ListModel& l = list(r::kTagList);
    if (const int at = l.indexOfPrefix(text); at >= 0) {
        show(at);
        box("That tagline already exists!");
        return;
    }
    const int at = l.add(text);
    // A failed save has reloaded the list, so the index may no longer belong to this text.
    if (saveList()) show(at);
}

void TaglineManager::erase() {
    const std::string text = typed();
    if (text.empty()) {
        box("Nothing to erase!");
        return;
    }
    platform::ListModel& l = list(r::kTagList);
    const int at = l.indexOfPrefix(text);
    if (at < 0) {
        box("That string hasn't been ADDed yet!");
        return;
    }
    l.remove(at);
    // Erasing entry 3 selects entry 2; erasing entry 0 gives -1, which clears the selection and
    // the field.
    if (saveList()) show(at - 1);
}

void TaglineManager::import() {
    // The name goes in as a pattern and comes back as the chosen file.
    std::string name = "*.*";
    if (platform::fileDialog(m_services.ui, m_services.files, platform::FileDialogMode::Open,
                             m_store.homeDirectory(), name) != kOk) {
        return;
    }
    platform::Files& files = m_services.files;
    // This reason stands when the name is a directory, since readTaglines is then not called to
    // give its own.
    std::string why = "it is a directory";
    std::optional<std::vector<std::string>> lines;
    if (!files.isDirectory(name)) lines = TaglineStore::readTaglines(files, name, why);
    if (!lines) {
        box("Cannot import " + name + ":\r\n" + why);
        return;
    }
    platform::ListModel& l = list(r::kTagList);
    // Unlike in add, nothing is looked up first, so a line already listed comes in again.
    for (const std::string& line : *lines) {
        if (!line.empty()) l.insert(-1, line);
    }
    // If the file cannot be written, the reload inside takes all the imported lines out of the
    // list again.
    saveList();
}

void TaglineManager::help() {
    // The main window hears of the cue's end: this dialog may be gone by then.
    m_cues.play(resources::cue::kTaglineHelp);
    m_services.help.showIndex(kHelpFile);
}

void TaglineManager::step(int by) {
    const platform::ListModel& l = list(r::kTagList);
    if (l.empty()) return;
    const int selected = l.selectedIndex();
    // With five entries and none selected, Next goes to 0 and Last to 4; from 4, Next gives 5,
    // which the check below turns down.
    const int to = selected < 0 ? (by > 0 ? 0 : l.count() - 1) : selected + by;
    if (to >= 0 && to < l.count()) show(to);
}

void TaglineManager::surfaceClicked() {
    platform::ListModel& l = list(r::kTagList);
    // A pick may have made the default file for a list that had none.
    const bool wasEmpty = l.empty();
    // The pick goes by the mode in the store, so a radio button changed in this dialog has no say
    // until canClose.
    m_store.applySelectionMode();
    if (wasEmpty) loadList();
    const int at = l.indexOfPrefix(m_store.current());
    if (at >= 0) show(at);
}

}  // namespace taglines
