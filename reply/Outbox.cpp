// SPDX-License-Identifier: GPL-3.0-or-later
#include "reply/Outbox.h"

#include <cstdio>
#include <optional>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "packet/MessageWriter.h"
#include "packet/PacketFiles.h"
#include "platform/Cp437.h"
#include "platform/Leftovers.h"
#include "platform/MemoryFile.h"
#include "platform/ProgramWait.h"
#include "platform/Text.h"
#include "settings/SystemSettings.h"

namespace reply {

using platform::Buttons;

// Walks the outbox message by message and writes a section for each one, even when a single reply
// makes the file needed; whether to return it is settled after the walk. The section names are
// offsets into these very bytes, so the outbox has to be packed as it was read here.
std::string replyHeadersDat(std::string_view outbox) {
    namespace h = packet::header;
    platform::MemoryInFile file{std::string(outbox)};
    packet::BlockStream in(file);
    packet::MessageWalk walk(in);
    packet::MessageWalk::Message m;
    std::string out;
    bool needed = false;
    while (walk.next(m)) {
        // Without the record's bytes there is no header or body to read, so the walk ends; the
        // sections made so far still count.
        const unsigned char* record = walk.bytes(m);
        if (!record) break;
        const std::string_view body(reinterpret_cast<const char*>(record) + h::kSize,
                                    static_cast<std::size_t>(m.length() - h::kSize));
        const bool utf8 = packet::isUtf8Body(body);
        const platform::Encoding encoding = utf8 ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
        const packet::QwkeLines qwke = packet::qwkeLinesOf(body, encoding);
        // The Message-ID answered: a kludge line of those after QWKE's, or first in the body.
        std::string inReplyTo;
        const std::vector<std::string> lines = packet::splitBody(body, encoding).lines;
        // Only the unbroken run of kludge lines is searched. The first other line ends it, so an
        // "@REPLY: " further down in the reply's own text is not taken for the id answered.
        for (std::size_t i = qwke.lines; i < lines.size() && packet::isKludgeLine(lines[i]); ++i) {
            if (const auto id = packet::kludgeValue(lines[i], kReplyKludge)) {
                inReplyTo = utf8Of(*id, encoding);
                break;
            }
        }
        // Once set, this stays set: one reply that needs the file brings the sections of the plain
        // ones along.
        needed = needed || utf8 || qwke.lines > 0 || !inReplyTo.empty();
        char name[32];
        // A reply whose header starts at byte 256 gets "[100]". Sixteen hexadecimal digits, the
        // brackets, the line end and the terminator come to 21 bytes, within the buffer.
        std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(m.offset));
        out += name;
        if (utf8) out += "Utf8: true\r\n";
        // The sender under today's key and under the older one, which older importers read.
        struct Key {
            const char* name;
            h::Field field;
            packet::LongFields::Field text;
        };
        static constexpr Key kKeys[] = {{"To", h::kTo, packet::LongFields::kTo},
                                        {"Sender", h::kFrom, packet::LongFields::kFrom},
                                        {"From", h::kFrom, packet::LongFields::kFrom},
                                        {"Subject", h::kSubject, packet::LongFields::kSubject}};
        // storedReply puts a To or Subject line into the body only when the header could not hold
        // the text as typed. That whole text wins; the header field serves otherwise, and a text
        // empty in both places gets no key.
        for (const Key& k : kKeys) {
            const std::string_view whole = qwke.text[static_cast<std::size_t>(k.text)];
            const std::string_view text =
                whole.empty() ? platform::text::withoutTrailingBlanks(h::fieldView(record, k.field)) : whole;
            if (text.empty()) continue;
            // HEADERS.DAT is UTF-8; a UTF-8 message's header holds its texts in CP437.
            const bool inUtf8 = utf8 && (!whole.empty() || platform::utf8::isValid(text));
            // Texts of a CP437 reply are converted, and so are header bytes of a UTF-8 one that do
            // not form UTF-8. Plain ASCII comes out the same on either path.
            out.append(k.name).append(": ").append(inUtf8 ? std::string(text)
                                                          : platform::cp437::toUtf8(text));
            out.append("\r\n");
        }
        if (!inReplyTo.empty()) out.append("In-Reply-To: ").append(inReplyTo).append("\r\n");
        out += "\r\n";
    }
    return needed ? out : std::string();
}

