// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace cp437 = platform::cp437;

TEST(Cp437, EveryByteComesBackFromItsUtf8) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(byte)), std::optional<std::string>(byte)) << "byte " << b;
    }
}

TEST(Cp437, Utf8TextTakesTheByteOfEachCharacterOrNone) {
    struct Case {
        std::string utf8;
        std::optional<std::string> cp437;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"J\xC3\xBCrgen M\xC3\xBCller", "J\x81rgen M\x81ller"},
        {"\xC2\xBD \xE2\x96\x91 \xCE\xA3", "\xAB \xB0 \xE4"},  // a half, a shade, capital sigma
        {"\xE2\x98\xBA", "\x01"},                              // the PC's glyph of a control byte
        {"\xE2\x90\x80 \xE2\x97\x99 \xE2\x8C\x82", std::string("\0 \x0A \x7F", 5)},  // and of NUL, LF, DEL
        {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", std::nullopt},  // Greek beyond the PC's few letters
        {"\xF0\x9F\x98\x80", std::nullopt},                          // an emoji
        {"cut \xC3", std::nullopt},
        {"overlong \xC0\xAF", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437::fromUtf8(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, AFoldedFieldKeepsWhatCp437HasAndComesNearForTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zo\xC3\xAB \xC5\x81ukasiewicz", "Zo\x89 Lukasiewicz"},  // ë has its byte, Ł its base letter
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xE2\x80\x94 trip",
         "L\xA2"
         "dz - trip"},  // the em dash as a hyphen
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98so\xE2\x80\x99", "\"quoted\" 'so'"},
        {"1\xE2\x80\x93"
         "2 \xE2\x88\x92"
         "3",
         "1-2 -3"},                     // en dash, minus sign
        {"\xCE\xB1\xCE\xB2", "\xE0?"},  // α has its byte, β not
        {"\xF0\x9F\x98\x80 cut \xC3", "? cut ?"},
    };
    for (const auto& [utf8, folded] : cases) EXPECT_EQ(cp437::fold(utf8), folded) << utf8;
}
