// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/Trash.h"

#include <algorithm>

#include "folders/FolderFiles.h"
#include "packet/HeaderRecord.h"
#include "packet/HeadersDat.h"
#include "packet/PersonalNdx.h"
#include "packet/Scanner.h"
#include "platform/DiscardQuestion.h"
#include "platform/Fatal.h"
#include "resources/Cues.h"

namespace folders {

using platform::Buttons;

namespace {

using packet::HeadersDat;

// The packet's files beside the message file that name messages by their header offsets.
struct Beside {
    const char* name;
    bool (*write)(std::string_view text, const std::vector<HeadersDat::Moved>& moved, platform::OutFile& out);
};
const Beside kFilesNamingOffsets[] = {
    {"HEADERS.DAT", HeadersDat::writeMoved},
    {"PERSONAL.NDX",
     [](std::string_view text, const std::vector<HeadersDat::Moved>& moved, platform::OutFile& out) {
         return out.write(packet::personalIndexMoved(text, moved));
     }},
};

// Such a file as it must read once the message at `deleted` is cut out of the message file and
// the others move up, written but not committed; nullptr (and why) when it cannot be.
std::unique_ptr<platform::OutFile> moved(platform::Files& files, const std::string& path, const Beside& kind,
                                         const packet::MessageIndex& index, platform::ListIndex deleted,
                                         std::string& why) {
    const auto text = platform::readWhole(files, path, why);
    if (!text) {
        why = "cannot read " + path + ": " + why;
        return nullptr;
    }
    // The copy holds the title block and then every other message, one after another.
    std::vector<HeadersDat::Moved> moves;
    std::int64_t to = packet::header::kBlockSize;
    for (platform::ListIndex i = 0; i < index.size(); ++i) {
        if (i == deleted) continue;
        moves.push_back({index[i].offset(), to});
        to += std::int64_t{index[i].blocks} * packet::header::kBlockSize;
    }
    auto out = files.create(path, why);
    if (!out) {
        why = "cannot write " + path + ": " + why;
        return nullptr;
    }
    if (!kind.write(*text, moves, *out)) {
        why = "cannot write " + path + ": " +
              (out->error().empty() ? std::string("write error") : out->error());
        return nullptr;
    }
    return out;
}

}  // namespace

bool deleteShownMessage(const packet::CurrentSource& run, platform::Files& files, platform::Ui& ui) {
    packet::Place& st = run.place;
    packet::HeaderLists& l = run.lists;
    const std::string path = packet::currentFilePath(files, run.paths, st);
    if (path.empty() || !files.exists(path)) return false;
    const platform::ListIndex ordinal = l.index.ordinal(st.personalView(), st.entry());
    if (ordinal < 0) return false;
    std::string why;
    const auto refuse = [&] {
        ui.messageBox(
            "The message could not be deleted from\r\n" + path + ": " + why + ".\r\nThe file is as it was.",
            "Quorvale", Buttons::Ok);
        return false;
    };
    // The packet's files that name messages by their offsets, which change, are written anew
    // beside the message file and take their places once it has taken its own.
    std::vector<std::pair<std::string, std::unique_ptr<platform::OutFile>>> beside;
    if (st.source == packet::SourceKind::Inbox) {
        for (const Beside& kind : kFilesNamingOffsets) {
            const auto found = files.lookup(run.paths.text(settings::Paths::kWork), kind.name);
            if (!found) continue;
            auto out = moved(files, *found, kind, l.index, ordinal, why);
            if (!out) return refuse();
            beside.emplace_back(*found, std::move(out));
        }
    }
    if (!copyMessageFile(files, path, path, std::nullopt, l.index[ordinal].offset(), why)) return refuse();
    for (auto& [besidePath, out] : beside) {
        if (out->commit()) continue;
        // Its old records would now name the wrong messages: none is better.
        std::string ignored;
        files.remove(besidePath, ignored);
        ui.messageBox("The message is deleted, but " + besidePath + " could not be written: " + out->error() +
                          ".\r\nIt is removed, with what it told of the messages.",
                      "Quorvale", Buttons::Ok);
    }
    // The lists must describe the file as it now is: scan it again, quietly.
    const bool personalView = st.personalView();
    const bool hadPersonal = st.personalCount() > 0;
    std::vector<bool> read;
    for (platform::ListIndex i = 0; i < l.index.size(); ++i)
        read.push_back(l.index[i].has(packet::flag::kRead));
    packet::resetHeaderLists(l, st);
    if (const auto outcome = packet::scanCurrentFile(run, files, {}); !outcome.failure.empty())
        platform::fatalFileError(outcome.failure);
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

void trash(const packet::CurrentSource& run, const platform::Services& services, platform::CuePlayer& cues,
           platform::WindowHost& window, FolderHost& host) {
    cues.play(resources::cue::kTrash);
    if (run.place.source == packet::SourceKind::Base) {
        services.ui.messageBox(
            "A message of the message base stays in it: Trash deletes messages\r\n"
            "of the inbox, the outbox and the folders.",
            "Quorvale", Buttons::Ok);
        return;
    }
    if (run.place.messageCount() <= 0) {
        services.ui.messageBox("This database has no messages to delete!", "Quorvale", Buttons::Ok);
        return;
    }
    // The message that takes the deleted one's place replaces what the user is writing.
    if (!platform::mayDiscard(window.editArea(), services.ui)) return;
    // A queued reply taken back is asked about as what is being written is.
    if (run.place.source == packet::SourceKind::Outbox) {
        if (services.ui.messageBox("Delete this reply from the outbox?", "Quorvale", Buttons::OkCancel) !=
            platform::answer::kOk) {
            return;
        }
    } else if (services.ui.messageBox("Delete this messge from database?", "Quorvale", Buttons::YesNo) !=
               platform::answer::kYes) {
        return;
    }
    if (!deleteShownMessage(run, services.files, services.ui)) return;
    if (run.place.source == packet::SourceKind::Inbox) {
        if (const std::string told = run.marks.keep(services.files); !told.empty())
            services.ui.messageBox(told, "Quorvale", Buttons::Ok);
    }
    if (run.place.messageCount() > 0) {
        host.loadCurrentMessage();
    } else {
        window.editArea().clear();
        window.invalidate();
    }
}

}  // namespace folders
