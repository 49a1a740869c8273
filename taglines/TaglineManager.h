// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/CuePlayer.h"
#include "platform/Dialog.h"
#include "platform/Services.h"
#include "taglines/TaglineStore.h"

namespace taglines {

// "TAGLINES", caption "Setup Taglines": the lines of the tagline file in force in a sorted
// drop-down, the selection mode and the options. Add, Erase and Import write the file at
// once; OK takes the edit field's text as the current tagline, and the mode and options.
class TaglineManager final : public platform::Dialog {
  public:
    static constexpr std::size_t kEditMax = 254;
    static constexpr std::size_t kCurrentMax = 77;
    static constexpr const char* kHelpFile = "QVHLP.HLP";

    TaglineManager(TaglineStore& store, const platform::Services& services, platform::CuePlayer& cues);

  protected:
    void setUp() override;
    bool canClose() override;

  private:
    void loadList();
    // Writes the list; on a failure the list shows the file as it stayed.
    bool saveList();
    void add();
    void erase();
    void import();
    void help();
    // Next and Last: the entry after or before the selected one, stopping at the ends.
    void step(int by);
    void surfaceClicked();
    // Selects an entry and shows it in the edit field; -1 clears both.
    void show(int index);
    std::string typed();
    void box(const std::string& text);

    TaglineStore& m_store;
    platform::Services m_services;
    platform::CuePlayer& m_cues;
};

}  // namespace taglines
