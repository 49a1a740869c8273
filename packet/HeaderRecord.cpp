// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/HeaderRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace packet::header {

std::string_view fieldView(const unsigned char* record, Field f) {
    const char* p = reinterpret_cast<const char*>(record + f.offset);
    // The search stops at the field's width, so a full field without a zero byte does not run into
    // the next one.
    const void* zero = std::memchr(p, 0, static_cast<std::size_t>(f.width));
    const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p)
                               : static_cast<std::size_t>(f.width);
    return {p, n};
}

namespace {
// The block-count rule in one pass: of its attempts, the longest that is a number is the run of
// digits after the leading blanks, up to the first other character (a NUL ends a field too).
int leadingDigits(const char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    int value = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
    return value;
}
}  // namespace

int blockCount(std::string_view field) {
    return leadingDigits(field.data(), std::min<std::size_t>(field.size(), 6));
}

int blockCount(const unsigned char* record) {
    return leadingDigits(reinterpret_cast<const char*>(record + kBlocks.offset),
                         static_cast<std::size_t>(kBlocks.width));
}

std::uint32_t number(const unsigned char* record, Field f) {
    const unsigned char* p = record + f.offset;
    const unsigned char* end = p + f.width;
    while (p < end && *p == ' ') ++p;
    std::uint32_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    return value;
}

int conference(const unsigned char* record) {
    // The low byte comes first: 0x2C 0x01 is 44 + 256 = 300.
    return record[kConference.offset] | (record[kConference.offset + 1] << 8);
}

void putText(unsigned char* record, Field f, std::string_view text) {
    // A longer text is cut at the width; one that fills the field gets neither blank nor zero byte
    // after it.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(f.width));
    std::memcpy(record + f.offset, text.data(), n);
    std::memset(record + f.offset + n, ' ', static_cast<std::size_t>(f.width) - n);
}

void putWord(unsigned char* record, Field f, int value) {
    // Only the low 16 bits are kept, so -1 is stored as FF FF, which conference() reads as 65535.
    record[f.offset] = static_cast<unsigned char>(value & 0xFF);
    record[f.offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace packet::header

namespace packet {

std::string titleBlock(std::string_view name) {
    std::string block(name.substr(0, header::kBlockSize));
    block.resize(header::kBlockSize, ' ');
    return block;
}

std::string blockTitle(std::string_view block) {
    // Without a zero byte find gives npos, and the minimum then takes the block size.
    return platform::text::trimTrailingBlanks(
        block.substr(0, std::min<std::size_t>(block.find('\0'), header::kBlockSize)));
}

}  // namespace packet
