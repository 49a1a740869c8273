// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Ui.h"

namespace settings {

// "NAMES", Setup Names: the user's other names of "qv.nam", added and deleted in a list; OK
// writes the file.
class NamesDialog final : public platform::Dialog {
  public:
    NamesDialog(platform::Ui& ui, platform::Files& files, std::string home);
    // The names as OK wrote them.
    const std::vector<std::string>& names() const { return m_names; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void add();
    void remove();

    platform::Ui& m_ui;
    platform::Files& m_files;
    std::string m_home;
    std::vector<std::string> m_names;
};

}  // namespace settings
