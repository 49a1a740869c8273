// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "folders/FolderHost.h"
#include "packet/CurrentMessage.h"
#include "packet/CurrentScan.h"
#include "packet/SourceList.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Services.h"

namespace folders {

// "DATABASE", caption "Setup Database": the folders of the home directory, and New, Open,
// Rename, Delete, Help! and Mess+ on them.
class FolderDialog final : public platform::Dialog {
  public:
    // `current` is the message shown, which Add appends to a folder.
    FolderDialog(const packet::CurrentSource& run, const packet::CurrentMessage& current,
                 const platform::Services& services, FolderHost& host);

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
    // The listed folders, each with the file it was found in.
    packet::FileList entries();
    // Says what failed and that nothing changed.
    void unchanged(const std::string& what, const std::string& why);
    // The file of a listed folder: the one it was found in, or the one its name gives.
    std::string fileOf(int index);
    // Whether a folder other than entry `except` already has this file name: one listed, or
    // any file of the home directory, which a new folder must never overwrite.
    bool clashes(const std::string& fileName, int except);

    packet::CurrentSource m_run;
    platform::Services m_services;
    const packet::CurrentMessage& m_current;
    FolderHost& m_host;
    std::vector<std::string> m_files;  // beside each entry of the list: its file
};

}  // namespace folders
