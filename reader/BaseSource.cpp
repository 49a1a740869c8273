// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/BaseSource.h"

#include <algorithm>

#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/MessageLine.h"
#include "packet/Scanner.h"
#include "platform/MemoryFile.h"
#include "platform/Text.h"

namespace reader {

namespace h = packet::header;

namespace {

// The longest start of a UTF-8 text that fits `width` bytes without cutting a character.
std::string_view fitted(std::string_view text, std::size_t width) {
    // This early return also makes the text[end] read below valid, since the text is then longer
    // than `width`.
    if (text.size() <= width) return text;
    // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut
    // falls inside a character, so `end` moves back to that character's first byte. With width 4
    // and "abcé", bytes 3 and 4 are the é: `end` goes from 4 to 3 and "abc" is kept.
    std::size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void listConferences(messagebase::Base& base, packet::HeaderLists& lists, BaseListing& listing) {
    lists.conferences.clear();
    listing.conferences.clear();
    for (const messagebase::BoardEntry& board : base.boards()) {
        for (const messagebase::ConferenceEntry& c : base.conferences(board.id)) {
            // Conferences with no messages get no row, so listBase's default, the first row, has
            // something to show.
            if (c.messages == 0) continue;
            // The id goes in at the row the label took, not at the end, so a row number means the
            // same conference in both lists even when a later label lands above an earlier one.
            const platform::ListIndex at = lists.conferences.add(c.label);
            listing.conferences.insert(listing.conferences.begin() + at, c.id);
        }
    }
}

}  // namespace

void listBase(messagebase::Base& base, std::int64_t conference, const std::vector<std::string>& names,
              packet::HeaderLists& lists, packet::Place& place, BaseListing& listing) {
    packet::resetHeaderLists(lists, place);
    lists.conferenceTable.clear();
    listConferences(base, lists, listing);
    // Needs the conference list filled above. If that is empty too, `conference` stays 0 and an
    // empty message list is built.
    if (conference == 0 && !listing.conferences.empty()) conference = listing.conferences.front();
    listing.conference = conference;
    listing.messages.clear();
    const std::vector<messagebase::Listed> listed =
        conference ? base.messages(conference) : std::vector<messagebase::Listed>{};
    lists.index.reserve(listed.size());
    std::uint32_t block = 1;
    // The lines are hashed and added a few thousand at a time.
    constexpr std::size_t kLinesAtOnce = 4096;
    std::vector<packet::MessageLines::Hashed> hashed;
    hashed.reserve(std::min(listed.size(), kLinesAtOnce));
    std::string longer;
    // The hashed lines and the long texts gathered with them are handed over and cleared as a
    // pair; clearing just one would leave them out of step.
    const auto addLines = [&] {
        lists.lines.add(hashed, longer);
        hashed.clear();
        longer.clear();
    };
    for (const messagebase::Listed& m : listed) {
        packet::MessageRecord r;
        r.block = block++;
        r.blocks = 1;
        r.number = m.number;
        r.reference = m.reference;
        r.flags = packet::flag::kUtf8 | packet::flag::kLongFields;
        if (m.read) r.flags |= packet::flag::kRead;
        if (std::any_of(names.begin(), names.end(),
                        [&m](const std::string& n) { return packet::isAddressedTo(m.to, n); }))
            r.flags |= packet::flag::kPersonal;
        lists.index.add(r);
        packet::MessageLines::Shown shown;
        shown.text = {m.to, m.from, m.subject};
        shown.encoding.fill(platform::Encoding::Utf8);
        // Whole, as long texts: the base's are UTF-8, not a header's 25 bytes.
        shown.isLong.fill(true);
        shown.line = platform::Encoding::Utf8;
        packet::MessageLines::hash(shown, hashed.emplace_back(), longer);
        // 10,000 messages go over as 4096, 4096 and a rest of 1808, which the call after the loop
        // adds.
        if (hashed.size() == kLinesAtOnce) addLines();
        // One id for each record added to the index, in the same order: listBaseAt relies on it to
        // turn an id into a position.
        listing.messages.push_back(m.id);
    }
    if (!hashed.empty()) addLines();
    // A conference asked for by id may have no row, as when it holds no messages; the selection is
    // then not set here.
    const auto at = std::find(listing.conferences.begin(), listing.conferences.end(), conference);
    if (at != listing.conferences.end())
        lists.conferences.setSelection(static_cast<platform::ListIndex>(at - listing.conferences.begin()));
    place.setMessageCount(static_cast<platform::ListIndex>(listing.messages.size()));
    packet::countPersonalMail(lists, place);
    // The names are kept on the first scan alone, and after the last batch, so that they cover all
    // the lines.
    if (lists.firstScan) lists.pendingNames.keep(lists.lines);
    lists.firstScan = false;
}

bool listBaseAt(messagebase::Base& base, messagebase::MessageId id, const std::vector<std::string>& names,
                packet::HeaderLists& lists, packet::Place& place, BaseListing& listing) {
    const auto stored = base.message(id);
    if (!stored) return false;
    std::int64_t conference = 0;
    // A stored message names its board and a conference number, while listBase wants the
    // conference's id, so the id is looked up through the boards.
    for (const messagebase::BoardEntry& b : base.boards()) {
        if (b.name != stored->board) continue;
        for (const messagebase::ConferenceEntry& c : base.conferences(b.id)) {
            if (c.number == stored->conference) conference = c.id;
        }
    }
    // 0 must not reach listBase, which would take it as a wish for the first conference. Up to
    // here the lists are untouched; a false further down comes after they have been rebuilt.
    if (conference == 0) return false;
    listBase(base, conference, names, lists, place, listing);
    const auto at = std::find(listing.messages.begin(), listing.messages.end(), id);
    if (at == listing.messages.end()) return false;
    place.switchView(false, static_cast<platform::ListIndex>(at - listing.messages.begin()));
    return true;
}

void takeStored(const messagebase::Stored& stored, packet::CurrentMessage& current) {
    std::string body = stored.kludges;
    if (!body.empty()) body += '\n';
    body += stored.text;
    body += '\n';
    // No filler after the last line: the record's last block is as long as the text.
    const std::size_t block = static_cast<std::size_t>(h::kBlockSize);
    // Starts as blanks, so bytes that no field is written to are blank.
    std::string record(h::kSize, ' ');
    auto* rec = reinterpret_cast<unsigned char*>(record.data());
    rec[h::kStatus.offset] = static_cast<unsigned char>(stored.status);
    // A number of 0 is written as an empty field, not as "0"; the reference below is treated
    // alike.
    h::putText(rec, h::kNumber, stored.head.number ? std::to_string(stored.head.number) : std::string());
    h::putText(rec, h::kDate, stored.head.date);
    h::putText(rec, h::kTime, stored.head.time);
    h::putText(rec, h::kTo, fitted(stored.head.to, h::kTo.width));
    h::putText(rec, h::kFrom, fitted(stored.head.from, h::kFrom.width));
    h::putText(rec, h::kSubject, fitted(stored.head.subject, h::kSubject.width));
    h::putText(rec, h::kPassword, "");
    h::putText(rec, h::kReference, stored.head.reference ? std::to_string(stored.head.reference) : "");
    // The body's blocks rounded up, plus one for the header. Were a block 128 bytes, a body of 300
    // would give (300 + 127) / 128 + 1 = 4.
    h::putText(rec, h::kBlocks, std::to_string((body.size() + block - 1) / block + 1));
    rec[h::kActive.offset] = 0xE1;
    h::putWord(rec, h::kConference, stored.conference);
    h::putWord(rec, h::kLogical, 0);
    // Header and body make a one-message file in memory, so the message is read by the same
    // readMessageAt as one from a file. The encoding and the whole texts are set after that read,
    // so that they are what stays.
    platform::MemoryInFile file(record + body);
    packet::readMessageAt(file, 0, current);
    current.encoding = platform::Encoding::Utf8;
    current.longText = {stored.head.to, stored.head.from, stored.head.subject};
    current.longUtf8 = 7;
}

}  // namespace reader
