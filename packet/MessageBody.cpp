#include "packet/MessageBody.h"

#include <algorithm>
#include <cstring>

#include "packet/HeaderRecord.h"

namespace packet {

namespace {

// Like strchr on the zero-terminated buffer: the next separator at or after `from`, or npos
// when a zero byte or the end comes first.
std::size_t nextSeparator(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == kLineSeparator) return i;
        if (text[i] == '\0') return std::string::npos;
    }
    return std::string::npos;
}

void split(const std::string& text, std::vector<std::string>& lines) {
    const std::size_t first = nextSeparator(text, 1);
    lines.push_back(text.substr(0, std::min<std::size_t>(first, 78)));
    std::size_t at = first + 1;
    for (;;) {
        const std::size_t next = nextSeparator(text, at);
        if (next == std::string::npos) return;
        lines.push_back(text.substr(at, std::min<std::size_t>(next - at, 79)));
        at = next + 1;
    }
}

}  // namespace

BodyLines splitBody(const std::string& body, std::size_t readLength) {
    BodyLines out;
    if (nextSeparator(body, 1) != std::string::npos) {
        split(body, out.lines);
        return out;
    }
    // No separator before the first zero byte (or at all): clean the read part and show that.
    readLength = std::min(readLength, body.size());
    std::string cleaned = body.substr(0, readLength);
    out.cleaned = std::memchr(cleaned.data(), 0, cleaned.size()) != nullptr;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        if (cleaned[i] == '\0') cleaned[i] = (i + 1 == cleaned.size()) ? kLineSeparator : ' ';
    }
    if (nextSeparator(cleaned, 1) != std::string::npos) {
        split(cleaned, out.lines);
    } else if (!cleaned.empty()) {
        out.lines.push_back(cleaned.substr(0, 78));
    }
    return out;
}

std::int64_t readMessageAt(platform::InFile& file, std::int64_t offset, const std::string& blankBody,
                           CurrentMessage& m) {
    namespace h = header;
    if (!file.seek(offset)) return -1;
    if (file.read(reinterpret_cast<char*>(m.header.data()), h::kSize) != h::kSize) return -1;
    for (std::size_t i = 0; i < h::kFields.size(); ++i)
        m.fields[i] = h::fieldText(m.header.data(), h::kFields[i]);
    m.blockCount = h::blockCount(m.header.data());
    m.conference = h::conference(m.header.data());
    m.body = blankBody;
    m.body.resize(CurrentMessage::kBodySize, ' ');
    const std::int64_t wanted =
        static_cast<std::int64_t>(std::clamp(m.blockCount - 1, 0, CurrentMessage::kBodyBlocks)) *
        h::kBlockSize;
    // Only what lies in the file: a block count that runs past its end reads to the end.
    const std::int64_t available = std::max<std::int64_t>(0, file.size() - offset - h::kSize);
    const std::int64_t length = std::min(wanted, available);
    if (length > 0 && file.read(m.body.data(), length) != length) return -1;
    return length;
}

}  // namespace packet
