// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// Text on the desktop's clipboard, as bytes with CR LF line breaks.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& bytes) = 0;
    virtual std::string text() const = 0;
};

}  // namespace platform
