// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packet/CurrentScan.h"

namespace folders {

// What the folder commands ask of the window they work for.
class FolderHost {
  public:
    virtual ~FolderHost() = default;
    // Reads and shows the message at the reader's place.
    virtual void loadCurrentMessage() = 0;
    // Scans the current source where the user sees it.
    virtual packet::ScanResult scanShown() = 0;
};

}  // namespace folders
