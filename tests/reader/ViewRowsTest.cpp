// SPDX-License-Identifier: GPL-3.0-or-later
// How the colour view lays a line out in rows at its width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "reader/MessageView.h"
#include "reader/ViewRows.h"

using platform::Encoding;
using reader::view::Row;

namespace {

// Words of four letters and a blank, cut to `columns`: "word word wo".
std::string words(std::size_t columns) {
    std::string out;
    while (out.size() < columns) out += "word ";
    out.resize(columns);
    return out;
}

std::vector<Row> rowsOf(const std::string& line, int columns, Encoding encoding = Encoding::Cp437) {
    std::vector<Row> rows;
    reader::view::layOutLine(line, encoding, columns, 0, rows);
    return rows;
}

std::vector<std::size_t> startsOf(const std::vector<Row>& rows) {
    std::vector<std::size_t> out;
    for (const Row& r : rows) out.push_back(r.start);
    return out;
}

// The rows follow each other and together hold every byte of the line.
void expectWhole(const std::vector<Row>& rows, const std::string& line) {
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().start, 0u);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].start, rows[i - 1].end) << i;
    EXPECT_EQ(rows.back().end, line.size());
}

}  // namespace

TEST(ViewRows, LinesOfEachLengthAtSeventyAndAHundredColumns) {
    struct Case {
        std::string line;
        int columns;
        std::vector<std::size_t> starts;
    };
    const std::string blocks79 = std::string(71, 'x') + std::string(8, '\xDB');
    const Case cases[] = {
        // Words: a row ends after the last blank that fits, or the blank just past the edge.
        {words(70), 70, {0}},
        {words(71), 70, {0, 70}},  // "...word w": the blank at 69 ends the first row
        {words(79), 70, {0, 70}},
        {words(80), 70, {0, 70}},
        {words(200), 70, {0, 70, 140}},
        {words(70), 100, {0}},
        {words(71), 100, {0}},
        {words(79), 100, {0}},
        {words(80), 100, {0}},
        {words(200), 100, {0, 100}},
        // No blank: broken at the view's edge.
        {std::string(70, 'a'), 70, {0}},
        {std::string(71, 'a'), 70, {0, 70}},
        {blocks79, 70, {0, 70}},
        {std::string(80, 'a'), 70, {0, 70}},
        {std::string(200, 'a'), 70, {0, 70, 140}},
        {blocks79, 100, {0}},
        {std::string(200, 'a'), 100, {0, 100}},
        // A word that does not fit goes to the next row whole.
        {std::string(65, 'a') + " " + std::string(10, 'b'), 70, {0, 66}},
        // The blanks at a wrap end the row, however many; the line's last blanks stay on its row.
        {std::string(60, 'a') + std::string(15, ' ') + "tail", 70, {0, 75}},
        {std::string(60, 'a') + std::string(20, ' '), 70, {0}},
    };
    for (const Case& c : cases) {
        const auto rows = rowsOf(c.line, c.columns);
        SCOPED_TRACE(std::to_string(c.line.size()) + " bytes at " + std::to_string(c.columns) + ": " +
                     c.line);
        EXPECT_EQ(startsOf(rows), c.starts);
        expectWhole(rows, c.line);
        for (const Row& r : rows) {
            const std::string_view piece = std::string_view(c.line).substr(r.start, r.end - r.start);
            // What the view paints of a row: its columns up to the edge; only blanks lie past it.
            const std::string_view painted = piece.substr(0, static_cast<std::size_t>(c.columns));
            EXPECT_EQ(piece.substr(painted.size()).find_first_not_of(' '), std::string_view::npos);
        }
    }
}

TEST(ViewRows, AnEmptyLineIsOneEmptyRow) {
    const auto rows = rowsOf("", 70);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].start, 0u);
    EXPECT_EQ(rows[0].end, 0u);
}

