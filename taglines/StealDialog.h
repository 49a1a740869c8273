// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "taglines/TaglineState.h"

namespace taglines {

// "STEALTAG": the text to keep as a tagline, given to it and taken back from it on OK. Its
// "and stop asking!" box, ticked on OK, turns Ask When Auto-Grabbing off for the run.
class StealDialog final : public platform::Dialog {
  public:
    static constexpr std::size_t kTextMax = 254;

    StealDialog(std::string text, TaglineOptions& options);
    // The text as the user left it (at most kTextMax bytes), once the dialog closed with OK.
    const std::string& text() const { return m_text; }

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    std::string m_text;
    TaglineOptions& m_options;
};

}  // namespace taglines
