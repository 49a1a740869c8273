#pragma once

#include "platform/Files.h"

namespace platform {

// The file services on the local disk.
class DiskFiles : public Files {
  public:
    std::string currentDirectory() override;
    std::optional<std::string> lookup(const std::string& dir, std::string_view name) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::vector<std::string> find(const std::string& dir, std::string_view pattern) override;
    std::vector<std::string> subdirectories(const std::string& dir) override;
    bool makeDirectory(const std::string& path, std::string& why) override;
    std::unique_ptr<InFile> openRead(const std::string& path, std::string& why) override;
    std::unique_ptr<OutFile> create(const std::string& path, std::string& why) override;
    bool append(const std::string& path, std::string_view bytes, std::string& why) override;
    bool move(const std::string& from, const std::string& to, std::string& why) override;
    bool remove(const std::string& path, std::string& why) override;

    // Every write to the disk goes through here; a test double may fail it part way.
    virtual bool writeBytes(int fd, std::string_view bytes, std::string& why);
};

}  // namespace platform
