#pragma once

#include <string>

namespace platform {

// Shows a help file at its index.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    virtual void showIndex(const std::string& helpFile) = 0;
};

// Until the help viewer is built: nothing is shown.
class NoHelpViewer final : public HelpViewer {
  public:
    void showIndex(const std::string&) override {}
};

}  // namespace platform
