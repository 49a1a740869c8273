// SPDX-License-Identifier: GPL-3.0-or-later
#include "taglines/Taglines.h"

#include <optional>

#include "resources/Cues.h"
#include "resources/Ids.h"
#include "taglines/StealDialog.h"
#include "taglines/TaglineManager.h"

namespace taglines {

// Connects the tagline commands to their handlers and gathers new taglines, either from marked
// text or from the end of a message being answered. Both ways share runStealDialog, whose empty
// result means that nothing is to be kept, and both end in the store's appendLine. Stealing also
// replaces the current tagline, while grabbing on a reply only adds to the file.
void bind(platform::CommandTable& commands, const platform::Services& services, platform::CuePlayer& cues,
          TaglineStore& store, platform::EditArea& area) {
    // The handlers copy the services but hold the store, the cue player and the edit area by
    // reference, so these must outlive the command table.
    commands.on(resources::cmd::kSetupTaglines, [&store, services, &cues] {
        // The cue is started first because runManager returns only when the dialog is closed.
        cues.play(resources::cue::kSetupTaglines);
        runManager(store, services, cues);
    });
    commands.on(resources::ctl::kSteal, [&store, &area] { steal(store, area); });
}

void runManager(TaglineStore& store, const platform::Services& services, platform::CuePlayer& cues) {
    TaglineManager manager(store, services, cues);
    services.ui.execute(manager);
}

namespace {
// The steal dialog on a text: the text it ended with on OK, nothing on Cancel.
std::optional<std::string> runStealDialog(TaglineStore& store, std::string text) {
    StealDialog dialog(std::move(text), store.options());
    if (store.ui().execute(dialog) != platform::Dialog::kOk) return std::nullopt;
    return dialog.text();
}

// The cast makes this a plain char, so it equals the message's byte whether char is signed or not.
constexpr char kFooterSeparator = static_cast<char>(0xFE);

// Only blanks are cut, and the result points into the given text: "  hi " has its first letter at
// 2 and its last at 3, which leaves 2 characters.
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
}  // namespace

void steal(TaglineStore& store, platform::EditArea& area) {
    const platform::EditArea::Selection marked = area.selection();
    // A tagline is one line: the breaks of a mark over several lines become blanks.
    const std::string text = area.textBetween(marked.start, marked.end);
    std::string oneLine;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping the first half of a CR LF pair makes one blank of it, so "a\r\nb" becomes "a
        // b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        oneLine += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    }
    // The cut comes after the breaks are joined, so a pair counts as one character of the 255.
    oneLine.resize(std::min<std::size_t>(oneLine.size(), kTaglineMax));
    if (oneLine.empty()) {
        store.ui().messageBox("Nothing marked to steal!", "Quorvale", platform::Buttons::Ok);
        return;
    }
    const std::optional<std::string> kept = runStealDialog(store, std::move(oneLine));
    if (!kept) return;
    store.setCurrent(*kept);
    // An empty text confirmed with OK clears the current tagline but adds no line to the file.
    if (!kept->empty()) store.appendLine(*kept);
}

std::string endingTagline(std::string_view message, char separator) {
    std::string_view last;
    for (std::size_t start = 0; start < message.size();) {
        std::size_t end = message.find('\n', start);
        if (end == std::string_view::npos) end = message.size();
        std::string_view line = message.substr(start, end - start);
        // trimmed cuts blanks only, so a line holding just a CR would otherwise pass for the last
        // line with text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!trimmed(line).empty()) last = trimmed(line);
        start = end + 1;
    }
    if (last.substr(0, 3) == "...") {
        // All the leading dots go, however many: ".....Bye" gives "Bye", and dots alone give an
        // empty result.
        const std::size_t text = last.find_first_not_of('.');
        return text == std::string_view::npos ? std::string() : std::string(trimmed(last.substr(text)));
    }
    // Other programs' footers mark the line with byte 254, ours with the separator of Setup,
    // System.
    for (const char sign : {kFooterSeparator, separator}) {
        // The braces make a string of these two characters; parentheses would read the first as a
        // count.
        const std::string mark{sign, ' '};
        if (last.substr(0, 2) != mark) continue;
        last.remove_prefix(2);
        // After the program mark comes the separator again, then the tagline.
        if (const std::size_t again = last.find(mark); again != std::string_view::npos) {
            // With '*' as separator, "* QV * Hi" is "QV * Hi" by now; the mark is found at 3, five
            // characters go and "Hi" is left. Without a second mark the whole rest is the tagline.
            last.remove_prefix(again + 2);
        }
        return std::string(trimmed(last));
    }
    return {};
}

void grabOnReply(TaglineStore& store, const std::string& key, std::string_view message, char separator) {
    taglines::TaglineState& state = store.state();
    // The key is noted only while Auto-Grab is on, so a message answered with it off can still be
    // looked at later in the run. Once noted, it is not offered again, even after a Cancel.
    if (!state.options.autoGrab || !state.grabbed.insert(key).second) return;
    const std::string found = endingTagline(message, separator);
    if (found.empty() || store.holds(found)) return;
    if (!state.options.askWhenGrabbing) {
        store.appendLine(found.substr(0, StealDialog::kTextMax));
        return;
    }
    const std::optional<std::string> kept = runStealDialog(store, found.substr(0, kTaglineMax));
    if (kept && !kept->empty()) store.appendLine(*kept);
}

}  // namespace taglines
