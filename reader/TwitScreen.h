// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Files.h"
#include "platform/ListModel.h"
#include "reader/ReaderRun.h"
#include "settings/TwitList.h"

namespace reader {

// Which messages of the current source the twit list screens out, from their headers. Worked
// out when the reader first asks after a scan or a change of the list, and only when there are
// twits; it marks the screened lines of the message list beside their text.
class TwitScreen final : public platform::ListMarks {
  public:
    TwitScreen(const ReaderRun& run, platform::Files& files);
    ~TwitScreen() override;
    TwitScreen(const TwitScreen&) = delete;
    TwitScreen& operator=(const TwitScreen&) = delete;

    // Reads "qv.twt" again when next asked: the twits dialog has changed it.
    void reload();
    bool screened(platform::ListIndex ordinal) const;
    // How many messages of the source are screened out.
    platform::ListIndex hidden() const;

    platform::ListMark markAt(platform::ListIndex entry) const override;

  private:
    void refresh() const;
    bool upToDate() const;

    ReaderRun m_run;
    platform::Files& m_files;
    mutable bool m_loaded = false;
    mutable settings::TwitList m_twits;
    mutable std::vector<bool> m_screened;
    mutable platform::ListIndex m_hidden = 0;
    mutable std::uint64_t m_revision = 0;
    mutable bool m_current = false;
};

}  // namespace reader
