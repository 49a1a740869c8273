// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packet {

// The byte that ends every line of a message body.
inline constexpr char kLineSeparator = static_cast<char>(0xE3);

// The 128-byte message header of the QWK block format, decoded and encoded at fixed offsets.
namespace header {

inline constexpr int kSize = 128;
inline constexpr int kBlockSize = 128;

struct Field {
    int offset;
    int width;
};
inline constexpr Field kStatus{0, 1};
inline constexpr Field kNumber{1, 7};
inline constexpr Field kDate{8, 8};
inline constexpr Field kTime{16, 5};
inline constexpr Field kTo{21, 25};
inline constexpr Field kFrom{46, 25};
inline constexpr Field kSubject{71, 25};
inline constexpr Field kPassword{96, 12};
inline constexpr Field kReference{108, 8};
inline constexpr Field kBlocks{116, 6};
inline constexpr Field kActive{122, 1};
inline constexpr Field kConference{123, 2};
inline constexpr Field kLogical{125, 2};
inline constexpr Field kNetTag{127, 1};

// The fields in header order, as the fourteen current header fields copy them.
inline constexpr std::array<Field, 14> kFields{kStatus, kNumber,     kDate,     kTime,      kTo,
                                               kFrom,   kSubject,    kPassword, kReference, kBlocks,
                                               kActive, kConference, kLogical,  kNetTag};

using Bytes = std::array<unsigned char, kSize>;

// A field as text: at most its width, ended early by a zero byte. Padding blanks stay.
std::string_view fieldView(const unsigned char* record, Field f);
inline std::string fieldText(const unsigned char* record, Field f) {
    return std::string(fieldView(record, f));
}

// The block-count rule: the first 6 characters as a decimal number (leading blanks skipped,
// a number to the end), then 5, 4, ... 1 of them; 0 when no attempt is a number.
int blockCount(std::string_view field);
int blockCount(const unsigned char* record);

// The leading number of a numeric text field such as the message number or the reference:
// blanks before it are skipped, whatever follows its digits is not looked at; 0 when the
// field holds no number. The fields are at most 8 digits wide, so it fits.
std::uint32_t number(const unsigned char* record, Field f);

// The conference number: an unsigned little-endian word, 0 to 65535.
int conference(const unsigned char* record);

// ---- writing ----
// Puts text left-aligned into the field and pads it with blanks.
void putText(unsigned char* record, Field f, std::string_view text);
void putWord(unsigned char* record, Field f, int value);

}  // namespace header

// Block 0 of an outbox or a folder file: a name padded with blanks to 128 bytes.
std::string titleBlock(std::string_view name);
// The name that block 0 holds: its bytes up to a zero byte, trailing blanks dropped.
std::string blockTitle(std::string_view block);

}  // namespace packet
