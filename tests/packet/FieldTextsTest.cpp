// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/FieldTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using platform::Encoding;

// Texts that differ in a byte anywhere, in their length or in their character set alone, some
// ending in zeros and blanks, of every length a probe tells apart up to the longest a field has.
std::vector<std::pair<std::string, Encoding>> tricky() {
    std::vector<std::pair<std::string, Encoding>> out;
    // The letters start over after Z, so each text is the beginning of the next longer one and the
    // two differ in length alone.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
        // The same bytes go in under both character sets and have to get two numbers.
        out.push_back({t, Encoding::Cp437});
        out.push_back({t, Encoding::Utf8});
        for (std::size_t at = 0; at < n; at += 7) {
            std::string other = t;
            // A zero in the last place, as in the text of 8 characters with a zero at 7, differs
            // from the text of 7 by that zero alone. A hash that fills up with zeros must take in
            // the length to tell them apart.
            other[at] = '\0';
            out.push_back({other, Encoding::Cp437});
        }
        out.push_back({t + ' ', Encoding::Cp437});
    }
    for (const std::size_t n : {std::size_t{254}, std::size_t{255}, std::size_t{256}, std::size_t{300}}) {
        out.push_back({std::string(n, 'L'), Encoding::Utf8});
        // Differs from the text before it in its last byte alone, so the whole length has to
        // count.
        out.push_back({std::string(n - 1, 'L') + 'M', Encoding::Utf8});
    }
    return out;
}

}  // namespace

TEST(FieldTexts, EachTextByteForByteAndInItsSetHasOneNumberInTheOrderOfArrival) {
    packet::FieldTexts texts;
    const auto all = tricky();
    // A fixed seed makes each run draw the same texts in the same order.
    std::mt19937 rng(5);
    // A plain map serves as the yardstick: it knows the number each text got when it was first
    // met.
    std::map<std::pair<std::string, Encoding>, packet::FieldTexts::Id> numbers;
    std::vector<std::pair<std::string, Encoding>> order;
    for (int round = 0; round < 3000; ++round) {
        const auto& [text, encoding] = all[rng() % all.size()];
        const packet::FieldTexts::Id id = texts.add(texts.prepare(text, encoding), text);
        const auto known = numbers.find({text, encoding});
        if (known == numbers.end()) {
            EXPECT_EQ(id, order.size()) << "a new text takes the next number";
            numbers[{text, encoding}] = id;
            order.push_back({text, encoding});
        } else {
            EXPECT_EQ(id, known->second) << "a text met again keeps its number: " << text.size();
        }
    }
    // The loop below uses the numbers as places in the order list, so the sizes must agree before
    // it runs.
    ASSERT_EQ(texts.size(), order.size());
    for (packet::FieldTexts::Id id = 0; id < texts.size(); ++id) {
        EXPECT_EQ(texts.text(id), order[id].first);
        EXPECT_EQ(texts.encoding(id), order[id].second);
    }
}

TEST(FieldTexts, AFieldReadInPlaceHashesAsItsCopyAndTheTableGrowsWithoutLosingAny) {
    // A field inside a header record may be read 32 bytes from its start.
    std::string record(128, '\x7F');
    packet::FieldTexts texts;
    std::vector<packet::FieldTexts::Id> ids;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "USER" + std::to_string(i) + " NAME";
        // The name lies inside the record with filler bytes behind it. The number never gets
        // shorter, so no end of an earlier name is left over.
        record.replace(21, name.size(), name);
        const std::string_view inPlace(record.data() + 21, name.size());
        packet::FieldTexts::Probe a;
        packet::FieldTexts::Probe b;
        // The last argument allows reading past the end of the text, which the record has room
        // for: 21 + 32 is well within 128. The copy in a string has no such room and is hashed
        // with false. Both ways must give the same probe, or one name would get two numbers.
        packet::FieldTexts::hash(a, inPlace, Encoding::Cp437, true);
        packet::FieldTexts::hash(b, name, Encoding::Cp437, false);
        ASSERT_EQ(a, b) << name;
        ids.push_back(texts.add(a));
    }
    // Looks all names up again once the table has grown to its full size.
    for (int i = 0; i < 20000; ++i) {
        const std::string name = "USER" + std::to_string(i) + " NAME";
        EXPECT_EQ(texts.add(texts.prepare(name, Encoding::Cp437)), ids[static_cast<std::size_t>(i)]);
        EXPECT_EQ(texts.text(ids[static_cast<std::size_t>(i)]), name);
    }
}
