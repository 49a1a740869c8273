#include "packet/MessageBody.h"

#include <algorithm>
#include <cstring>

#include "packet/HeaderRecord.h"

namespace packet {

namespace {

// Like strchr on a zero-terminated text: the next separator at or after `from`, or npos
// when a zero byte or the end comes first.
std::size_t nextSeparator(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == kLineSeparator) return i;
        if (text[i] == '\0') return std::string::npos;
    }
    return std::string::npos;
}

void split(std::string_view text, std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (std::size_t next = nextSeparator(text, 1); next != std::string::npos;
         next = nextSeparator(text, at)) {
        lines.emplace_back(text.substr(at, next - at));
        at = next + 1;
    }
}

}  // namespace

BodyLines splitBody(std::string_view body) {
    BodyLines out;
    if (nextSeparator(body, 1) != std::string::npos) {
        split(body, out.lines);
        return out;
    }
    // No separator before the first zero byte (or at all): clean the body and show that.
    std::string cleaned(body);
    out.cleaned = std::memchr(cleaned.data(), 0, cleaned.size()) != nullptr;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] == '\0') cleaned[i] = (i + 1 == cleaned.size()) ? kLineSeparator : ' ';
    }
    if (nextSeparator(cleaned, 1) != std::string::npos) {
        split(cleaned, out.lines);
    } else if (!cleaned.empty()) {
        out.lines.push_back(std::move(cleaned));
    }
    return out;
}

void wrapLine(std::string_view line, platform::Encoding encoding, std::vector<std::string>& out) {
    for (;;) {
        const std::size_t cut = platform::bytesOfColumns(line, encoding, kShownColumns);
        if (cut >= line.size()) break;
        // A blank that fits ends the piece; a word longer than the line is broken where it must.
        const std::size_t blank = cut > 1 ? line.rfind(' ', cut - 1) : std::string_view::npos;
        const std::size_t piece = blank != std::string_view::npos && blank > 0 ? blank + 1 : cut;
        out.emplace_back(line.substr(0, piece));
        line.remove_prefix(piece);
        // Blanks that would wrap onto a line of their own show nothing.
        if (line.find_first_not_of(' ') == std::string_view::npos) return;
    }
    out.emplace_back(line);
}

std::string shownText(const std::vector<std::string>& lines, platform::Encoding encoding) {
    std::vector<std::string> pieces;
    std::string text;
    for (const std::string& line : lines) {
        pieces.clear();
        wrapLine(line, encoding, pieces);
        for (const std::string& p : pieces) text.append(p).append("\r\n");
    }
    return text;
}

std::int64_t readMessageAt(platform::InFile& file, std::int64_t offset, CurrentMessage& m) {
    namespace h = header;
    if (!file.seek(offset)) return -1;
    if (file.read(reinterpret_cast<char*>(m.header.data()), h::kSize) != h::kSize) return -1;
    for (std::size_t i = 0; i < h::kFields.size(); ++i)
        m.fields[i] = h::fieldText(m.header.data(), h::kFields[i]);
    m.blockCount = h::blockCount(m.header.data());
    m.conference = h::conference(m.header.data());
    ++m.serial;
    const std::int64_t wanted = std::int64_t{std::max(m.blockCount - 1, 0)} * h::kBlockSize;
    // Only what lies in the file: a block count that runs past its end reads to the end.
    const std::int64_t available = std::max<std::int64_t>(0, file.size() - offset - h::kSize);
    const std::int64_t length = std::min(wanted, available);
    m.body.assign(static_cast<std::size_t>(length), ' ');
    if (length > 0 && file.read(m.body.data(), length) != length) return -1;
    return length;
}

}  // namespace packet
