// SPDX-License-Identifier: GPL-3.0-or-later
// Columns and characters of a text, as the fixed-pitch views count them.
#include <gtest/gtest.h>

#include <string>

#include "platform/Encoding.h"

using platform::Encoding;

TEST(Encoding, WideCharactersTakeTwoColumnsAndJoinersNone) {
    struct Case {
        char32_t character;
        int cells;
    };
    for (const Case& c : {Case{U'a', 1}, Case{U'\u00E9', 1}, Case{U'\u2500', 1}, Case{U'\u4E2D', 2},
                          Case{U'\u3042', 2}, Case{U'\uAC00', 2}, Case{U'\uFF21', 2}, Case{U'\u3000', 2},
                          Case{U'\U0001F600', 2}, Case{U'\U00020000', 2}, Case{U'\u200D', 0},
                          Case{U'\uFE0F', 0}, Case{U'\u1100', 2}, Case{U'\u11A8', 1}})
        EXPECT_EQ(platform::cellWidth(c.character), c.cells)
            << std::hex << static_cast<unsigned>(c.character);
}

TEST(Encoding, ColumnsAndCharactersOfUtf8Text) {
    // "a", an ideograph, "é", an emoji with its variation selector, "b".
    const std::string text =
        "a\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80\xEF\xB8\x8F"
        "b";
    EXPECT_EQ(platform::columns(text, Encoding::Utf8), 7u);
    EXPECT_EQ(platform::characters(text, Encoding::Utf8), 6u);
    EXPECT_EQ(platform::columns(text, Encoding::Cp437), text.size()) << "in CP437 a byte is a column";
    // A cut never leaves half of a wide character, nor a part of a sequence.
    EXPECT_EQ(platform::bytesOfColumns(text, Encoding::Utf8, 1), 1u);
    EXPECT_EQ(platform::bytesOfColumns(text, Encoding::Utf8, 2), 1u) << "the ideograph does not fit in one";
    EXPECT_EQ(platform::bytesOfColumns(text, Encoding::Utf8, 3), 4u);
    EXPECT_EQ(platform::bytesOfColumns(text, Encoding::Utf8, 6), 13u) << "the selector goes with its emoji";
    EXPECT_EQ(platform::bytesOfColumns(text, Encoding::Utf8, 99), text.size());
    EXPECT_EQ(platform::bytesOfCharacters(text, Encoding::Utf8, 2), 4u);
    // Broken bytes count a column and a character each.
    EXPECT_EQ(platform::columns("\xE4\xB8", Encoding::Utf8), 2u);
    EXPECT_EQ(platform::characters("\xE4\xB8", Encoding::Utf8), 2u);
}
