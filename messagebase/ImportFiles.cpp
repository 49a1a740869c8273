// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagebase/ImportFiles.h"

#include "messagebase/PacketDirectory.h"
#include "platform/Leftovers.h"

namespace messagebase {

// Imports a list of packets in turn, unpacking archives first, and counts those that went in.
// importFiles() gives each path a result, from the base or from the step that failed before it,
// and stores and reports it before deciding whether to go on; done() counts the good ones in that
// list.
std::size_t FilesImported::done() const {
    std::size_t n = 0;
    for (const FileImport& f : files) n += f.result.ok() ? 1 : 0;
    return n;
}

FilesImported importFiles(Base& base, platform::Files& files, const std::vector<std::string>& paths,
                          const Unpack& unpack, const std::string& scratch, const ImportOptions& options,
                          const std::function<void(const FileImport&)>& fileDone) {
    FilesImported out;
    for (const std::string& path : paths) {
        FileImport one{path, {}};
        std::string dir = path;
        std::string unpacked;
        std::string why;
        bool ready = true;
        if (!files.isDirectory(path)) {
            unpacked = platform::ownTemporaryName(platform::joinPath(scratch, "import"));
            // Something left under this name would be mixed with the new packet, and `unpack`
            // expects an empty directory.
            if (files.exists(unpacked)) files.removeTree(unpacked, why);
            ready = files.makePrivateDirectory(unpacked, why) && unpack(path, unpacked, why);
            dir = unpacked;
        }
        PacketDirectory packet;
        // The directory's name is a temporary one, so the archive's is passed on. For a directory
        // given by the caller it stays empty, and open() makes a name from the board's.
        if (ready)
            ready = packet.open(files, dir, unpacked.empty() ? std::string() : platform::fileName(path), why);
        if (ready) {
            one.result = base.import(packet.head(), packet, options);
        } else {
            one.result.status = ImportResult::Status::Failed;
            one.result.error = why;
        }
        // Only a directory made here is removed, and a failure to do so does not change the
        // packet's result.
        if (!unpacked.empty()) {
            std::string ignored;
            files.removeTree(unpacked, ignored);
        }
        out.added += one.result.added;
        out.files.push_back(one);
        if (fileDone) fileDone(one);
        if (one.result.status == ImportResult::Status::Stopped) {
            out.stopped = true;
            break;
        }
        if (one.result.status == ImportResult::Status::DiskFull) break;
    }
    return out;
}

}  // namespace messagebase
