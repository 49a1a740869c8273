// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/Services.h"
#include "settings/SystemSettings.h"

namespace dialogs {

// "SYSTEM", caption "Setup System": the start-up and exit choices, the layout rows, the tagline
// separator and the quote characters, as "qv.sys" in the home directory keeps them. OK checks
// the separator and saves; Cancel keeps the file as it was.
class SystemDialog final : public platform::Dialog {
  public:
    SystemDialog(const platform::Services& services, std::string home);

    // What the controls say now.
    settings::SystemSettings chosen();

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void show(const settings::SystemSettings& system);

    platform::Services m_services;
    std::string m_home;
};

}  // namespace dialogs
