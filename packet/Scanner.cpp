// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/Scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageLine.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "platform/Text.h"

namespace packet {

namespace {

// Mail to the user's name or to one of the other names, or listed in PERSONAL.NDX.
bool isPersonal(std::string_view to, std::string_view userName, const ScanExtras& extras,
                std::int64_t offset) {
    if (isAddressedTo(to, userName)) return true;
    for (const std::string& name : extras.otherNames) {
        if (isAddressedTo(to, name)) return true;
    }
    return std::binary_search(extras.personalOffsets.begin(), extras.personalOffsets.end(), offset);
}

}  // namespace

ScanResult Scanner::scan(std::shared_ptr<platform::InFile> file, std::string_view userName,
                         const Progress& progress, const ScanExtras& extras) {
    namespace h = header;
    ScanResult result;
    if (!file || file->size() <= h::kSize) return result;
    BlockStream in(*file);
    result.found = true;
    result.fileSize = in.size();
    const std::int64_t size = in.size();

    // Per conference number: its entry in the conference table (-1 none, -2 not looked up yet),
    // and whether its description is known to be listed.
    std::vector<int> tableEntry(65536, -2);
    std::vector<bool> listed(65536, false);
    ConferenceTable& table = m_target.conferences;
    table.clearCounts();
    std::vector<std::string>& listedConferences = m_target.listedConferences;
    const auto less = [](const std::string& a, const std::string& b) {
        return platform::text::compareIgnoringCase(a, b) < 0;
    };

    std::int64_t count = 0;
    int previousConference = -1;
    // The conference last found in the table: one it does not list is shown under it.
    int found = table.lastFound();
    int lastWidth = -1;
    auto drawBar = [&](std::int64_t position) {
        const int w = static_cast<int>(position * kBarWidth / size);
        // Drawing the same bar again changes nothing on screen.
        if (w != lastWidth && progress) progress(w);
        lastWidth = w;
    };

    // Room for as many messages as the file could hold, a block each: what is not used is never
    // touched, so it costs no memory, and the lists never move to grow or to shrink.
    const auto most = static_cast<std::size_t>(size / h::kBlockSize);
    MessageIndex& index = m_target.index;
    index.reserve(static_cast<std::size_t>(index.size()) + most);
    m_target.lines.reserve(static_cast<std::size_t>(m_target.lines.count()) + most);

    MessageWalk walk(in);
    MessageWalk::Message m;
    while (walk.next(m)) {
        // The index counts in blocks, the lines number their texts: past what they can count,
        // nothing is listed.
        if (m.offset / h::kBlockSize > std::numeric_limits<std::uint32_t>::max() ||
            static_cast<std::size_t>(index.size()) == MessageLines::kMostMessages) {
            result.cutShort = true;
            break;
        }
        // The whole message, so that the body's first lines and its character set can be read.
        const unsigned char* rec = walk.bytes(m);
        if (!rec) break;
        const std::string_view body(reinterpret_cast<const char*>(rec) + h::kSize,
                                    static_cast<std::size_t>(m.length() - h::kSize));
        const HeadersDat::Section* section = extras.headers ? extras.headers->find(m.offset) : nullptr;
        const MessageTexts texts = messageTexts(rec, body, section, extras.detectUtf8 || section != nullptr);
        const bool utf8 = texts.encoding == platform::Encoding::Utf8;
        const MessageLines::Shown line = shownLine(rec, texts);
        const std::string_view to = line.text[LongFields::kTo];

        const int conference = h::conference(rec);
        if (conference != previousConference) {
            previousConference = conference;
            const auto c = static_cast<std::size_t>(conference);
            if (tableEntry[c] == -2) tableEntry[c] = table.find(conference);
            if (tableEntry[c] >= 0) found = tableEntry[c];
            if (!listed[c]) {
                const std::string description =
                    found < 0 ? std::to_string(conference) : table[found].description;
                // The list is kept in its sorted order: a description listed already, ignoring
                // case, lies where it would be put.
                const auto place =
                    std::lower_bound(listedConferences.begin(), listedConferences.end(), description, less);
                if (place == listedConferences.end() ||
                    !platform::text::equalsIgnoringCase(*place, description)) {
                    const auto at = static_cast<MessageIndex::Index>(place - listedConferences.begin());
                    listedConferences.insert(place, description);
                    index.insertConferenceFirst(at, index.size());
                }
                // A number of the control file always has the same description.
                if (tableEntry[c] >= 0) listed[c] = true;
            }
        }
        // The stream hashed the line's fields of what it looked at, on a thread of its own.
        m_target.lines.add(
            line, section && section->probes && foundOfThisBody(section, body) ? section->probes : nullptr);
        MessageRecord record;
        record.block = static_cast<std::uint32_t>(m.offset / h::kBlockSize);
        record.blocks = static_cast<std::uint32_t>(m.blocks);
        record.number = h::number(rec, h::kNumber);
        record.reference = h::number(rec, h::kReference);
        record.conference = static_cast<std::uint16_t>(conference);
        record.status = rec[h::kStatus.offset];
        record.flags = isPersonal(to, userName, extras, m.offset) ? flag::kPersonal : 0;
        if (utf8) record.flags |= flag::kUtf8;
        if (!texts.text[0].empty() || !texts.text[1].empty() || !texts.text[2].empty())
            record.flags |= flag::kLongFields;
        index.add(record);
        if (const int entry = tableEntry[static_cast<std::size_t>(conference)]; entry >= 0)
            table.count(entry, record.has(flag::kPersonal));
        ++count;
        if (count % 10 == 0) drawBar(walk.position());
        // What HEADERS.DAT says of the messages passed is needed no more.
        if (extras.headers && count % 4096 == 0) extras.headers->release(m.offset);
    }
    table.setLastFound(found);
    // Which message answers which is known once HEADERS.DAT is read to its end.
    if (extras.headers) {
        for (const HeadersDat::Answer& a : extras.headers->answers())
            index.setInReplyTo(index.find(a.from), a.to);
    }
    result.cutShort = result.cutShort || walk.cutShort();
    result.skippedBlocks = walk.skippedBlocks();
    result.readError = walk.readError();
    const std::int64_t pos = walk.position();
    drawBar(pos > size ? size : pos);
    m_target.lines.flush();
    result.messages = count;
    return result;
}

ScanResult scanInto(HeaderLists& lists, Place& state, std::shared_ptr<platform::InFile> file,
                    std::string_view userName, const Scanner::Progress& progress, const ScanExtras& extras) {
    const ScanResult result = Scanner(lists.target()).scan(std::move(file), userName, progress, extras);
    showScan(lists, state, result);
    return result;
}

void showScan(HeaderLists& lists, Place& state, const ScanResult& result) {
    lists.showConferences();
    if (lists.firstScan) lists.pendingNames.keep(lists.lines);
    lists.firstScan = false;
    state.setMessageCount(static_cast<Place::Index>(result.messages));
}

std::string currentFilePath(platform::Files& files, const settings::Paths& paths, const Place& state) {
    return sourceFilePath(files, paths, state.source, state.currentFile);
}

std::string sourceFilePath(platform::Files& files, const settings::Paths& paths, SourceKind kind,
                           const std::string& file) {
    if (file.empty()) return {};
    const std::string dir = kind == SourceKind::Folder ? paths.home() : paths.text(settings::Paths::kWork);
    if (auto found = files.lookup(dir, file)) return *found;
    return platform::joinPath(dir, file);
}

void resetHeaderLists(HeaderLists& lists, Place& state) {
    lists.conferences.clear();
    lists.listedConferences.clear();
    // The first scan's names and subjects are made before its texts go.
    lists.fillNameLists();
    lists.lines.clear();
    lists.index.clear();
    for (platform::ListModel* view : {&lists.messages, &lists.firstMessages, &lists.offsets, &lists.personal})
        view->setSelection(-1);
    state.reset();
}

void countPersonalMail(HeaderLists& lists, Place& state) {
    lists.index.listPersonal();
    state.setPersonalCount(static_cast<Place::Index>(lists.index.personal().size()));
}

}  // namespace packet
