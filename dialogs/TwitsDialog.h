// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "platform/Services.h"
#include "settings/TwitList.h"

namespace dialogs {

// "TWITS", caption "Setup Twits": the names and subjects to screen out. Add takes a text for the
// kind checked, Erase takes the chosen entry off, "?" says how it works. The list is kept in
// "qv.twt" at each change, so that Continue, Escape and the close box all leave it kept.
class TwitsDialog final : public platform::Dialog {
  public:
    TwitsDialog(const platform::Services& services, std::string home);

    const settings::TwitList& twits() const { return m_twits; }
    // Whether the list was written to the file while the dialog ran.
    bool saved() const { return m_saved; }
    // How an entry reads in the list.
    static std::string shown(const settings::Twit& twit);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void add();
    void erase();
    void fill(int select);
    // Writes the list to the file; a failure is told.
    bool save();

    platform::Services m_services;
    std::string m_home;
    settings::TwitList m_twits;
    bool m_saved = false;
};

}  // namespace dialogs
