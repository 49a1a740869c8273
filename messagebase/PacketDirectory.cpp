// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/PacketDirectory.h"

#include "packet/BlockStream.h"
#include "packet/ControlFile.h"
#include "packet/HeaderRecord.h"
#include "packet/HeadersDat.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "platform/Text.h"

namespace messagebase {

namespace h = packet::header;

// Reads an unpacked QWK packet or reply packet from its directory as plain values. open() finds
// out which it is, fills m_head and builds a Reading, the state next() needs between calls. next()
// takes one message from the walk, joins its header record with what headers.dat holds for the
// same offset, and fills the caller's Message. The walk reads through the stream and the stream
// through the open file, so they are declared in that order and destroyed in reverse. next() gives
// nothing until an open() has succeeded; read() runs the whole sequence at once.
struct PacketDirectory::Reading {
    std::unique_ptr<platform::InFile> messages;
    std::unique_ptr<packet::BlockStream> stream;
    std::unique_ptr<packet::MessageWalk> walk;
    packet::HeadersDat headers;
    bool hasHeaders = false;
    // In a packet of today's boards, or in our own files, a body that reads as UTF-8 is UTF-8.
    bool detectUtf8 = false;
    bool sent = false;
    std::vector<packet::HeadersDat::IdTexts> ids;
    std::size_t nextIds = 0;
};

// Both are defined after Reading, because destroying what m_reading holds needs its full
// definition.
PacketDirectory::PacketDirectory() = default;
PacketDirectory::~PacketDirectory() = default;

namespace {

// A text of a control file: UTF-8 where it reads as such, else the PC's.
Text controlText(std::string_view bytes) {
    return {std::string(bytes),
            platform::utf8::isValidMultiByte(bytes) ? platform::Encoding::Utf8 : platform::Encoding::Cp437};
}

}  // namespace

// The new Reading is handed to m_reading only at the end, when nothing can fail any more. On
// false, m_head may be partly filled.
bool PacketDirectory::open(platform::Files& files, const std::string& dir, const std::string& packetName,
                           std::string& why) {
    m_head = {};
    m_error.clear();
    auto reading = std::make_unique<Reading>();
    std::string messagesPath;
    // This file decides the kind: with it the directory is an inbox, without it the first *.msg
    // file is taken as a reply packet.
    if (const auto control = files.lookup(dir, "control.dat")) {
        const auto bytes = platform::readWhole(files, *control, why);
        const auto data = bytes ? packet::parseControlFile(*bytes, why) : std::nullopt;
        if (!data) {
            why = *control + ": " + why;
            return false;
        }
        m_head.board = packet::boardIdentifier(data->info[packet::PacketInfo::kPacketId]);
        m_head.created = data->info[packet::PacketInfo::kCreation];
        m_head.kind = Kind::Inbox;
        for (const packet::Conference& entry : data->conferences.entries()) {
            // Entries with a negative number are left out of the list.
            if (entry.number < 0) continue;
            Conference c;
            c.number = entry.number;
            c.name = controlText(entry.name);
            m_head.conferences.push_back(std::move(c));
        }
        const auto found = files.lookup(dir, "messages.dat");
        if (!found) {
            why = dir + " has a CONTROL.DAT but no MESSAGES.DAT";
            return false;
        }
        messagesPath = *found;
    } else {
        const std::vector<std::string> outboxes = files.find(dir, "*.msg");
        if (outboxes.empty()) {
            why = dir + " holds neither a CONTROL.DAT nor a reply packet's message file";
            return false;
        }
        messagesPath = platform::joinPath(dir, outboxes.front());
        m_head.kind = Kind::Sent;
        reading->sent = true;
        reading->detectUtf8 = true;
    }
    reading->messages = files.openRead(messagesPath, why);
    if (!reading->messages) {
        why = messagesPath + ": " + why;
        return false;
    }
    const std::int64_t size = reading->messages->size();
    reading->stream = std::make_unique<packet::BlockStream>(*reading->messages);
    if (m_head.kind == Kind::Sent) {
        // A reply packet has no control file, so the board comes from the first block of the
        // message file. When that gives nothing, the file's name serves: myboard.msg gives
        // myboard.
        const unsigned char* block0 = reading->stream->at(0, h::kBlockSize);
        m_head.board =
            block0
                ? packet::blockTitle(std::string_view(reinterpret_cast<const char*>(block0), h::kBlockSize))
                : std::string();
        if (m_head.board.empty()) {
            const std::string name = platform::fileName(messagesPath);
            m_head.board = name.substr(0, name.rfind('.'));
        }
    }
    // A packet without this file is fine, but one that is there and cannot be read fails the whole
    // packet. Both readers get the size of the message file, since the entries are matched to
    // messages by their offsets in it.
    if (const auto headers = files.lookup(dir, "headers.dat")) {
        auto in = files.openRead(*headers, why);
        if (!in || !reading->headers.read(*in, size) ||
            !packet::HeadersDat::readIds(*in, size, reading->ids)) {
            // A null `in` means openRead() failed and `why` tells the reason; otherwise the
            // contents were refused, and a text is supplied here.
            why = *headers + ": " + (in ? std::string("it cannot be read") : why);
            return false;
        }
        reading->hasHeaders = true;
        reading->detectUtf8 = true;
    }
    reading->walk = std::make_unique<packet::MessageWalk>(*reading->stream);
    // Without a name given, the board MYBOARD becomes MYBOARD.REP for replies and MYBOARD.QWK for
    // an inbox.
    m_head.file =
        !packetName.empty() ? packetName : m_head.board + (m_head.kind == Kind::Sent ? ".REP" : ".QWK");
    m_reading = std::move(reading);
    return true;
}

// Sets every field of `m`, so a caller can pass the same one each time. False means the end or an
// error, and only error() tells them apart.
bool PacketDirectory::next(Message& m) {
    if (!m_reading) return false;
    Reading& r = *m_reading;
    packet::MessageWalk::Message found;
    if (!r.walk->next(found)) {
        if (r.walk->readError()) m_error = "the message file cannot be read";
        return false;
    }
    const unsigned char* record = r.walk->bytes(found);
    if (!record) {
        m_error = "the message file cannot be read";
        return false;
    }
    // The message's length takes in its header record, so the body is what remains after kSize
    // bytes.
    const std::string_view body(reinterpret_cast<const char*>(record) + h::kSize,
                                static_cast<std::size_t>(found.length() - h::kSize));
    const packet::HeadersDat::Section* section = r.hasHeaders ? r.headers.find(found.offset) : nullptr;
    const packet::MessageTexts texts = packet::messageTexts(record, body, section, r.detectUtf8);
    const packet::MessageLines::Shown shown = packet::shownLine(record, texts);
    // In the order of shown.text and shown.encoding, which the loop reads by the same index.
    Text* fields[] = {&m.to, &m.from, &m.subject};
    for (std::size_t f = 0; f < 3; ++f) {
        fields[f]->bytes = platform::text::trimTrailingBlanks(shown.text[f]);
        fields[f]->encoding = shown.encoding[f];
    }
    m.conference = h::conference(record);
    // A reply's number field holds its conference.
    m.number = r.sent ? 0 : h::number(record, h::kNumber);
    m.reference = h::number(record, h::kReference);
    m.date = platform::text::trimTrailingBlanks(h::fieldView(record, h::kDate));
    m.time = platform::text::trimTrailingBlanks(h::fieldView(record, h::kTime));
    m.status = static_cast<char>(record[h::kStatus.offset]);
    m.body.bytes.assign(body);
    m.body.encoding = texts.encoding;
    // `m` may still hold the ids of the message before, and not every message has an entry.
    m.messageId.clear();
    m.inReplyTo.clear();
    while (r.nextIds < r.ids.size() && r.ids[r.nextIds].offset < found.offset) ++r.nextIds;
    // The ids are walked beside the messages, not searched, which relies on both coming by
    // ascending offset. With ids at 128 and 640, a message at 384 passes the first, stops at the
    // second and gets none; 640 waits for its own message.
    if (r.nextIds < r.ids.size() && r.ids[r.nextIds].offset == found.offset) {
        m.messageId = r.ids[r.nextIds].messageId;
        m.inReplyTo = r.ids[r.nextIds].inReplyTo;
    }
    return true;
}

// A packet not opened, or an empty one, counts as wholly given, which also avoids dividing by
// zero.
double PacketDirectory::done() const {
    if (!m_reading || m_reading->stream->size() <= 0) return 1;
    return static_cast<double>(m_reading->walk->position()) / static_cast<double>(m_reading->stream->size());
}

bool PacketDirectory::read(platform::Files& files, const std::string& dir, const std::string& packetName,
                           Packet& packet, std::string& why) {
    PacketDirectory d;
    if (!d.open(files, dir, packetName, why)) return false;
    packet.head = d.head();
    packet.messages.clear();
    Message m;
    while (d.next(m)) packet.messages.push_back(m);
    // The loop ends in the same way at the end and on an error, so the error text decides. On
    // false, `packet` keeps the messages read before it.
    why = d.error();
    return why.empty();
}

}  // namespace messagebase