// storedReply converts, cuts and wraps the texts first; the rest fills in the message's fields.
// Date and time go in as the caller gives them.
std::string replyBytes(const Draft& d, std::size_t footer, const std::string& date, const std::string& time) {
    const StoredReply stored = storedReply(d, footer);
    packet::OutgoingMessage m;
    m.status = d.isPrivate ? '*' : ' ';
    // In a reply packet the header's message number field carries the conference number, so the
    // same value goes here and into the conference field below.
    m.number = std::to_string(d.conference);
    m.date = date;
    m.time = time;
    m.to = stored.to;
    m.from = stored.from;
    m.subject = stored.subject;
    m.reference = d.reference;
    m.conference = d.conference;
    m.password = std::string(packet::header::kPassword.width, ' ');
    m.active = 0xE1;
    m.logical = {' ', ' '};
    m.netTag = ' ';
    m.lines = stored.lines;
    // 0xE3 cannot end lines here: in UTF-8 it is the first byte of the characters U+3000 to
    // U+3FFF, and each of them would read as a line break.
    if (stored.encoding == platform::Encoding::Utf8) m.lineEnd = '\n';
    return packet::encodeMessage(m);
}

// The outbox is named by the packet opened, so an empty name leaves no file to write to. The
// message is shown here, and a caller given false only has to stop.
bool outboxNamed(const packet::PacketInfo& info, platform::Ui& ui) {
    if (!info.outboxName.empty()) return true;
    ui.messageBox("No packet is open, so there is no outbox\r\nto store the reply in.", "Quorvale",
                  Buttons::Ok);
    return false;
}

namespace {
// The outbox with `reply` in place of the message whose header starts at `offset`; none when
// no message of the outbox starts there.
std::optional<std::string> replacedIn(const std::string& outbox, std::int64_t offset,
                                      const std::string& reply) {
    namespace h = packet::header;
    platform::MemoryInFile file{outbox};
    packet::BlockStream in(file);
    packet::MessageWalk walk(in);
    packet::MessageWalk::Message m;
    // The offset must be exactly where a message starts; one that falls inside a message or past
    // the last matches none.
    while (walk.next(m)) {
        if (m.offset != offset) continue;
        const auto at = static_cast<std::size_t>(m.offset);
        // The length is cut to what the outbox holds. With at + length beyond the end the append
        // below would throw; exactly at the end, as for the last reply, it adds nothing.
        const auto length = std::min(static_cast<std::size_t>(m.length()), outbox.size() - at);
        std::string out = outbox.substr(0, at);
        out += reply;
        // A reply of another size shifts the later ones: 512 bytes in place of 384 move them on by
        // 128, so offsets noted for them before no longer hold.
        out.append(outbox, at + length, std::string::npos);
        return out;
    }
    return std::nullopt;
}
}  // namespace

bool saveReply(platform::Files& files, platform::Ui& ui, const settings::Paths& paths,
               const packet::PacketInfo& info, const std::string& reply,
               std::optional<std::int64_t> replaces) {
    if (!outboxNamed(info, ui)) return false;
    const std::string work = paths.text(settings::Paths::kWork);
    // An outbox already there is written under the name it was found by, which may differ in case
    // from the packet's.
    const auto existing = files.lookup(work, info.outboxName);
    const std::string path = existing ? *existing : platform::joinPath(work, info.outboxName);
    std::string why;
    // Reads why when it is called, not where it is defined, so each path has to leave its reason
    // there first.
    const auto refuse = [&] {
        ui.messageBox(
            "The reply could not be stored in\r\n" + path + ": " + why + ".\r\nThe outbox is as it was.",
            "Quorvale", Buttons::Ok);
        return false;
    };
    if (replaces) {
        // The queued reply is written anew in its place: the whole file, or nothing of it.
        const auto before = existing ? platform::readWhole(files, *existing, why) : std::nullopt;
        // A missing outbox leaves why empty, since no read was tried, and gets its reason here.
        if (!before) {
            if (why.empty()) why = "it is not there";
            return refuse();
        }
        const auto after = replacedIn(*before, *replaces, reply);
        if (!after) {
            why = "the reply to replace is no longer there";
            return refuse();
        }
        // The new contents are complete in memory before the file is touched, so an offset without
        // a match is refused with nothing written.
        if (!platform::writeWhole(files, path, *after, why)) return refuse();
    } else {
        std::string bytes;
        // Only a file that starts here gets the title block; in an existing one it would land
        // between two replies.
        if (!existing) bytes = packet::titleBlock(info.boardId);
        bytes += reply;
        if (!files.append(path, bytes, why)) {
            // A new outbox that could not be written whole is not left behind, empty.
            if (!existing) {
                std::string ignored;
                files.remove(path, ignored);
            }
            return refuse();
        }
    }
    std::string ignored;
    // The reply is stored by now, so an odd size is reported but the result stays true.
    if (auto in = files.openRead(path, ignored); in && in->size() % packet::header::kBlockSize != 0) {
        ui.messageBox("Error! Generated reply packet is not a valid size!", "", Buttons::Ok);
    }
    return true;
}

