// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Files.h"

namespace platform {

// The file services on the local disk. Their current directory is the process's, or one
// given at construction: relative paths are then taken from there, and the process's own
// current directory is never changed.
class DiskFiles : public Files {
  public:
    DiskFiles() = default;
    explicit DiskFiles(std::string currentDirectory) : m_current(std::move(currentDirectory)) {}

    std::string currentDirectory() override;
    std::optional<std::string> lookup(const std::string& dir, std::string_view name) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
    std::vector<std::string> find(const std::string& dir, std::string_view pattern) override;
    std::vector<std::string> subdirectories(const std::string& dir) override;
    bool makeDirectory(const std::string& path, std::string& why) override;
    bool makePrivateDirectory(const std::string& path, std::string& why) override;
    bool removeTree(const std::string& path, std::string& why) override;
    int removeLeftovers(const std::string& dir) override;
    std::unique_ptr<InFile> openRead(const std::string& path, std::string& why) override;
    std::unique_ptr<OutFile> create(const std::string& path, std::string& why) override;
    bool append(const std::string& path, std::string_view bytes, std::string& why) override;
    bool move(const std::string& from, const std::string& to, std::string& why) override;
    bool moveUnsynced(const std::string& from, const std::string& to, std::string& why) override;
    bool remove(const std::string& path, std::string& why) override;
    bool link(const std::string& from, const std::string& to, std::string& why) override;

    // Every write to the disk goes through here; a test double may fail it part way.
    virtual bool writeBytes(int fd, std::string_view bytes, std::string& why);
    // Waits for the directory holding `path` to be on the disk: a file made or moved there
    // keeps its name after a crash.
    virtual void syncDirectoryOf(const std::string& path);

  private:
    bool moveFile(const std::string& from, const std::string& to, bool sync, std::string& why);
    // The path as the system takes it: a relative one from the current directory given, if any.
    std::string onDisk(const std::string& path) const;

    std::string m_current;
};

}  // namespace platform
