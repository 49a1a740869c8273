// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TwitsDialog.h"

#include "platform/CommonDialogs.h"
#include "resources/templates/Dialogs.h"

namespace dialogs {

namespace r = resources;
using settings::Twit;
using settings::TwitKind;

namespace {
// As long as the longest field a message may carry (a long QWKE subject, say).
constexpr int kTextCapacity = static_cast<int>(settings::TwitList::kTextMax) + 1;
}  // namespace

// Add and Erase each change m_twits, refill the list control from it and then save, so the three
// stay in step as long as the write succeeds.
TwitsDialog::TwitsDialog(const platform::Services& services, std::string home)
    : Dialog("TWITS"), m_services(services), m_home(std::move(home)) {
    onCommand(r::kTwitsAdd, [this] { add(); });
    onCommand(r::kTwitsErase, [this] { erase(); });
    onCommand(r::kTwitsHelp, [this] {
        m_services.ui.messageBox(
            "Twits are the names and subjects you would rather\r\nnot read. Check To User, From User or "
            "Subject and\r\nAdd the text: Next and Last step over every message\r\nwhose field begins with "
            "it "
            "(case aside), and the\r\nmessage list marks it. Erase takes the chosen entry\r\noff the list. "
            "The list is kept in qv.twt as it changes.",
            "Quorvale", platform::Buttons::Ok);
    });
}

// The subject case leaves the switch for the last return, so every path yields a text.
std::string TwitsDialog::shown(const Twit& twit) {
    switch (twit.kind) {
        case TwitKind::To:
            return "To: " + twit.text;
        case TwitKind::From:
            return "From: " + twit.text;
        case TwitKind::Subject:
            break;
    }
    return "Subject: " + twit.text;
}

void TwitsDialog::setUp() {
    std::string why;
    // On failure m_twits is left untouched, and the list shown below comes from it in either case.
    if (auto loaded = settings::loadTwits(m_services.files, m_home, why)) {
        m_twits = std::move(*loaded);
    } else {
        m_services.ui.messageBox(why + "\r\nThe list starts empty; Continue writes it anew.", "Quorvale",
                                 platform::Buttons::Ok);
    }
    fill(-1);
}

// Rebuilds the rows from m_twits in the order of its entries. erase depends on that order, as it
// uses the row number as the entry number. A select of -1 leaves no row chosen.
void TwitsDialog::fill(int select) {
    platform::ListModel& l = list(r::kTwitsList);
    l.clear();
    for (const Twit& t : m_twits.entries()) l.insert(-1, shown(t));
    l.setSelection(select);
}

// The kind is settled before the text is asked for, so nobody types a name that then has no kind
// to go with it.
void TwitsDialog::add() {
    TwitKind kind;
    if (control(r::kTwitsTo).checked()) {
        kind = TwitKind::To;
    } else if (control(r::kTwitsFrom).checked()) {
        kind = TwitKind::From;
    } else if (control(r::kTwitsSubject).checked()) {
        kind = TwitKind::Subject;
    } else {
        m_services.ui.messageBox("Check To User, From User or Subject first.", "Quorvale",
                                 platform::Buttons::Ok);
        return;
    }
    std::string text;
    if (platform::inputDialog(m_services.ui, "Quorvale", "Name or subject to screen out:", text,
                              kTextCapacity) != kOk) {
        return;
    }
    const Twit twit{kind, settings::twitText(text)};
    // Tested after twitText has worked on the input, so a text that it reduces to nothing is
    // dropped without a message.
    if (twit.text.empty()) return;
    m_twits.add(twit);
    // The position is looked up after the insertion instead of being assumed to be the last one.
    fill(m_twits.find(twit));
    save();
}

void TwitsDialog::erase() {
    const int at = list(r::kTwitsList).selectedIndex();
    if (at < 0) return;
    m_twits.erase(static_cast<std::size_t>(at));
    // Keeps the selection at the same place, or on the new last row. Erasing row 2 of three gives
    // min(2, 1) = 1; erasing the sole row gives min(0, -1) = -1, no selection.
    fill(std::min(at, static_cast<int>(m_twits.entries().size()) - 1));
    save();
}

// A failure leaves m_twits as changed, so a later save writes the full list again.
bool TwitsDialog::save() {
    std::string why;
    if (settings::saveTwits(m_services.files, m_home, m_twits, why)) {
        // Never cleared again: one successful write is enough for the caller to have to refresh,
        // even if a later one fails.
        m_saved = true;
        return true;
    }
    m_services.ui.messageBox(why + "\r\nThe list is not saved.", "Quorvale", platform::Buttons::Ok);
    return false;
}

bool TwitsDialog::canClose() {
    // Saved already as it changed, unless that failed: Continue tries again.
    return save();
}

}  // namespace dialogs
