// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/BulletinsDialog.h"

#include "resources/templates/Reader.h"

namespace reader {

namespace r = resources;

// Lists the names it is given, lets a double click stand for OK, and copies out the selected text
// when asked whether it can close.
BulletinsDialog::BulletinsDialog(std::vector<std::string> names)
    : Dialog("BULLETINS"), m_names(std::move(names)) {
    onDoubleClick(r::kBulletinsList, [this] { clicked(kOk); });
}

void BulletinsDialog::setUp() {
    platform::ListModel& list = this->list(r::kBulletinsList);
    for (const std::string& n : m_names) list.insert(-1, n);
    if (m_names.empty()) {
        control(r::kBulletinsTitle).setText("This packet has no bulletins.");
    } else {
        // Selected from the start, so OK straight away takes the first name.
        list.setSelection(0);
    }
}

bool BulletinsDialog::canClose() {
    m_chosen = list(r::kBulletinsList).selectedText();
    return true;
}

}  // namespace reader
