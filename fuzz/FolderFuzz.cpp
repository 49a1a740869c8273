// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a folder file: Trash of each listed message on a copy of it, a rename's copy
// under a new title, and Mess+ of a listed message into another folder. Each result must scan
// to what it should hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "folders/FolderFiles.h"
#include "fuzz/Scratch.h"
#include "packet/MessageBody.h"
#include "packet/Scanner.h"
#include "platform/DiskFiles.h"

namespace {

// The number of messages a scan of the file lists.
std::int64_t listed(platform::Files& files, const std::string& path, packet::StandaloneLists& own) {
    std::string why;
    std::shared_ptr<platform::InFile> in = files.openRead(path, why);
    if (!in) __builtin_trap();
    packet::Place state;
    packet::resetHeaderLists(own.lists, state);
    return packet::scanInto(own.lists, state, in, "", {}).messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Scratch scratch("qv-folder-fuzz");
    platform::DiskFiles files;
    const std::string folder = scratch.write("Work.db", data, size);
    packet::StandaloneLists own;
    const std::int64_t count = listed(files, folder, own);
    std::vector<std::int64_t> offsets;
    for (int i = 0; i < static_cast<int>(std::min<std::int64_t>(count, 4)); ++i)
        offsets.push_back(own.lists.index[i].offset());
    const std::string copy = scratch / "copy.db";
    std::string why;
    for (const std::int64_t offset : offsets) {
        if (!folders::copyMessageFile(files, folder, copy, std::nullopt, offset, why)) __builtin_trap();
        packet::StandaloneLists left;
        if (listed(files, copy, left) != count - 1) __builtin_trap();
    }
    // The rename's copy keeps every message under its new title, and Trash on the file itself
    // leaves one fewer.
    if (!folders::copyMessageFile(files, folder, copy, std::string("Renamed"), -1, why)) __builtin_trap();
    packet::StandaloneLists renamed;
    if (listed(files, copy, renamed) != count) __builtin_trap();
    if (!offsets.empty()) {
        // The copy holds no filler blocks: its messages may stand at other offsets.
        const std::int64_t last =
            renamed.lists.index[static_cast<int>(renamed.lists.index.size() - 1)].offset();
        if (!folders::copyMessageFile(files, copy, copy, std::nullopt, last, why)) __builtin_trap();
        packet::StandaloneLists left;
        if (listed(files, copy, left) != count - 1) __builtin_trap();
        // Mess+: the first listed message, read as the reader reads it, into a new folder.
        std::shared_ptr<platform::InFile> in = files.openRead(folder, why);
        packet::CurrentMessage message;
        if (!in || packet::readMessageAt(*in, offsets.front(), message) < 0) __builtin_trap();
        const std::string other = scratch / "Other.db";
        std::filesystem::remove(other);
        if (!folders::appendMessage(files, other, "Other", message, why)) __builtin_trap();
        packet::StandaloneLists appended;
        if (listed(files, other, appended) != 1) __builtin_trap();
    }
    // No temporary file stays behind.
    if (files.find(scratch.path(), "*.tmp").size() != 0) __builtin_trap();
    return 0;
}
