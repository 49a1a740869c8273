#pragma once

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
    virtual Clipboard& clipboard() = 0;
};

}  // namespace platform
