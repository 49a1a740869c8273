// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes through the message base's text paths. The first byte chooses the body's character
// set. The body in UTF-8 is well-formed whatever it was, and a CP437 one comes back byte for
// byte; split into text and kludges (QWKE lines, kludge lines, their ids), every part is
// well-formed and no line of the text is a kludge; folded and cut into words, each word is
// well-formed, non-empty and holds no ASCII capital or blank; the bytes as a query give phrases
// whose line, when one is found, is a line of the text; the parts stored and read back are the
// same, and the bytes themselves read as stored content are refused or read without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "messagebase/Content.h"
#include "messagebase/Text.h"
#include "packet/MessageText.h"
#include "platform/Cp437.h"
#include "platform/Encoding.h"

namespace t = messagebase::text;

namespace {

void checkLines(std::string_view text) {
    if (!platform::utf8::isValid(text)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const platform::Encoding encoding = (data[0] & 1) ? platform::Encoding::Utf8 : platform::Encoding::Cp437;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string utf8 = t::toUtf8(bytes, encoding);
    checkLines(utf8);
    if (encoding == platform::Encoding::Cp437 && platform::cp437::fromUtf8(utf8) != std::string(bytes))
        __builtin_trap();

    const t::Body body = t::splitBody(bytes, encoding);
    for (const std::string* part : {&body.text, &body.kludges, &body.messageId, &body.inReplyTo})
        checkLines(*part);
    for (std::size_t at = 0; at <= body.text.size();) {
        std::size_t end = body.text.find('\n', at);
        if (end == std::string::npos) end = body.text.size();
        const std::string_view line = std::string_view(body.text).substr(at, end - at);
        // A line of the text that reads as a kludge was one, and is not here (unless an LF inside a
        // line of a body that 0xE3 ends made it look like two).
        if (bytes.find('\n') == std::string_view::npos && packet::isKludgeLine(line)) __builtin_trap();
        at = end + 1;
    }

    const std::string folded = t::fold(utf8);
    checkLines(folded);
    for (const std::string& w : t::words(utf8)) {
        checkLines(w);
        if (w.empty()) __builtin_trap();
        for (const char c : w) {
            if ((c >= 'A' && c <= 'Z') || c == ' ' || c == '\n') __builtin_trap();
        }
    }

    const std::string_view line = t::lineWith(body.text, t::queryPhrases(utf8));
    if (!line.empty()) {
        const std::size_t at = static_cast<std::size_t>(line.data() - body.text.data());
        if (at > body.text.size() || (at > 0 && body.text[at - 1] != '\n')) __builtin_trap();
        const std::size_t end = at + line.size();
        if (end != body.text.size() && body.text[end] != '\n') __builtin_trap();
    }

    messagebase::ContentCodec codec;
    const messagebase::Content content{body.messageId, body.inReplyTo, body.kludges, body.text};
    std::string stored;
    codec.encode(content, stored);
    messagebase::Content back;
    if (!codec.decode(stored, back) || back.messageId != content.messageId ||
        back.inReplyTo != content.inReplyTo || back.kludges != content.kludges || back.text != content.text)
        __builtin_trap();
    codec.decode(bytes, back);
    return 0;
}
