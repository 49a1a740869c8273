// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/CurrentScan.h"
#include "platform/Dialog.h"
#include "platform/Services.h"

namespace app {

// "PARUSE": scans the current message file while it shows, with a red bar for progress,
// then waits with its OK button shown pressed until the user clicks it.
class LoaderDialog final : public platform::Dialog {
  public:
    static constexpr platform::Rgb kBarColour{255, 0, 0};
    static constexpr int kBarLeft = 17;
    static constexpr int kBarTop = 22;
    static constexpr int kBarBottom = 88;

    LoaderDialog(const packet::CurrentSource& source, const platform::Services& services);
    const packet::ScanResult& result() const { return m_result; }

  protected:
    void setUp() override;

  private:
    packet::CurrentSource m_run;
    platform::Services m_services;
    packet::ScanResult m_result;
};

// Builds the loader and runs it; on return the header lists describe the current file. A file
// that cannot be read ends the program, as every fatal file error does.
packet::ScanResult runLoader(const packet::CurrentSource& source, const platform::Services& services);

}  // namespace app