void exportAtExit(platform::Files& files, platform::Ui& ui, platform::Launcher& launcher,
                  const settings::Paths& paths, const packet::PacketInfo& info) {
    if (!packet::checkPacketFiles(files, paths).outbox) return;
    // Setup, System may have answered the question for good.
    if (!settings::loadSystemSettings(files, paths.home()).packsOutbox() &&
        ui.messageBox("The OUTBOX contains messages.\r\nExport them to a reply packet?", "Quorvale",
                      Buttons::YesNo) != platform::answer::kYes) {
        return;
    }
    if (info.outboxName.empty()) {
        ui.messageBox("No packet was opened, so the outbox of no board\r\ncan be packed.", "Quorvale",
                      Buttons::Ok);
        return;
    }
    const std::string replies = paths.text(settings::Paths::kReplies);
    const std::string reply = platform::joinPath(replies, info.replyName);
    const auto old = files.lookup(replies, info.replyName);
    const std::string staging = platform::ownTemporaryName(reply);
    // The copy bears the reply packet's final name inside the staging directory, so the archiver
    // is never pointed at the real one.
    const std::string made = platform::joinPath(staging, info.replyName);
    // Removing the staging directory takes the half-made copy and HEADERS.DAT with it.
    const auto failed = [&](const std::string& reason) {
        std::string ignored;
        files.removeTree(staging, ignored);
        ui.messageBox("The reply packet " + reply + " could not be made: " + reason +
                          ".\r\nThe outbox stays, and the old reply packet is as it was.",
                      "Quorvale", Buttons::Ok);
    };
    std::string why;
    // A directory of this name may remain from a run that was cut short; its contents must not mix
    // with this packing.
    if (files.exists(staging)) files.removeTree(staging, why);
    if (!files.makePrivateDirectory(staging, why)) return failed("cannot make " + staging + ": " + why);
    // The archiver adds the outbox to the old reply packet's entries, in a copy of it.
    std::optional<std::string> before;
    // The old packet's bytes stay in before, to tell later whether the archiver changed the copy.
    // Without an old packet nothing is put in place.
    if (old) {
        before = platform::readWhole(files, *old, why);
        if (!before || !platform::writeWhole(files, made, *before, why))
            return failed("cannot copy " + *old + ": " + why);
    }
    const std::string work = paths.text(settings::Paths::kWork);
    const std::string outbox = platform::joinPath(work, info.outboxName);
    std::vector<std::string> command =
        packet::archiverCommand(paths.text(settings::Paths::kArchiver), made, outbox);
    // The reply packet's HEADERS.DAT, when the replies need one, is made beside the copy and
    // packed after the outbox.
    const auto outboxBytes =
        platform::readWhole(files, files.lookup(work, info.outboxName).value_or(outbox), why);
    // With an empty command the path must not be added: it would become the first element, which
    // is taken for the program.
    if (const std::string headers = outboxBytes ? replyHeadersDat(*outboxBytes) : std::string();
        !headers.empty() && !command.empty()) {
        const std::string path = platform::joinPath(staging, kHeadersDat);
        if (!platform::writeWhole(files, path, headers, why))
            return failed("cannot write " + path + ": " + why);
        command.push_back(path);
    }
    const std::string program = command.empty() ? std::string() : command.front();
    const auto started = launcher.start(command, false);
    if (!started.ok()) {
        files.removeTree(staging, why);
        ui.messageBox("PKZip failed!", "Quorvale", Buttons::Ok);
        return;
    }
    const auto ended = platform::awaitProgram(
        ui, launcher, started.handle,
        "PKZip is still packing\r\n" + reply + ".\r\nStop ends it; the old reply packet stays as it was.");
    if (!ended.ok()) return failed(platform::endReason(ended, program));
    // Without an old packet nothing was put at this path beforehand, so its absence shows that the
    // archiver made nothing.
    if (!files.exists(made)) return failed(program + " made no reply packet");
    // With an old packet the copy is there whatever the archiver did, so only a change in its
    // bytes shows that something was added.
    if (before && platform::readWhole(files, made, why) == before)
        return failed(program + " left the reply packet as it was");
    // The first step that touches the reply packet itself; the checks on the archiver's result
    // have to come before it.
    if (!files.move(made, reply, why)) return failed(why);
    // One of the same name in another case would be found in place of the new one.
    if (old && *old != reply) files.remove(*old, why);
    files.removeTree(staging, why);
}

}  // namespace reply
