// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/StealDialog.h"

#include "resources/templates/Taglines.h"

namespace taglines {

namespace r = resources;

// Keeps its own copy of the text but only a reference to the options, which must outlive the
// dialog.
StealDialog::StealDialog(std::string text, TaglineOptions& options)
    : Dialog("STEALTAG"), m_text(std::move(text)), m_options(options) {}

void StealDialog::setUp() {
    control(r::kStealText).setText(m_text);
    control(r::kStealStopAsking).setChecked(0);
}

bool StealDialog::canClose() {
    m_text = control(r::kStealText).text().substr(0, kTextMax);
    // An unticked box leaves the option as it was; it does not turn asking back on.
    if (control(r::kStealStopAsking).checked()) m_options.askWhenGrabbing = false;
    return true;
}

}  // namespace taglines
