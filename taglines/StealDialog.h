// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "packet/RunState.h"
#include "platform/Dialog.h"

namespace taglines {

// "STEALTAG": the text to keep as a tagline, carried in and out by the scratch text. Its
// "and stop asking!" box, ticked on OK, turns Ask When Auto-Grabbing off for the run.
class StealDialog final : public platform::Dialog {
  public:
    static constexpr std::size_t kTextMax = 254;

    StealDialog(std::string& scratch, packet::TaglineOptions& options);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    std::string& m_scratch;
    packet::TaglineOptions& m_options;
};

}  // namespace taglines
