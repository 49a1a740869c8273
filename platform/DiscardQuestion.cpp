// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DiscardQuestion.h"

namespace platform {

// Unmodified text passes without a question; otherwise only an OK answer gives true.
bool mayDiscard(const EditArea& area, Ui& ui) {
    if (!area.modified()) return true;
    return ui.messageBox(kDiscardQuestion, "Quorvale", Buttons::OkCancel) == answer::kOk;
}

}  // namespace platform
