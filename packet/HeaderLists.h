// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "packet/ConferenceTable.h"
#include "packet/MessageIndex.h"
#include "packet/MessageLines.h"
#include "packet/NameLists.h"
#include "packet/Place.h"
#include "packet/ReadMarks.h"
#include "packet/ScanTarget.h"
#include "platform/ListModel.h"

namespace packet {

// The main window's lists that index the current message file (the ids are the controls').
struct ListModels {
    platform::ListModel& sources;           // 539
    platform::ListModel& conferences;       // 532
    platform::ListModel& messages;          // 534
    platform::ListModel& confDescriptions;  // 530
    platform::ListModel& confNumbers;       // 531
    platform::ListModel& firstMessages;     // 533
    platform::ListModel& offsets;           // 535
    platform::ListModel& names;             // 536
    platform::ListModel& subjects;          // 537
    platform::ListModel& personal;          // 538
    platform::ListModel& dictionary;        // 570
};

// The header lists, and beside them the typed index that the scan builds in the same pass.
// The three lists of header offsets (533, 535, 538) show the index, as text made when asked.
struct HeaderLists : ListModels {
    explicit HeaderLists(const ListModels& models);
    ~HeaderLists();
    HeaderLists(const HeaderLists&) = delete;
    HeaderLists& operator=(const HeaderLists&) = delete;

    MessageIndex index;
    // The control file's conferences; the hidden lists 530 and 531 show it.
    ConferenceTable conferenceTable;
    // The descriptions the conference list (532) shows, in its order.
    std::vector<std::string> listedConferences;
    // The message list (534) shows these, made when asked for.
    MessageLines lines;
    // Beside each entry of the source list: the file of a folder, empty for INBOX and OUTBOX.
    std::vector<std::string> sourceFiles;
    // Made when first asked for, from the first file scanned in the run.
    NameLists pendingNames;
    // No scan has run yet: the first one keeps its texts for the names and subjects lists.
    bool firstScan = true;
    // The names and subjects lists, made if the first scan left them to be made.
    void fillNameLists() const { pendingNames.fill(lines, names, subjects); }
    // Where a scan of the current file puts what it builds.
    ScanTarget target() { return {index, lines, conferenceTable, listedConferences}; }
    // The conference list (532) made afresh from what the scans listed.
    void showConferences();
};

// Header lists of their own, for work without a main window (tools, tests, benchmarks).
struct StandaloneLists {
    platform::ListModel sources{true}, conferences{true}, messages{true}, confDescriptions{true},
        confNumbers{true}, firstMessages{true}, offsets{true}, names{true}, subjects{true}, personal{true},
        dictionary{true};
    HeaderLists lists{ListModels{sources, conferences, messages, confDescriptions, confNumbers, firstMessages,
                                 offsets, names, subjects, personal, dictionary}};
};

// The message list's marks of the lines not read yet: inbox messages without a read mark.
class UnreadLines final : public platform::ListMarks {
  public:
    UnreadLines(const MessageIndex& index, const Place& place, const ReadMarks& marks)
        : m_index(index), m_place(place), m_marks(marks) {}
    platform::ListMark markAt(platform::ListIndex entry) const override;

  private:
    const MessageIndex& m_index;
    const Place& m_place;
    const ReadMarks& m_marks;
};

}  // namespace packet
