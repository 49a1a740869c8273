// SPDX-License-Identifier: GPL-3.0-or-later
#include "packet/AnsiScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "platform/Palette.h"

using packet::AnsiScreen;
using platform::Encoding;
using platform::Palette;

namespace {

// Feeds lists of text lines to an AnsiScreen and checks the page they leave: the colours and
// characters of cells, the text and number of rows, and the places where a line's characters
// stand. screenOf() plays the lines in order, so each one acts on the screen the ones before it
// left, and cell() renders the finished page to a grid to look at one place of it. Rows and
// columns in the checks count from 0, while the cursor codes in the input count from 1. The last
// test needs no screen: it checks the free functions that strip codes from a text and tell which
// kind of graphics it holds.
constexpr int kWhite = 7;  // the message colour the screen starts with
constexpr int kBlack = 0;

// The strings carry no line ends of their own, as each line() call stands for one whole line.
// Their order matters: a later line may clear or overwrite what an earlier one wrote.
AnsiScreen screenOf(const std::vector<std::string>& lines, Encoding e = Encoding::Cp437) {
    AnsiScreen s(e, kWhite, kBlack);
    for (const std::string& l : lines) s.line(l);
    return s;
}

// The grid is static so that the returned reference outlives the call. The next call assigns the
// grid anew, so a result has to be used before cell() is called again, and two results cannot be
// held side by side.
const platform::TextGrid::Cell& cell(const AnsiScreen& s, int row, int col) {
    static platform::TextGrid g;
    g = s.grid(0, s.rows());
    return g.at(row, col);
}

}  // namespace

TEST(AnsiScreen, SgrColoursBoldAsBrightBackgroundsAndReverse) {
    // Attributes add up until a reset: the R keeps the red of the r and gains bold, and w is plain
    // after the 0. A code without a number, as the last one, resets like 0, which is why the full
    // stop has the starting colours again.
    const AnsiScreen s = screenOf({"\x1B[31mr\x1B[1mR\x1B[0mw\x1B[44;33mb\x1B[7mv\x1B[m."});
    struct Case {
        int col;
        const char* ch;
        int fg, bg;
    };
    // The numbers are places in the palette, where a half intensity colour stands 8 after its
    // bright one: red is 1 when bold and 9 when not, yellow 3 and 11. Reverse swaps the two
    // places, so 11 on 12 becomes 12 on 11.
    const Case cases[] = {
        {0, "r", 9, kBlack},                         // red, half intensity
        {1, "R", 1, kBlack},                         // bold: bright red
        {2, "w", kWhite, kBlack}, {3, "b", 11, 12},  // yellow (brown) on blue
        {4, "v", 12, 11},                            // reversed
        {5, ".", kWhite, kBlack},
    };
    for (const Case& c : cases) {
        const auto& cl = cell(s, 0, c.col);
        EXPECT_EQ(std::string(cl.text()), c.ch);
        EXPECT_EQ(cl.foreground, Palette::colour(c.fg)) << c.col;
        EXPECT_EQ(cl.background, Palette::colour(c.bg)) << c.col;
    }
    EXPECT_FALSE(s.movesCursor()) << "colour alone";
    EXPECT_EQ(s.rowText(0), "rRwbv.");
}

TEST(AnsiScreen, PcBoardColourCodesAndTheirSaveAndRestore) {
    // The first digit is the background and the second the foreground. The a is drawn in 1F, @X00
    // keeps that pair, the b is drawn in 4E, and @XFF puts 1F back for the c. PCBoard counts 1 as
    // blue and 4 as red, the other way round from the ANSI codes, yet both lead to the same
    // palette places.
    const AnsiScreen s = screenOf({"@X1Fa@X00@X4Eb@XFFc@Xzzd"});
    EXPECT_EQ(cell(s, 0, 0).background, Palette::colour(12)) << "1: blue";
    EXPECT_EQ(cell(s, 0, 0).foreground, Palette::colour(7)) << "F: bright white";
    EXPECT_EQ(cell(s, 0, 1).background, Palette::colour(9)) << "4: red";
    EXPECT_EQ(cell(s, 0, 1).foreground, Palette::colour(3)) << "E: yellow";
    EXPECT_EQ(cell(s, 0, 2).background, Palette::colour(12)) << "@XFF brings back what @X00 kept";
    EXPECT_EQ(s.rowText(0), "abc@Xzzd") << "not hexadecimal: text";
}

