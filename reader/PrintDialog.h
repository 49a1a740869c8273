// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"
#include "platform/Ui.h"

namespace reader {

// "PRINT": what to print and how many copies. It opens with the message body alone, one copy;
// for a file the copies are not asked.
class PrintDialog final : public platform::Dialog {
  public:
    static constexpr int kMostCopies = 99;

    struct Choice {
        bool header = false;
        bool body = true;
        bool all = false;  // every message of the source, not the message area
        int copies = 1;
    };

    explicit PrintDialog(platform::Ui& ui, bool toFile = false);
    // What was chosen; valid once the dialog has ended with OK.
    const Choice& choice() const { return m_choice; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    platform::Ui& m_ui;
    bool m_toFile;
    Choice m_choice;
};

}  // namespace reader
