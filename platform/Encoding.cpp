// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Encoding.h"

namespace platform {

namespace utf8 {

namespace {
bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t sequenceAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    // The smallest second byte and the largest that keep the form shortest and in range.
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    if (b1 < low || b1 > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (!continuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return n;
}

namespace {
enum class Form { Broken, Ascii, MultiByte };

Form formOf(std::string_view text) {
    Form form = Form::Ascii;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = sequenceAt(text, i);
        if (n == 0) return Form::Broken;
        form = Form::MultiByte;
        i += n;
    }
    return form;
}
}  // namespace

bool isValid(std::string_view text) {
    return formOf(text) != Form::Broken;
}

bool isValidMultiByte(std::string_view text) {
    return formOf(text) == Form::MultiByte;
}

}  // namespace utf8

namespace {
// The bytes of the character at `at`: a stray byte of broken UTF-8 stands for one.
std::size_t stepAt(std::string_view text, std::size_t at) {
    const std::size_t len = utf8::sequenceAt(text, at);
    return len ? len : 1;
}
}  // namespace

std::size_t columns(std::string_view text, Encoding encoding) {
    if (encoding == Encoding::Cp437) return text.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) i += stepAt(text, i);
    return n;
}

std::size_t bytesOfColumns(std::string_view text, Encoding encoding, std::size_t count) {
    if (encoding == Encoding::Cp437) return count < text.size() ? count : text.size();
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) i += stepAt(text, i);
    return i;
}

std::string_view fitBytes(std::string_view text, Encoding encoding, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    if (encoding == Encoding::Cp437) return text.substr(0, maxBytes);
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = i + stepAt(text, i);
        if (next > maxBytes) break;
        end = i = next;
    }
    return text.substr(0, end);
}

}  // namespace platform
