// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/PrintDialog.h"

#include <charconv>

#include "resources/templates/Reader.h"

namespace reader {

namespace r = resources;

// Fills the controls from a freshly built Choice, then reads them back when the dialog is asked to
// close and checks them as a whole. The values go to a local Choice first and reach m_choice only
// after both checks pass, so a refused close leaves the stored choice as it was.
PrintDialog::PrintDialog(platform::Ui& ui, bool toFile) : Dialog("PRINT"), m_ui(ui), m_toFile(toFile) {}

void PrintDialog::setUp() {
    const Choice start;
    control(r::kPrintHeader).setChecked(start.header ? 1 : 0);
    control(r::kPrintBody).setChecked(start.body ? 1 : 0);
    control(r::kPrintAll).setChecked(start.all ? 1 : 0);
    control(r::kPrintCopies).setText(std::to_string(start.copies));
    control(r::kPrintCopies).setEnabled(!m_toFile);
}

bool PrintDialog::canClose() {
    Choice c;
    c.header = control(r::kPrintHeader).checked() != 0;
    c.body = control(r::kPrintBody).checked() != 0;
    c.all = control(r::kPrintAll).checked() != 0;
    const std::string copies = m_toFile ? std::string("1") : control(r::kPrintCopies).text();
    // from_chars skips no blanks and takes no plus sign, and the end test refuses leftovers: "5x"
    // stops at the x and is refused, as is an empty text.
    const auto [end, err] = std::from_chars(copies.data(), copies.data() + copies.size(), c.copies);
    if (err != std::errc() || end != copies.data() + copies.size() || c.copies < 1 ||
        c.copies > kMostCopies) {
        m_ui.messageBox("Copies must be a number from 1 to " + std::to_string(kMostCopies) + ".", "Quorvale",
                        platform::Buttons::Ok);
        return false;
    }
    if (!c.header && !c.body) {
        m_ui.messageBox("Nothing to print: check the message header, the body or both.", "Quorvale",
                        platform::Buttons::Ok);
        return false;
    }
    m_choice = c;
    return true;
}

}  // namespace reader
