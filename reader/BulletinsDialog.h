// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Dialog.h"

namespace reader {

// "BULLETINS": the packet's bulletin files to choose one from. OK (or a double click) takes
// the selected one; with none, OK only closes, as Cancel does.
class BulletinsDialog final : public platform::Dialog {
  public:
    explicit BulletinsDialog(std::vector<std::string> names);
    // The file chosen with OK; empty when none was.
    const std::string& chosen() const { return m_chosen; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    std::vector<std::string> m_names;
    std::string m_chosen;
};

}  // namespace reader
