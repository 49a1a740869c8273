// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/CurrentScan.h"

#include "settings/OtherNames.h"

namespace packet {

ScanOutcome scanCurrentFile(const CurrentSource& run, platform::Files& files,
                            const Scanner::Progress& progress) {
    ScanRequest request;
    request.messageFile = currentFilePath(files, run.paths, run.place);
    request.directory = run.paths.text(settings::Paths::kWork);
    request.inbox = run.place.source == SourceKind::Inbox;
    request.userName = run.info.userName();
    std::string namesWhy;
    request.otherNames = settings::loadOtherNames(files, run.paths.home(), namesWhy);
    HeaderLists& lists = run.lists;
    ScanOutcome out = scanMessageFile(files, request, lists.target(), progress);
    showScan(lists, run.place, out.result);
    if (!out.failure.empty()) return out;
    if (run.place.source == SourceKind::Inbox) {
        run.marks.applyTo(lists.index);
        lists.messages.marksChanged();
    }
    run.info.texts[PacketInfo::kMessages] =
        std::to_string(run.place.messageCount()).substr(0, PacketInfo::kTextMax);
    return out;
}

}  // namespace packet
