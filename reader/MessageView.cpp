#include "reader/MessageView.h"

#include <algorithm>

#include "packet/MessageLine.h"

namespace reader::view {

using packet::CurrentMessage;
using platform::Point;

std::string statusText(const std::string& s) {
    if (s.find('-') != std::string::npos) return "Public, Read";
    if (s.find('+') != std::string::npos) return "Private, Unread";
    if (s.find('*') != std::string::npos) return "Private, Read";
    return "Public, Unread";
}

std::string recipientInitials(const std::string& to) {
    return to.find("ALL") != std::string::npos ? "0Z" : packet::initials(to);
}

void paintHeaderPanel(platform::Canvas& c, const packet::ReaderState& state) {
    c.rectangle(kPanel, kNavy, kNavy, 3);
    const auto label = [&c](int x, int y, const char* text) { c.text({x, y}, text, kWhite, kNavy); };
    label(10, 7, "Date");
    label(10, 21, "To");
    label(10, 35, "From");
    label(10, 49, "Subj");
    label(300, 7, "Num");
    label(300, 21, "Conf");
    label(300, 35, "Ref");
    label(300, 49, "Status");
    if (state.messageCount() <= 0) return;
    const auto& f = state.current.fields;
    const auto value = [&c](int x, int y, const std::string& text) { c.text({x, y}, text, kYellow, kNavy); };
    value(75, 7, f[CurrentMessage::kDate]);
    value(150, 7, f[CurrentMessage::kTime]);
    value(75, 21, f[CurrentMessage::kTo]);
    value(75, 35, f[CurrentMessage::kFrom]);
    value(75, 49, f[CurrentMessage::kSubject]);
    const platform::ListIndex of = state.personalView() ? state.personalCount() : state.messageCount();
    value(365, 7,
          f[CurrentMessage::kNumber] + std::to_string(state.position()) + " of " + std::to_string(of));
    value(365, 21, state.current.conferenceDescription);
    value(365, 35, f[CurrentMessage::kReference]);
    value(365, 49, statusText(f[CurrentMessage::kStatus]));
}

void paintColourView(platform::Canvas& c, const packet::ReaderState& state, const platform::EditArea& area,
                     const platform::ColourSettings& colours) {
    const platform::Rgb background = platform::Palette::colour(colours.background);
    c.rectangle(kColourArea, background, background, 1);
    const std::string initials = recipientInitials(state.current.fields[CurrentMessage::kTo]);
    if (state.messageCount() <= 0) return;
    const int total = area.lineCount();
    const int n = std::min(total, kColourLines);
    bool tagline = false;
    for (int i = 0; i < n; ++i) {
        // The line without its break; the area's last line counts as empty.
        const std::string line =
            i + 1 < total ? area.textBetween(area.lineIndex(i), area.lineIndex(i + 1) - 2) : "";
        int colour = colours.message;
        const std::size_t gt = line.find('>');
        const std::size_t lt = line.find('<');
        if (tagline) {
            colour = colours.tags;
        } else if (gt != std::string::npos && (lt == std::string::npos || gt < lt)) {
            colour = colours.quote;
        } else if (!initials.empty() && line.find(initials) != std::string::npos) {
            colour = colours.quote;
        } else if (line.find("---") != std::string::npos && line.find("----") == std::string::npos) {
            colour = colours.tags;
            tagline = true;
        }
        c.text({6, 71 + 12 * i}, line.substr(0, kColourColumns), platform::Palette::colour(colour),
               std::nullopt);
    }
}

}  // namespace reader::view
