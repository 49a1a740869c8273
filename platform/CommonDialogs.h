// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Ui.h"

namespace platform {

enum class FileDialogMode { Open, Save };

// The file-open and file-save dialog. The name buffer holds a pattern such as "*.?W?"
// on entry; on OK (1) it holds the full path of the chosen file.
int fileDialog(Ui& ui, Files& files, FileDialogMode mode, const std::string& directory,
               std::string& nameBuffer);

// One edit field under a prompt. On OK (1) the text holds at most capacity - 1 bytes.
int inputDialog(Ui& ui, const std::string& caption, const std::string& prompt, std::string& text,
                int capacity);

class FileDialog final : public Dialog {
  public:
    FileDialog(Ui& ui, Files& files, FileDialogMode mode, std::string directory, std::string pattern);
    const std::string& chosen() const { return m_chosen; }
    const std::string& directory() const { return m_directory; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void fill();
    void enter(const std::string& sub);

    Ui& m_ui;
    Files& m_files;
    FileDialogMode m_mode;
    std::string m_directory;
    std::string m_pattern;
    std::string m_chosen;
};

class InputDialog final : public Dialog {
  public:
    InputDialog(const std::string& caption, const std::string& prompt, const std::string& text, int capacity);
};

}  // namespace platform
