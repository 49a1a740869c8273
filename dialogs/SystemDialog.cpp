// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/SystemDialog.h"

#include <array>

#include "platform/HelpViewer.h"
#include "resources/templates/Dialogs.h"

namespace dialogs {

namespace r = resources;
using settings::Choice;
using settings::Layout;
using settings::SystemSettings;

namespace {

// Each row: its "Ask about" button and the choice beside it.
struct ChoiceRow {
    // The button that is checked when the field holds Choice::Ask.
    int ask;
    // The button that is checked when the field holds Choice::Act. With neither checked the field
    // is Choice::None.
    int act;
    // A pointer to member, so that show and chosen can run through the rows with one loop instead
    // of naming every setting.
    Choice SystemSettings::*field;
};
// show and chosen both read this table, so a row added here is both displayed and collected.
constexpr std::array kChoiceRows{
    ChoiceRow{r::kSystemStartupAskQwk, r::kSystemStartupOpenQwk, &SystemSettings::openPackets},
    ChoiceRow{r::kSystemStartupAskRep, r::kSystemStartupKeepRep, &SystemSettings::keepReplies},
    ChoiceRow{r::kSystemExitAskOutbox, r::kSystemExitArcOutbox, &SystemSettings::packOutbox},
    ChoiceRow{r::kSystemExitAskInbox, r::kSystemExitKeepInbox, &SystemSettings::keepInbox},
};

// Each layout row: its three buttons, in the order of Layout's First, Second and Hide.
struct LayoutRow {
    // The position matters: button i stands for the Layout value i + 1.
    std::array<int, 3> ids;
    Layout SystemSettings::*field;
};
constexpr std::array kLayoutRows{
    LayoutRow{{r::kSystemBarLeft, r::kSystemBarRight, r::kSystemBarHide}, &SystemSettings::buttonBar},
    LayoutRow{{r::kSystemListsTop, r::kSystemListsBottom, r::kSystemListsHide}, &SystemSettings::comboLists},
};

}  // namespace

// Defaults refills the controls from a freshly made SystemSettings and does not touch the file;
// the values are written when canClose saves them.
SystemDialog::SystemDialog(const platform::Services& services, std::string home)
    : Dialog("SYSTEM"), m_services(services), m_home(std::move(home)) {
    onCommand(r::kSystemDefaults, [this] { show(SystemSettings{}); });
    onCommand(r::kSystemHelp, [this] { m_services.help.showIndex(platform::kHelpFile); });
}

// Whatever the load returns is shown, even when it reports a problem. The controls are filled
// before the message box, so they already hold values while the user reads it.
void SystemDialog::setUp() {
    std::string why;
    show(settings::loadSystemSettings(m_services.files, m_home, why));
    if (!why.empty())
        m_services.ui.messageBox(why + "\r\nThe settings are shown as they start.", "Quorvale",
                                 platform::Buttons::Ok);
}

void SystemDialog::show(const SystemSettings& system) {
    for (const ChoiceRow& row : kChoiceRows) {
        control(row.ask).setChecked(system.*row.field == Choice::Ask ? 1 : 0);
        control(row.act).setChecked(system.*row.field == Choice::Act ? 1 : 0);
    }
    for (const LayoutRow& row : kLayoutRows) {
        // A field of value 2 checks the button at index 1 and clears the other two; a value of 0
        // clears all three.
        for (std::size_t i = 0; i < row.ids.size(); ++i)
            control(row.ids[i]).setChecked(static_cast<std::size_t>(system.*row.field) == i + 1 ? 1 : 0);
    }
    control(r::kSystemSeparator).setText(std::to_string(system.taglineSeparator));
    control(r::kSystemQuote).setText(system.quoteCharacters);
    control(r::kSystemPrintRaw).setChecked(system.printRaw ? 1 : 0);
    control(r::kSystemResizable).setChecked(system.resizableWindow ? 1 : 0);
}

// The reverse of show: reads the controls into a new SystemSettings and leaves the file and the
// controls alone.
SystemSettings SystemDialog::chosen() {
    SystemSettings s;
    for (const ChoiceRow& row : kChoiceRows) {
        // Act is tested first, so it wins should both buttons of a row be checked.
        s.*row.field = control(row.act).checked()   ? Choice::Act
                       : control(row.ask).checked() ? Choice::Ask
                                                    : Choice::None;
    }
    for (const LayoutRow& row : kLayoutRows) {
        // This value stays when no button of the row is checked. Otherwise the checked button's
        // index decides, so index 2 gives the value 3.
        s.*row.field = Layout::None;
        for (std::size_t i = 0; i < row.ids.size(); ++i) {
            if (control(row.ids[i]).checked()) s.*row.field = static_cast<Layout>(i + 1);
        }
    }
    // The result is not looked at here because canClose has parsed the same text successfully
    // before it calls chosen.
    settings::parseSeparator(control(r::kSystemSeparator).text(), s.taglineSeparator);
    s.quoteCharacters = control(r::kSystemQuote).text();
    s.printRaw = control(r::kSystemPrintRaw).checked() != 0;
    s.resizableWindow = control(r::kSystemResizable).checked() != 0;
    return s;
}

// Parses the separator before anything is written, so a bad number leaves the file as it was. Both
// a bad separator and a failed save tell the user and return false, with the controls still
// holding what was entered.
bool SystemDialog::canClose() {
    unsigned char separator = 0;
    if (!settings::parseSeparator(control(r::kSystemSeparator).text(), separator)) {
        m_services.ui.messageBox(
            "The tagline separator is the code of the character\r\nthat starts the tagline line: "
            "a number from 1 to 255.",
            "Quorvale", platform::Buttons::Ok);
        return false;
    }
    std::string why;
    if (!settings::saveSystemSettings(m_services.files, m_home, chosen(), why)) {
        m_services.ui.messageBox(why + "\r\nThe settings are not saved.", "Quorvale", platform::Buttons::Ok);
        return false;
    }
    return true;
}

}  // namespace dialogs
