// SPDX-License-Identifier: GPL-3.0-or-later
#include "folders/FolderFiles.h"

#include "packet/BlockStream.h"
#include "packet/HeaderRecord.h"
#include "packet/MessageWalk.h"
#include "platform/Fatal.h"
#include "platform/Text.h"

namespace folders {

namespace h = packet::header;

std::string folderFileName(std::string_view folderName) {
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
        block.resize(static_cast<std::size_t>(got));
        found.push_back({packet::blockTitle(block), name});
    }
    return found;
}

void refreshSourceList(const packet::CurrentSource& run, platform::Files& files) {
    packet::fillSourceList(run.lists, folderTitles(files, run.paths.home()));
    packet::selectSourceInForce(run.lists, run.place);
}

bool createFolder(platform::Files& files, const std::string& path, std::string_view title, std::string& why) {
    return platform::writeWhole(files, path, packet::titleBlock(title), why);
}

bool appendMessage(platform::Files& files, const std::string& path, std::string_view titleIfNew,
                   const packet::CurrentMessage& message, std::string& why) {
    std::string bytes;
    if (!files.exists(path)) bytes = packet::titleBlock(titleIfNew);
    bytes.append(reinterpret_cast<const char*>(message.header.data()), h::kSize);
    const auto bodyLength = static_cast<std::size_t>(std::max(0, message.blockCount - 1)) * h::kBlockSize;
    bytes.append(message.body, 0, bodyLength);
    // A body that its file cut short is filled up with blanks, so that the folder keeps its blocks.
    bytes.append(bodyLength - std::min(bodyLength, message.body.size()), ' ');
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
    if (newTitle) block0 = packet::titleBlock(*newTitle);
    bool ok = out->write(block0);
    packet::MessageWalk walk(stream);
    packet::MessageWalk::Message m;
    while (ok && walk.next(m)) {
        if (m.offset == skipOffset) continue;
        const unsigned char* whole = walk.bytes(m);
        ok = whole && out->write(std::string_view(reinterpret_cast<const char*>(whole),
                                                  static_cast<std::size_t>(m.length())));
    }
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