TEST(AnsiScreen, CursorMovesClearAndSaveAsA25RowTerminal) {
    const AnsiScreen s = screenOf(
        {"junk to be cleared", "\x1B[2J\x1B[3;10Hx\x1B[s\x1B[1;1Hy\x1B[uz\x1B[2Cq\x1B[5Dp\x1B[Aup\x1B[Bdn",
         "\x1B[65535;200H!"});
    // This flag also decides how cellsOf() counts lines: once the cursor has been moved, a line of
    // the text is a row of the screen and no longer a line of the input.
    EXPECT_TRUE(s.movesCursor());
    EXPECT_EQ(s.rowText(0), "y") << "cleared, and the cursor went home";
    // x at 3;10, z after the restored place, q two further on, p five back over the x, "up" a
    // row above, "dn" a row below again.
    EXPECT_EQ(s.rowText(1), std::string(10, ' ') + "up");
    // The dn starts in column 12, where going up and down again left the cursor, so its n replaces
    // the q in column 13. Column 11 was jumped over and stays blank.
    EXPECT_EQ(s.rowText(2), std::string(9, ' ') + "pz dn");
    EXPECT_EQ(s.rowText(3), "");
    // 65535;200 is held at the last place, row 25 and column 80. Writing there must not open
    // another row, so the page still has 25.
    EXPECT_EQ(s.rowText(24), std::string(79, ' ') + "!") << "row and column kept on the screen";
    EXPECT_EQ(s.rows(), 25);
}

TEST(AnsiScreen, LinesWrapAt80AndThePageGrowsPastTheScreen) {
    // The wrap waits for the next character. Were it done as soon as column 80 is filled, the line
    // end would add an empty row and the b would stand in row 2.
    const AnsiScreen exact = screenOf({std::string(80, 'a'), "b"});
    EXPECT_EQ(exact.rows(), 2) << "a full row and its line end make one row, as on a terminal";
    EXPECT_EQ(exact.rowText(1), "b");
    const AnsiScreen over = screenOf({std::string(81, 'a')});
    EXPECT_EQ(over.rowText(1), "a");
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) many.push_back("line " + std::to_string(i));
    many.push_back("\x1B[1;1HX");  // the screen's first row is now the page's sixth
    const AnsiScreen page = screenOf(many);
    EXPECT_EQ(page.rows(), 30);
    EXPECT_EQ(page.rowText(6), "Xine 6");
    const AnsiScreen longest = screenOf(std::vector<std::string>(3000, "x"));
    EXPECT_EQ(longest.rows(), AnsiScreen::kMaxRows) << "what would go further is dropped";
}

// Where the characters of a line the edit box holds stand on the page.
TEST(AnsiScreen, TheCellsOfALinesCharacters) {
    // Turns the runs of cells into plain arrays of row, column and length, which can be compared
    // with a list written in the test.
    const auto where = [](const AnsiScreen& s, int line, int column, int length) {
        std::vector<std::array<int, 3>> out;
        for (const AnsiScreen::Cells& c : s.cellsOf(line, column, length))
            out.push_back({c.row, c.column, c.length});
        return out;
    };
    using W = std::vector<std::array<int, 3>>;
    // Colour alone: a line of 200 wraps at 80, and the next line starts on the row after it.
    const AnsiScreen colour = screenOf({"\x1B[32m" + std::string(200, 'x'), "\x1B[33mnext"});
    // Columns count the characters shown, without the codes. Characters 70 to 169 are the last 10
    // cells of row 0, the 80 of row 1 and the first 10 of row 2, which makes the 100 asked for.
    EXPECT_EQ(where(colour, 0, 70, 100), (W{{0, 70, 10}, {1, 0, 80}, {2, 0, 10}}));
    EXPECT_EQ(where(colour, 1, 0, 4), (W{{3, 0, 4}}));
    EXPECT_EQ(where(colour, 2, 0, 1), W{}) << "no such line";
    // Cursor art: the text's lines are the screen's rows, at most 80 cells.
    const AnsiScreen moved = screenOf({"\x1B[3;70Hend of the row"});
    EXPECT_EQ(where(moved, 2, 69, 14), (W{{2, 69, 11}}));
    EXPECT_EQ(where(moved, 2, 80, 1), W{});
    // Past the page's last row nothing was kept, so nothing stands anywhere.
    const AnsiScreen full = screenOf(std::vector<std::string>(AnsiScreen::kMaxRows + 5, "\x1B[31mx"));
    EXPECT_EQ(where(full, AnsiScreen::kMaxRows - 1, 0, 1), (W{{AnsiScreen::kMaxRows - 1, 0, 1}}));
    EXPECT_EQ(where(full, AnsiScreen::kMaxRows + 1, 0, 1), W{});
}

