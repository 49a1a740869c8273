#pragma once

#include <map>
#include <optional>
#include <string>

#include "packet/RunState.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Services.h"

namespace folders {

// "DATABASE", caption "Setup Database": the folders of the home directory, and New, Open,
// Rename, Delete, Help! and Mess+ on them.
class FolderDialog final : public platform::Dialog {
  public:
    FolderDialog(packet::RunState& run, const platform::Services& services);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void load();
    void newFolder();
    void openFolder();
    void renameFolder();
    void deleteFolder();
    void appendCurrent();
    void help();
    int box(const std::string& text, platform::Buttons buttons = platform::Buttons::Ok);
    // A folder name from the input dialog, refused (with its message) when it cannot serve;
    // `except` is the entry being renamed, whose file name may stay.
    std::optional<std::string> askName(std::string name, int capacity, int except);
    // The file of a listed folder: the one it was found in, or the one its name gives.
    std::string fileOf(const std::string& name) const;
    // Whether another listed folder than `except` already has this file name.
    bool clashes(const std::string& fileName, int except);
    // Selects the entry of this name: the whole name first, else the first it begins.
    void selectName(const std::string& name);

    packet::RunState& m_run;
    platform::Services m_services;
    std::map<std::string, std::string> m_files;  // listed name -> its file name
};

// The folder dialog's list of folders: the title of every "*.db" in the home directory.
std::map<std::string, std::string> listFolders(platform::Files& files, const std::string& home);

}  // namespace folders
