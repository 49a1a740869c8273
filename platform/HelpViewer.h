// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// The help file, named without a directory: the help viewer knows where it lies.
inline constexpr const char* kHelpFile = "QVHLP.HLP";

// Shows a help file at its index.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    virtual void showIndex(const std::string& helpFile) = 0;
};

// Shows nothing: for work without a desktop.
class NoHelpViewer final : public HelpViewer {
  public:
    void showIndex(const std::string&) override {}
};

}  // namespace platform
