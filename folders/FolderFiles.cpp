// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/FolderFiles.h"

#include <algorithm>
#include <array>

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageBody.h"
#include "packet/MessageText.h"
#include "packet/MessageWalk.h"
#include "platform/Cp437.h"
#include "platform/Fatal.h"
#include "platform/Text.h"

namespace folders {

namespace h = packet::header;

// Turns folder names into file names and messages into the blocks a folder file stores, and lists,
// appends to and rewrites those files. A file is a title block followed by messages, each a header
// block and its body blocks. appendMessage() adds what folderCopy() builds, while
// copyMessageFile() takes messages over byte for byte from an existing file. The writing functions
// report failure as false with a reason in `why`; listing the folders treats an unreadable file as
// fatal.
std::string folderFileName(std::string_view folderName) {
    // Trimming comes before the cut, so a blank in eighth place survives and becomes "_": "My Mail
    // Box" gives "My_Mail_.db". Names alike in their first 8 characters share one file.
    std::string name = platform::text::trimTrailingBlanks(folderName).substr(0, 8);
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name + ".db";
}

std::string folderNameProblem(std::string_view folderName) {
    if (folderName.find('/') != std::string_view::npos || folderName.find('\0') != std::string_view::npos) {
        return "A folder name may not hold \"/\":\r\nits file must stay in the home directory.";
    }
    return {};
}

std::vector<packet::FolderFile> folderTitles(platform::Files& files, const std::string& home) {
    std::vector<packet::FolderFile> found;
    for (const std::string& name : files.find(home, "*.db")) {
        const std::string path = platform::joinPath(home, name);
        std::string why;
        auto in = files.openRead(path, why);
        if (!in) platform::fatalFileError("Cannot open " + path + ": " + why);
        std::string block(h::kBlockSize, '\0');
        const auto got = in->read(block.data(), h::kBlockSize);
        if (got < 0) platform::fatalFileError("Cannot read " + path);
        // A file shorter than a block is no error: the title is taken from the bytes that were
        // read, without the NULs of the unused rest.
        block.resize(static_cast<std::size_t>(got));
        found.push_back({packet::blockTitle(block), name});
    }
    return found;
}

void refreshSourceList(const packet::CurrentSource& run, platform::Files& files) {
    // The list is filled first, because the selection is made among the entries it then holds.
    packet::fillSourceList(run.lists, folderTitles(files, run.paths.home()));
    packet::selectSourceInForce(run.lists, run.place);
}

bool createFolder(platform::Files& files, const std::string& path, std::string_view title, std::string& why) {
    return platform::writeWhole(files, path, packet::titleBlock(title), why);
}

namespace {

bool beyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace

std::string folderCopy(const packet::CurrentMessage& message) {
    using platform::Encoding;
    // blockCount includes the header block: 5 means 4 blocks of body, and 0 or 1 means none. The
    // cut to this length also keeps the subtraction in the padding below from going under zero.
    const auto bodyLength = static_cast<std::size_t>(std::max(0, message.blockCount - 1)) * h::kBlockSize;
    std::string body = message.body.substr(0, bodyLength);
    // A body that its file cut short is filled up with blanks, so that the folder keeps its blocks.
    body.append(bodyLength - body.size(), ' ');
    std::string header(reinterpret_cast<const char*>(message.header.data()), h::kSize);
    const bool anyLong = std::any_of(message.longText.begin(), message.longText.end(),
                                     [](const std::string& t) { return !t.empty(); });
    // Only a CP437 message without long texts is kept as it is; a UTF-8 one goes on even when it
    // has none, since its lines must end in LF.
    if (!anyLong && message.encoding == Encoding::Cp437) return header + body;

    // The folder keeps what the packet said beside the message in the message itself: its long
    // texts as QWKE lines, in the message's character set, and a UTF-8 text in LF lines, which
    // the folder's scan reads as UTF-8 by its bytes alone. A CP437 message with a text that
    // CP437 cannot hold becomes UTF-8.
    static constexpr std::array<packet::CurrentMessage::Slot, 3> kSlots{
        packet::CurrentMessage::kTo, packet::CurrentMessage::kFrom, packet::CurrentMessage::kSubject};
    static constexpr std::array<const char*, 3> kKeys{"To: ", "From: ", "Subject: "};
    std::array<std::string, 3> text;
    Encoding target = message.encoding;
    for (std::size_t f = 0; f < 3; ++f) {
        text[f] = message.longText[f];
        // Bit f of longUtf8 belongs to text f, so 4 marks the subject alone as UTF-8. A text with
        // a clear bit is already in the message's character set.
        if (text[f].empty() || message.encoding == Encoding::Utf8 || ((message.longUtf8 >> f) & 1u) == 0)
            continue;
        if (const auto cp437 = platform::cp437::fromUtf8(text[f])) {
            text[f] = *cp437;
        } else {
            // One text that does not fit switches the whole message. Texts that earlier rounds
            // turned into CP437 are then taken afresh from longText below.
            target = Encoding::Utf8;
        }
    }
    if (target != message.encoding) {
        for (std::size_t f = 0; f < 3; ++f) {
            const bool utf8 = !message.longText[f].empty() && ((message.longUtf8 >> f) & 1u) != 0;
            // Every text in UTF-8, the header's own fields too where they are more than ASCII.
            if (message.longText[f].empty()) {
                const std::string field = platform::text::trimTrailingBlanks(message.fields[kSlots[f]]);
                // An ASCII field needs no line of its own, as its bytes are the same in both
                // character sets.
                if (beyondAscii(field)) text[f] = platform::cp437::toUtf8(field);
            } else {
                text[f] = utf8 ? message.longText[f] : platform::cp437::toUtf8(message.longText[f]);
            }
        }
    }
    // Splitting and finding the old QWKE lines both go by the message's own encoding, so they come
    // before the conversion to `target`. The old block is dropped because the new head takes its
    // place.
    std::vector<std::string> lines = packet::splitBody(body, message.encoding).lines;
    const std::size_t block = packet::qwkeLines(lines, message.encoding).lines;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(block));
    if (target != message.encoding) {
        for (std::string& l : lines) l = platform::cp437::toUtf8(l);
    }
    // Each line gets an ending, the last one too. `lines` is held by reference, so a call sees it
    // without the old block and already converted.
    const auto joined = [&](const std::vector<std::string>& head) {
        std::string out;
        const char end = target == Encoding::Utf8 ? '\n' : packet::kLineSeparator;
        for (const auto* part : std::array<const std::vector<std::string>*, 2>{&head, &lines}) {
            for (const std::string& l : *part) out.append(l).push_back(end);
        }
        return out;
    };
    std::vector<std::string> head;
    // The first pass builds the head from the texts at hand. A second is made only when the result
    // is to be UTF-8 but would not be recognised as such; it rebuilds the head with the header
    // fields added below.
    for (int pass = 0; pass < 2; ++pass) {
        head.clear();
        for (std::size_t f = 0; f < 3; ++f) {
            if (!text[f].empty()) head.push_back(kKeys[f] + text[f]);
        }
        // The block ends at a blank line, or at the kludges that follow it.
        if (!head.empty() && (lines.empty() || !packet::isKludgeLine(lines.front()))) head.emplace_back();
        // A UTF-8 message whose text is ASCII but for a header field: that field's line says
        // in which character set the folder reads the message.
        if (pass == 1 || target != Encoding::Utf8 || packet::isUtf8Body(joined(head))) break;
        for (std::size_t f = 0; f < 3; ++f) {
            const std::string field = platform::text::trimTrailingBlanks(message.fields[kSlots[f]]);
            if (text[f].empty() && beyondAscii(field) && platform::utf8::isValid(field)) text[f] = field;
        }
    }
    body = joined(head);
    // Adds between one blank and a whole block of them: a body of exactly two blocks grows to
    // three, and an empty one to one.
    body.append(h::kBlockSize - body.size() % h::kBlockSize, ' ');
    // The count in the header must match the new body, plus one for the header itself: 3 body
    // blocks are written as "4". It is taken after the padding, when the division leaves no
    // remainder.
    h::putText(reinterpret_cast<unsigned char*>(header.data()), h::kBlocks,
               std::to_string(body.size() / h::kBlockSize + 1));
    return header + body;
}

bool appendMessage(platform::Files& files, const std::string& path, std::string_view titleIfNew,
                   const packet::CurrentMessage& message, std::string& why) {
    std::string bytes;
    // Title and message go out in a single append, so a new file does not get its title in a
    // separate step. For an existing file `titleIfNew` is ignored.
    if (!files.exists(path)) bytes = packet::titleBlock(titleIfNew);
    bytes += folderCopy(message);
    return files.append(path, bytes, why);
}

bool copyMessageFile(platform::Files& files, const std::string& source, const std::string& target,
                     const std::optional<std::string>& newTitle, std::int64_t skipOffset, std::string& why) {
    auto in = files.openRead(source, why);
    if (!in) return false;
    auto out = files.create(target, why);
    if (!out) return false;
    packet::BlockStream stream(*in);
    const unsigned char* first = stream.at(0, std::min<std::int64_t>(h::kBlockSize, stream.size()));
    std::string block0 =
        first ? std::string(reinterpret_cast<const char*>(first),
                            static_cast<std::size_t>(std::min<std::int64_t>(h::kBlockSize, stream.size())))
              : std::string();
    // A new title replaces the first block entirely, even one that was short or could not be read.
    if (newTitle) block0 = packet::titleBlock(*newTitle);
    bool ok = out->write(block0);
    packet::MessageWalk walk(stream);
    packet::MessageWalk::Message m;
    // Only what the walk yields is written, so filler between messages disappears and later
    // messages move up. deleteShownMessage() computes the new offsets on this same packing, and
    // the two must stay in step.
    while (ok && walk.next(m)) {
        if (m.offset == skipOffset) continue;
        const unsigned char* whole = walk.bytes(m);
        ok = whole && out->write(std::string_view(reinterpret_cast<const char*>(whole),
                                                  static_cast<std::size_t>(m.length())));
    }
    // Checked before the commit, because a walk stopped by a read error also ends the loop, and a
    // shortened copy would otherwise replace the target.
    if (walk.readError()) {
        why = "read error";
        return false;
    }
    if (!ok || !out->commit()) {
        why = out->error().empty() ? "write error" : out->error();
        return false;
    }
    return true;
}

}  // namespace folders
