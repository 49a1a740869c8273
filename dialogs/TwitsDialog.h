// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/Services.h"
#include "settings/TwitList.h"

namespace dialogs {

// "TWITS", caption "Setup Twits": the names and subjects to screen out. Add takes a text for the
// kind checked, Erase takes the chosen entry off, "?" says how it works; Continue keeps the
// list in "qv.twt", Escape leaves the file as it was.
class TwitsDialog final : public platform::Dialog {
  public:
    TwitsDialog(const platform::Services& services, std::string home);

    const settings::TwitList& twits() const { return m_twits; }
    // How an entry reads in the list.
    static std::string shown(const settings::Twit& twit);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void add();
    void erase();
    void fill(int select);

    platform::Services m_services;
    std::string m_home;
    settings::TwitList m_twits;
};

}  // namespace dialogs
