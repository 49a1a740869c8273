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
#include "platform/Leftovers.h"
#include "platform/MemoryFile.h"
#include "platform/ProgramWait.h"
#include "platform/Text.h"
#include "settings/SystemSettings.h"

namespace reply {

using packet::CurrentMessage;
using platform::Buttons;

namespace {
constexpr std::size_t kLineMax = 255;
}

std::vector<std::string> replyBodyLines(const platform::EditArea& area, int shownUntil) {
    std::vector<std::string> out;
    const int lines = area.lineCount();
    for (int i = 0; i + 1 < lines; ++i) {
        const std::vector<std::string> pieces =
            i < shownUntil
                ? area.wrapped(i)
                : std::vector<std::string>{area.textBetween(area.lineIndex(i), area.lineIndex(i + 1) - 2)};
        for (const std::string& line : pieces) {
            if (line.empty()) out.emplace_back();
            // Cut where a character ends, so that a UTF-8 reply stays UTF-8.
            for (std::string_view rest = line; !rest.empty();) {
                std::string_view piece = platform::fitBytes(rest, area.encoding(), kLineMax);
                if (piece.empty()) piece = rest.substr(0, 1);
                out.emplace_back(piece);
                rest.remove_prefix(piece.size());
            }
        }
    }
    return out;
}

std::vector<std::string> qwkeHeaderLines(const CurrentMessage& current) {
    namespace h = packet::header;
    const std::string& to = current.longText[packet::LongFields::kTo];
    const std::string& subject = current.longText[packet::LongFields::kSubject];
    const auto tooLong = [](const std::string& t) {
        return t.size() > static_cast<std::size_t>(h::kTo.width);
    };
    if (!tooLong(to) && !tooLong(subject)) return {};
    std::vector<std::string> lines;
    if (tooLong(to)) lines.push_back("To: " + to);
    if (tooLong(subject)) lines.push_back("Subject: " + subject);
    lines.emplace_back();
    return lines;
}

std::string replyHeadersDat(std::string_view outbox) {
    namespace h = packet::header;
    platform::MemoryInFile file{std::string(outbox)};
    packet::BlockStream in(file);
    packet::MessageWalk walk(in);
    packet::MessageWalk::Message m;
    std::string out;
    bool needed = false;
    while (walk.next(m)) {
        const unsigned char* whole = walk.bytes(m);
        if (!whole) break;
        const std::string_view body(reinterpret_cast<const char*>(whole) + h::kSize,
                                    static_cast<std::size_t>(m.length() - h::kSize));
        const bool utf8 = packet::isUtf8Body(body);
        const platform::Encoding encoding = utf8 ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
        const packet::QwkeLines qwke = packet::qwkeLinesOf(body, encoding);
        needed = needed || utf8 || qwke.lines > 0;
        char name[32];
        std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(m.offset));
        out += name;
        if (utf8) out += "Utf8: true\r\n";
        static constexpr std::pair<const char*, h::Field> kKeys[] = {
            {"To", h::kTo}, {"From", h::kFrom}, {"Subject", h::kSubject}};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string_view text =
                qwke.text[i].empty()
                    ? platform::text::withoutTrailingBlanks(h::fieldView(whole, kKeys[i].second))
                    : qwke.text[i];
            // HEADERS.DAT is UTF-8: a text in another character set is left to the header and the body.
            if (!text.empty() && platform::utf8::isValid(text))
                out.append(kKeys[i].first).append(": ").append(text).append("\r\n");
        }
        out += "\r\n";
    }
    return needed ? out : std::string();
}

std::string replyBytes(const CurrentMessage& current, const ReplyFields& fields,
                       const std::vector<std::string>& lines) {
    namespace h = packet::header;
    const unsigned char* rec = current.header.data();
    packet::OutgoingMessage m;
    m.status = fields.status;
    m.number = std::to_string(fields.conference);
    m.date = fields.date;
    m.time = fields.time;
    m.to = current.fields[CurrentMessage::kTo];
    m.from = current.fields[CurrentMessage::kFrom];
    m.subject = current.fields[CurrentMessage::kSubject];
    m.reference = fields.reference;
    m.conference = fields.conference;
    // Carried over from the message read in; with none read yet, what a board expects of a
    // new message: a blank password, the active flag and a blank logical number.
    if (current.serial != 0) {
        m.password =
            std::string(reinterpret_cast<const char*>(rec + h::kPassword.offset), h::kPassword.width);
        m.active = rec[h::kActive.offset];
        m.logical = {rec[h::kLogical.offset], rec[h::kLogical.offset + 1]};
    } else {
        m.password = std::string(h::kPassword.width, ' ');
        m.active = 0xE1;
        m.logical = {' ', ' '};
    }
    m.netTag = ' ';
    m.lines = lines;
    return packet::encodeMessage(m);
}

bool outboxNamed(const packet::PacketInfo& info, platform::Ui& ui) {
    if (!info.outboxName.empty()) return true;
    ui.messageBox("No packet is open, so there is no outbox\r\nto store the reply in.", "Quorvale",
                  Buttons::Ok);
    return false;
}

bool saveReply(platform::Files& files, platform::Ui& ui, const settings::Paths& paths,
               const packet::PacketInfo& info, const CurrentMessage& current, const ReplyFields& fields,
               const std::vector<std::string>& lines) {
    if (!outboxNamed(info, ui)) return false;
    const std::string work = paths.text(settings::Paths::kWork);
    const auto existing = files.lookup(work, info.outboxName);
    const std::string path = existing ? *existing : platform::joinPath(work, info.outboxName);
    std::string bytes;
    if (!existing) bytes = packet::titleBlock(info.boardId);
    bytes += replyBytes(current, fields, lines);
    std::string why;
    if (!files.append(path, bytes, why)) {
        // A new outbox that could not be written whole is not left behind, empty.
        if (!existing) {
            std::string ignored;
            files.remove(path, ignored);
        }
        ui.messageBox(
            "The reply could not be stored in\r\n" + path + ": " + why + ".\r\nThe outbox is as it was.",
            "Quorvale", Buttons::Ok);
        return false;
    }
    std::string ignored;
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
    const std::string made = platform::joinPath(staging, info.replyName);
    const auto failed = [&](const std::string& reason) {
        std::string ignored;
        files.removeTree(staging, ignored);
        ui.messageBox("The reply packet " + reply + " could not be made: " + reason +
                          ".\r\nThe outbox stays, and the old reply packet is as it was.",
                      "Quorvale", Buttons::Ok);
    };
    std::string why;
    if (files.exists(staging)) files.removeTree(staging, why);
    if (!files.makePrivateDirectory(staging, why)) return failed("cannot make " + staging + ": " + why);
    // The archiver adds the outbox to the old reply packet's entries, in a copy of it.
    std::optional<std::string> before;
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
    if (!files.exists(made)) return failed(program + " made no reply packet");
    if (before && platform::readWhole(files, made, why) == before)
        return failed(program + " left the reply packet as it was");
    if (!files.move(made, reply, why)) return failed(why);
    // One of the same name in another case would be found in place of the new one.
    if (old && *old != reply) files.remove(*old, why);
    files.removeTree(staging, why);
}

}  // namespace reply
