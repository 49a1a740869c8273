#include "folders/Trash.h"

#include <algorithm>

#include "folders/FolderFiles.h"
#include "packet/Loader.h"
#include "packet/Scanner.h"
#include "platform/DiscardQuestion.h"
#include "platform/Fatal.h"
#include "resources/Cues.h"

namespace folders {

using platform::Buttons;

bool deleteShownMessage(packet::RunState& run, platform::Files& files, platform::Ui& ui) {
    packet::ReaderState& st = run.reader;
    packet::HeaderLists& l = run.lists;
    const std::string path = packet::currentFilePath(files, run.paths, st);
    if (path.empty() || !files.exists(path)) return false;
    const platform::ListIndex ordinal = l.index.ordinal(st.personalView(), st.entry());
    if (ordinal < 0) return false;
    std::string why;
    if (!copyMessageFile(files, path, path, std::nullopt, l.index[ordinal].offset(), why)) {
        ui.messageBox(
            "The message could not be deleted from\r\n" + path + ": " + why + ".\r\nThe file is as it was.",
            "Quorvale", Buttons::Ok);
        return false;
    }
    // The lists must describe the file as it now is: scan it again, quietly.
    const bool personalView = st.personalView();
    const bool hadPersonal = st.personalCount() > 0;
    std::vector<bool> read;
    for (platform::ListIndex i = 0; i < l.index.size(); ++i)
        read.push_back(l.index[i].has(packet::flag::kRead));
    packet::resetHeaderLists(l, st);
    packet::scanCurrentFile(run, files, {});
    if (hadPersonal) packet::countPersonalMail(l, st);
    if (st.source == packet::SourceKind::Inbox) {
        // The messages after the deleted one moved up: each keeps its own mark, and the
        // deleted one's goes with it.
        for (platform::ListIndex i = 0; i < l.index.size(); ++i) {
            const auto old = static_cast<std::size_t>(i < ordinal ? i : i + 1);
            l.index.setFlags(i, packet::flag::kRead, old < read.size() && read[old]);
        }
        run.marks.takeFrom(l.index);
        l.messages.marksChanged();
    }
    // Show the message that followed the deleted one, or the new last one.
    const platform::ListIndex next = std::min<platform::ListIndex>(ordinal, st.messageCount() - 1);
    if (personalView && st.personalCount() > 0) {
        const auto& personal = l.index.personal();
        const auto at = std::lower_bound(personal.begin(), personal.end(), next);
        const auto entry =
            at == personal.end() ? personal.size() - 1 : static_cast<std::size_t>(at - personal.begin());
        st.switchView(true, static_cast<platform::ListIndex>(entry));
    } else {
        st.goTo(next);
    }
    return true;
}

void trash(packet::RunState& run, const platform::Services& services, platform::CuePlayer& cues,
           platform::WindowHost& window, FolderHost& host) {
    cues.play(resources::cue::kTrash);
    if (run.reader.messageCount() <= 0) {
        services.ui.messageBox("This database has no messages to delete!", "Quorvale", Buttons::Ok);
        return;
    }
    // The message that takes the deleted one's place replaces what the user is writing.
    if (!platform::mayDiscard(window.editArea(), services.ui)) return;
    if (services.ui.messageBox("Delete this messge from database?", "Quorvale", Buttons::YesNo) !=
        platform::answer::kYes) {
        return;
    }
    if (!deleteShownMessage(run, services.files, services.ui)) return;
    if (run.reader.source == packet::SourceKind::Inbox) run.marks.keep(services.files, services.ui);
    if (run.reader.messageCount() > 0) {
        host.loadCurrentMessage();
    } else {
        window.editArea().clear();
        window.invalidate();
    }
}

}  // namespace folders