// Wide characters take two columns each and are never split; nor is a UTF-8 sequence.
TEST(ViewRows, WideCharactersAndUtf8SequencesStayWhole) {
    const std::string han = "\xE4\xB8\xAD";  // a CJK ideograph: 3 bytes, 2 columns
    std::string line;
    for (int i = 0; i < 40; ++i) line += han;  // 80 columns, no blank
    EXPECT_EQ(platform::columns(line, Encoding::Utf8), 80u);
    auto rows = rowsOf(line, 70, Encoding::Utf8);
    EXPECT_EQ(startsOf(rows), (std::vector<std::size_t>{0, 35 * 3}));
    expectWhole(rows, line);
    // At an odd width the ideograph that would stand half past the edge goes to the next row.
    rows = rowsOf(line, 71, Encoding::Utf8);
    EXPECT_EQ(startsOf(rows), (std::vector<std::size_t>{0, 35 * 3}));
    for (const Row& r : rows) {
        EXPECT_EQ(r.start % 3, 0u) << "a row starts where a character starts";
        EXPECT_LE(platform::columns(std::string_view(line).substr(r.start, r.end - r.start), Encoding::Utf8),
                  71u);
    }
    // Two-byte letters up to the edge: 70 of them on the first row, the sequence whole.
    const std::string e = "\xC3\xA9";
    std::string accents;
    for (int i = 0; i < 75; ++i) accents += e;
    rows = rowsOf(accents, 70, Encoding::Utf8);
    EXPECT_EQ(startsOf(rows), (std::vector<std::size_t>{0, 140}));
    // A view narrower than a wide character still shows it, alone on its row.
    rows = rowsOf(han + han, 1, Encoding::Utf8);
    EXPECT_EQ(startsOf(rows), (std::vector<std::size_t>{0, 3}));
}

TEST(ViewRows, ShownLinesAreLaidOutAsFarAsAskedAndFoundByLineAndByte) {
    reader::ReaderState::ShownLines shown =
        reader::view::shownLinesOf(words(150) + "\r\nshort\r\n" + words(75) + "\r\n", Encoding::Cp437);
    const auto& some = reader::view::rowsOf(shown, 70, 2);
    EXPECT_EQ(some.size(), 3u) << "the first line's rows: enough for two";
    EXPECT_EQ(shown.laidLines, 1u);
    const auto& all = reader::view::rowsOf(shown, 70);
    ASSERT_EQ(all.size(), 3u + 1u + 2u + 1u);
    EXPECT_EQ(reader::view::rowOf(all, 0, 0), 0);
    EXPECT_EQ(reader::view::rowOf(all, 0, 69), 0);
    EXPECT_EQ(reader::view::rowOf(all, 0, 70), 1);
    EXPECT_EQ(reader::view::rowOf(all, 1, 3), 3);
    EXPECT_EQ(reader::view::rowOf(all, 2, 74), 5);
    EXPECT_EQ(reader::view::rowOf(all, 3, 0), 6) << "the empty line after the last break";
    EXPECT_EQ(reader::view::rowOf(all, 4, 0), -1);
    // Another width lays them out afresh.
    EXPECT_EQ(reader::view::rowsOf(shown, 100).size(), 2u + 1u + 1u + 1u);
}

TEST(ViewRows, TheViewsRowsAndColumnsFollowItsRectangle) {
    using namespace reader::view;
    EXPECT_EQ(colourRows(kColourArea), 28);
    EXPECT_EQ(colourColumns(kColourArea), 70);
    // 80 columns need 80 cells, the marks' cell and the margins: 8 pixels a column more.
    EXPECT_EQ(colourColumns(grownColourArea(80, 0)), 80);
    EXPECT_EQ(colourColumns(grownColourArea(79, 0)), 79);
    EXPECT_EQ(colourRows(grownColourArea(0, 120)), 38);
    EXPECT_EQ(moreAbove(kColourArea), (platform::Point{566, 71}));
    EXPECT_EQ(moreBelow(grownColourArea(8, 12)), (platform::Point{574, 71 + 28 * 12}));
    EXPECT_EQ(artRows(kColourArea), 32);
}
