// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

#include "platform/Clipboard.h"
#include "platform/Dialog.h"

namespace platform {

enum class Buttons { Ok, YesNo, OkCancel };

// The answers a message box gives, with the desktop's own numbers.
namespace answer {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace answer

// Modal interaction: message boxes and dialogs. Each call returns when the user is done.
class Ui {
  public:
    virtual ~Ui() = default;
    // Text may hold CR LF line breaks.
    virtual int messageBox(std::string_view text, std::string_view caption, Buttons buttons) = 0;
    // 1 for OK, 2 for Cancel or Escape; a dialog that cannot be shown counts as cancelled.
    virtual int execute(Dialog& dialog) = 0;
    // A box with the text and one button, Stop, that closes by itself as soon as `ended` says
    // true; it is asked now and then, and the windows paint meanwhile. True when it closed by
    // itself, false on Stop: a click or Escape, never Return, so that a key pressed for the box
    // before it cannot stop what it waits for.
    virtual bool waitBox(std::string_view text, std::string_view caption,
                         const std::function<bool()>& ended) = 0;
    virtual Clipboard& clipboard() = 0;
};

}  // namespace platform
