// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader/MessageView.h"

#include <algorithm>

#include "packet/MessageLine.h"
#include "platform/Text.h"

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
    if (to.find("ALL") != std::string::npos) return "0Z";
    // A bare address fills the field with no blank: its one letter would be in every other line.
    if (to.size() >= 25 && to.find(' ') == std::string::npos) return {};
    return packet::initials(to);
}

bool looksQuoted(std::string_view line) {
    // Up to five letters or blanks, then ">": "JS> ", " > ", "Anne> ".
    for (std::size_t i = 0; i < line.size() && i <= 5; ++i) {
        const char c = line[i];
        if (c == '>') return true;
        if (c != ' ' && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return false;
}

std::string numberText(const CurrentMessage& m, platform::ListIndex position, platform::ListIndex of) {
    return m.fields[CurrentMessage::kNumber] + std::to_string(position) + " of " + std::to_string(of);
}

namespace {
platform::ListIndex viewSize(const packet::Place& state) {
    return state.personalView() ? state.personalCount() : state.messageCount();
}
}  // namespace

std::vector<std::string> headerLines(const CurrentMessage& m, platform::ListIndex position,
                                     platform::ListIndex of) {
    const auto& f = m.fields;
    // The panel's values as they look: the blanks that pad a field are not seen there.
    const auto line = [](const char* label, const std::string& value) {
        return label + platform::text::trimTrailingBlanks(value);
    };
    return {
        line("Date: ", f[CurrentMessage::kDate] + " " + f[CurrentMessage::kTime]),
        line("To:   ", m.shown(packet::LongFields::kTo)),
        line("From: ", m.shown(packet::LongFields::kFrom)),
        line("Subj: ", m.shown(packet::LongFields::kSubject)),
        line("Conf: ", m.conferenceDescription),
        line("Num:  ", numberText(m, position, of)),
    };
}

std::vector<platform::Encoding> headerEncodings(const CurrentMessage& m) {
    // Date, Conf and Num are the PC set's, as the panel draws them.
    constexpr platform::Encoding kPc = platform::Encoding::Cp437;
    return {kPc,
            m.shownEncoding(packet::LongFields::kTo),
            m.shownEncoding(packet::LongFields::kFrom),
            m.shownEncoding(packet::LongFields::kSubject),
            kPc,
            kPc};
}

std::vector<std::string> headerLines(const packet::Place& state, const packet::CurrentMessage& message) {
    if (state.messageCount() <= 0) return {};
    return headerLines(message, state.position(), viewSize(state));
}

std::string fitColumns(std::string_view text, platform::Encoding encoding, std::size_t columns) {
    if (platform::columns(text, encoding) <= columns) return std::string(text);
    std::string cut(text.substr(0, platform::bytesOfColumns(text, encoding, columns - 1)));
    cut.append(encoding == platform::Encoding::Utf8 ? kCutMarkUtf8 : kCutMarkCp437);
    return cut;
}

void paintHeaderPanel(platform::Canvas& c, const packet::Place& state, const packet::CurrentMessage& message,
                      platform::ListIndex twitsHidden) {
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
    const auto& f = message.fields;
    const auto value = [&c](int x, int y, const std::string& text) { c.text({x, y}, text, kYellow, kNavy); };
    value(75, 7, f[CurrentMessage::kDate]);
    value(150, 7, f[CurrentMessage::kTime]);
    const auto field = [&](int y, packet::LongFields::Field which) {
        const platform::Encoding encoding = message.shownEncoding(which);
        c.text({75, y}, fitColumns(message.shown(which), encoding, kFieldColumns), kYellow, kNavy, encoding);
    };
    field(21, packet::LongFields::kTo);
    field(35, packet::LongFields::kFrom);
    field(49, packet::LongFields::kSubject);
    value(365, 7, numberText(message, state.position(), viewSize(state)));
    value(365, 21, message.conferenceDescription);
    value(365, 35, f[CurrentMessage::kReference]);
    value(365, 49, statusText(f[CurrentMessage::kStatus]));
    // Beside the longest status text.
    if (message.seen != CurrentMessage::Seen::Unmarked)
        value(kSeenX, 49, message.seen == CurrentMessage::Seen::New ? "New" : "Read");
    if (twitsHidden > 0) {
        const std::string hidden = std::to_string(twitsHidden) + " twits hidden";
        value(kTwitsRight - static_cast<int>(hidden.size()) * platform::Canvas::kCellWidth, kTwitsY, hidden);
    }
}

int colourLineCount(const ReaderState::ShownLines& shown) {
    // The empty line after the last line break is not a line of the text.
    const int total = static_cast<int>(shown.lines.size());
    return total > 1 && shown.lines.back().empty() ? total - 1 : total;
}

ReaderState::ShownLines shownLinesOf(std::string_view text, platform::Encoding encoding) {
    ReaderState::ShownLines out;
    out.encoding = encoding;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("\r\n", at);
        out.lines.emplace_back(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 2;
    }
    return out;
}

int artTopLimit(const packet::AnsiScreen& screen) {
    return std::max(0, screen.rows() - kArtRows);
}

void paintArt(platform::Canvas& c, const packet::AnsiScreen& screen, int top,
              const platform::ColourSettings& colours,
              const std::vector<reader::ReaderState::WordMark>& marks) {
    const platform::Rgb background = platform::Palette::colour(colours.background);
    c.rectangle(kColourArea, background, background, 1);
    top = std::clamp(top, 0, artTopLimit(screen));
    // One row more than fits whole, cut at the bottom.
    c.textGrid(kColourArea, screen.grid(top, kArtRows + 1));
    const platform::Rgb mark = platform::Palette::colour(colours.message);
    if (top > 0) c.text(kMoreAbove, kMarkUp, mark, background);
    if (top + kArtRows < screen.rows()) c.text(kMoreBelow, kMarkDown, mark, background);
    paintWordMarks(c, marks, top, true);
}

int colourTopLimit(const ReaderState::ShownLines& shown) {
    return std::max(0, colourLineCount(shown) - kColourLines);
}

void paintColourView(platform::Canvas& c, const packet::Place& state, const packet::CurrentMessage& message,
                     const ReaderState& view, const platform::ColourSettings& colours) {
    const platform::Rgb background = platform::Palette::colour(colours.background);
    c.rectangle(kColourArea, background, background, 1);
    const std::string initials = recipientInitials(message.fields[CurrentMessage::kTo]);
    if (state.messageCount() <= 0) return;
    const ReaderState::ShownLines& shown = view.shown;
    const int lines = colourLineCount(shown);
    const int top = std::clamp(view.colourTop, 0, colourTopLimit(shown));
    // Lines above the first one shown still decide where the tagline part starts; the
    // empty last line is drawn as the empty text it is.
    const int total = static_cast<int>(shown.lines.size());
    bool tagline = false;
    for (int i = 0; i < top + kColourLines && i < total; ++i) {
        const std::string_view line = shown.lines[static_cast<std::size_t>(i)];
        int colour = colours.message;
        const std::size_t gt = line.find('>');
        const std::size_t lt = line.find('<');
        if (tagline) {
            colour = colours.tags;
        } else if ((gt != std::string::npos && (lt == std::string::npos || gt < lt)) || looksQuoted(line)) {
            colour = colours.quote;
        } else if (!initials.empty() && line.find(initials) != std::string::npos) {
            colour = colours.quote;
        } else if (line.find("---") != std::string::npos && line.find("----") == std::string::npos) {
            colour = colours.tags;
            tagline = true;
        }
        if (i < top) continue;
        c.text({kColourLeft, kColourTop + platform::Canvas::kCellHeight * (i - top)},
               line.substr(0, platform::bytesOfColumns(line, shown.encoding, kColourColumns)),
               platform::Palette::colour(colour), std::nullopt, shown.encoding);
    }
    // Marks at the right edge: more lines above, more below.
    const platform::Rgb mark = platform::Palette::colour(colours.message);
    if (top > 0) c.text(kMoreAbove, kMarkUp, mark, std::nullopt);
    if (top + kColourLines < lines) c.text(kMoreBelow, kMarkDown, mark, std::nullopt);
    paintWordMarks(c, view.wordMarks, top, false);
}

void paintWordMarks(platform::Canvas& c, const std::vector<reader::ReaderState::WordMark>& marks, int top,
                    bool art) {
    const int shown = art ? kArtRows : kColourLines;
    for (const reader::ReaderState::WordMark& m : marks) {
        const int row = m.row - top;
        if (row < 0 || row >= shown) continue;
        c.frameRect(art ? artMarkAt(row, m.column, m.length) : wordMarkAt(row, m.column, m.length),
                    platform::Palette::colour(kWordMarkPen), 1);
    }
}

platform::Rect wordMarkAt(int row, int column, int length) {
    const int left = platform::Canvas::kCellWidth * column + kColourLeft;
    const int top = platform::Canvas::kCellHeight * row + kColourTop;
    return {left, top, left + platform::Canvas::kCellWidth * length, top + platform::Canvas::kCellHeight};
}

}  // namespace reader::view