TEST(AnsiScreen, HostileCodesCostNoMoreThanTheirLength) {
    // The 31 comes after ten thousand other numbers, far behind the last one that is kept, so it
    // must be read past without colouring anything.
    std::string many = "\x1B[";
    for (int i = 0; i < 10000; ++i) many += "1;";
    many += "31mred";
    const auto start = std::chrono::steady_clock::now();
    // The last three lines end inside a code: after the bracket, after the escape and within a
    // number. Reading them has to stop at the end of the string, and none of it may show up in the
    // rows checked below.
    const AnsiScreen s =
        screenOf({many, "\x1B[99999999999999999999;99999999999999Hx", "\x1B[", "\x1B", "cut\x1B[3"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(cell(s, 0, 0).foreground, Palette::colour(7))
        << "the first 16 count (bold), the 31 after them not";
    EXPECT_EQ(s.rowText(0), "red");
    EXPECT_EQ(s.rowText(24), std::string(79, ' ') + "x") << "numbers held at 9999, the place clamped";
}

TEST(AnsiScreen, Utf8CharactersTakeACellEach) {
    // The characters are 2, 3, 4 and 1 bytes long, so ten bytes fill four cells. A column
    // therefore counts characters and not bytes.
    const AnsiScreen s = screenOf({"\x1B[32m\xD0\x96\xE2\x94\x80\xF0\x9F\x98\x80!"}, Encoding::Utf8);
    EXPECT_EQ(std::string(cell(s, 0, 0).text()), "\xD0\x96");
    EXPECT_EQ(std::string(cell(s, 0, 1).text()), "\xE2\x94\x80");
    EXPECT_EQ(std::string(cell(s, 0, 2).text()), "\xF0\x9F\x98\x80");
    EXPECT_EQ(std::string(cell(s, 0, 3).text()), "!");
    // The grid carries the character set along, since the bytes of a cell cannot be read without
    // it.
    EXPECT_EQ(s.grid(0, 1).encoding, Encoding::Utf8);
}

TEST(AnsiCodes, TheEditBoxTextAndTheGraphicsCheck) {
    EXPECT_EQ(packet::withoutCodes("\x1B[1;33mHello\x1B[0m @X1Fthere@X", Encoding::Cp437), "Hello there@X");
    // The literals are split because a hexadecimal escape takes in all the hexadecimal digits that
    // follow, so the 7 and the 8 would become part of it. The codes to save and restore go, and so
    // does the unfinished one at the end.
    EXPECT_EQ(packet::withoutCodes("\x1B"
                                   "7saved\x1B"
                                   "8 \x1B[",
                                   Encoding::Cp437),
              "saved ");
    EXPECT_TRUE(packet::hasCodes("@X0A"));
    EXPECT_FALSE(packet::hasCodes("@Xnot"));
    using G = packet::Graphics;
    EXPECT_EQ(packet::graphicsOf({"@X1F", "x", "\x1B[0m"}), G::Ansi) << "the kind found last";
    // Here a bare @X is enough for PCBoard, although hasCodes() and withoutCodes() want two
    // hexadecimal digits after it.
    EXPECT_EQ(packet::graphicsOf({"\x1B[0m @X !|"}), G::PcBoard) << "in one line PCBoard over RIP over ANSI";
    EXPECT_EQ(packet::graphicsOf({"!|1K"}), G::Rip);
}
