// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/MessageLine.h"

#include <cstring>

#include "platform/Text.h"

namespace packet {

// Forms the text of a message list entry and decides whether a To field names the user. A line is
// built by appending to the caller's string, with both names cut at their second blank and the
// subject left whole. The cut names are views into the caller's text, so that text must outlive
// them.
std::string_view upToSecondBlank(std::string_view name) {
    const std::size_t first = name.find(' ');
    if (first == std::string_view::npos) return name;
    const std::size_t second = name.find(' ', first + 1);
    return second == std::string_view::npos ? name : name.substr(0, second);
}

std::string initials(std::string_view name, platform::Encoding encoding) {
    const auto first = [encoding](std::string_view t) {
        return t.substr(0, platform::bytesOfCharacters(t, encoding, 1));
    };
    std::string out(first(name));
    const std::size_t blank = name.find(' ');
    // A blank in the last place has nothing after it, so only the first character is returned.
    if (blank != std::string_view::npos && blank + 1 < name.size()) out.append(first(name.substr(blank + 1)));
    return out;
}

std::string messageLine(std::string_view from, std::string_view to, std::string_view subject) {
    std::string line;
    appendMessageLine(line, from, to, subject);
    return line;
}

void appendMessageLine(std::string& out, std::string_view from, std::string_view to,
                       std::string_view subject) {
    const std::string_view f = upToSecondBlank(from);
    const std::string_view t = upToSecondBlank(to);
    // The 6 is the two separators of three bytes each. The reserve may move the buffer of `out`,
    // so the fields must not be views into it.
    out.reserve(out.size() + f.size() + t.size() + subject.size() + 6);
    out.append(f).append(" > ").append(t).append(" : ").append(subject);
}

namespace {
// Bytes from 0x80 up are not word bytes, so a name may stand right beside one.
bool isWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

bool isAddressedTo(std::string_view to, std::string_view userName) {
    // Blanks around the name in the settings carry no meaning.
    userName = platform::text::withoutTrailingBlanks(userName);
    while (!userName.empty() && userName.front() == ' ') userName.remove_prefix(1);
    // An empty name matches nobody, and the size check keeps the subtraction for `places` from
    // wrapping.
    if (userName.empty() || userName.size() > to.size()) return false;
    using platform::text::foldAscii;
    // Where the name's first letter stands, in either case: most To fields have it nowhere.
    const auto lower = static_cast<char>(foldAscii(static_cast<unsigned char>(userName.front())));
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    // Only starts that leave room for the whole name: a name of 3 bytes in a field of 10 can start
    // at 0 to 7.
    const std::size_t places = to.size() - userName.size() + 1;
    for (std::size_t at = 0; at < places; ++at) {
        const auto* a = static_cast<const char*>(std::memchr(to.data() + at, lower, places - at));
        const auto* b = upper == lower
                            ? nullptr
                            : static_cast<const char*>(std::memchr(to.data() + at, upper, places - at));
        if (!a && !b) return false;
        // Jumps to the nearer of the two hits; the loop's increment then resumes one byte after
        // it.
        at = static_cast<std::size_t>((a && (!b || a < b) ? a : b) - to.data());
        if (!platform::text::equalsIgnoringCase(to.substr(at, userName.size()), userName)) continue;
        // A hit inside a longer word does not end the search: for ANN in "JOANN, ANN" the one at 2
        // fails because of the O before it, and the one at 7 is accepted.
        const bool startOk = at == 0 || !isWordByte(static_cast<unsigned char>(to[at - 1]));
        const std::size_t end = at + userName.size();
        const bool endOk = end == to.size() || !isWordByte(static_cast<unsigned char>(to[end]));
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace packet
