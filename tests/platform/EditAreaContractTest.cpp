// SPDX-License-Identifier: GPL-3.0-or-later
// One contract for the message area, run against the text buffer and the Qt editor.
#include <gtest/gtest.h>

#include <memory>

#include "platform/TextEditBuffer.h"
#include "platform/qt/QtEditArea.h"
#include "platform/test/ScriptedUi.h"
#include "tests/support/QtApp.h"

using platform::EditArea;

namespace {

// Runs the same tests against two EditArea implementations, TextEditBuffer and QtEditArea, each
// built by a maker struct. The maker owns the memory clipboard it hands to the area, so a test can
// read what a copy put there. Each test works on a newly made area and calls it through the
// EditArea interface, so a difference between the two shows as a failure of one of them. Positions
// and lengths count bytes, with CR LF as two, whatever the encoding.
struct BufferMaker {
    platform::test::MemoryClipboard clipboard;
    std::unique_ptr<EditArea> make() { return std::make_unique<platform::TextEditBuffer>(&clipboard); }
};

struct QtMaker {
    platform::test::MemoryClipboard clipboard;
    std::unique_ptr<EditArea> make() {
        // Runs before the editor is built, since Qt needs its application object before any widget
        // is constructed.
        testing_support::qtApp();
        return std::make_unique<platform::qt::QtEditArea>(nullptr, clipboard);
    }
};

template <typename Maker>
class EditAreaContract : public ::testing::Test {
  protected:
    // Must stay declared before area: members are initialised in this order, and area's
    // initialiser calls maker.make(). Destruction runs the other way, so the clipboard outlives
    // the area that was given it.
    Maker maker;
    std::unique_ptr<EditArea> area = maker.make();
};

using Makers = ::testing::Types<BufferMaker, QtMaker>;
TYPED_TEST_SUITE(EditAreaContract, Makers);

}  // namespace

TYPED_TEST(EditAreaContract, LineBreaksCountAsTwoCharacters) {
    EditArea& a = *this->area;
    EXPECT_EQ(a.lineCount(), 1);
    a.insert("first\r\nsecond line\r\n");
    // 5 + 2 + 11 + 2 = 20. The break at the end opens an empty third line, which starts at 20, the
    // end of the text; a line number past it gives -1.
    EXPECT_EQ(a.length(), 20);
    EXPECT_EQ(a.lineCount(), 3);
    EXPECT_EQ(a.lineIndex(0), 0);
    EXPECT_EQ(a.lineIndex(1), 7);
    EXPECT_EQ(a.lineIndex(2), 20);
    EXPECT_EQ(a.lineIndex(3), -1);
    EXPECT_EQ(a.lineLength(1), 11);
    EXPECT_EQ(a.lineLength(2), 0);
    EXPECT_EQ(a.line(1), "second line");
    EXPECT_EQ(a.line(1, 7), "second");
    EXPECT_EQ(a.textBetween(7, 18), "second line");
    EXPECT_EQ(a.textBetween(a.lineIndex(0), a.lineIndex(1) - 2), "first");
}

TYPED_TEST(EditAreaContract, InsertReplacesTheSelectionAndLeavesTheCaretAfterIt) {
    EditArea& a = *this->area;
    a.insert("Hello world");
    a.setSelection(6, 11);
    EXPECT_EQ(a.selection().start, 6);
    EXPECT_EQ(a.selection().end, 11);
    a.insert("there\r\n");
    EXPECT_EQ(a.text(), "Hello there\r\n");
    // The seven characters inserted at 6 replace the five selected, so the caret lands at 6 + 7 =
    // 13 with nothing selected.
    EXPECT_EQ(a.selection().start, 13);
    EXPECT_EQ(a.selection().end, 13);
    a.setSelection(0, 0);
    a.insert("> ");
    EXPECT_EQ(a.text(), "> Hello there\r\n");
    a.clear();
    EXPECT_EQ(a.text(), "");
    EXPECT_EQ(a.lineCount(), 1);
}

TYPED_TEST(EditAreaContract, NeverGrowsPastTheLimit) {
    EditArea& a = *this->area;
    std::string lines;
    // Each line is 100 bytes and the loop runs once more than full lines fit, so the text is
    // longer than the limit. A limit of 250, say, would give i = 0, 1, 2 and 300 bytes. The exact
    // length expected below also needs a limit whose last two digits are not 99, where the cut
    // would split a CR LF.
    for (int i = 0; i * 100 <= EditArea::kLimit; ++i) lines += std::string(98, 'x') + "\r\n";
    a.insert(lines.substr(0, 1000));
    a.insert(lines);
    EXPECT_EQ(a.length(), EditArea::kLimit) << "what fits of the second insert is kept";
    a.insert("more");
    EXPECT_EQ(a.length(), EditArea::kLimit);
    // A cut that would fall between CR and LF drops the CR as well.
    a.clear();
    a.insert(std::string(EditArea::kLimit - 1, 'y'));
    a.insert("\r\n");
    EXPECT_EQ(a.length(), EditArea::kLimit - 1);
}

TYPED_TEST(EditAreaContract, CutCopyAndPasteGoThroughTheClipboard) {
    EditArea& a = *this->area;
    a.insert("one two\r\nthree");
    // Offsets 4 to 11 hold t, w, o, CR, LF, t, h: the selection runs across the break, and cutting
    // it joins the two lines.
    a.setSelection(4, 11);
    a.copy();
    EXPECT_EQ(this->maker.clipboard.text(), "two\r\nth");
    a.cut();
    EXPECT_EQ(a.text(), "one ree");
    a.setSelection(0, 0);
    a.paste();
    EXPECT_EQ(a.text(), "two\r\nthone ree");
    EXPECT_EQ(a.lineCount(), 2);
}

TYPED_TEST(EditAreaContract, VisibilityAndSelectAll) {
    EditArea& a = *this->area;
    a.insert("abc");
    a.selectAll();
    EXPECT_EQ(a.selection().start, 0);
    EXPECT_EQ(a.selection().end, 3);
    a.setVisible(false);
    EXPECT_FALSE(a.visible());
    a.setVisible(true);
    EXPECT_TRUE(a.visible());
}

// Every byte comes back as the byte it was: the control range shows as the PC glyphs and
// a lone CR or LF stays one character. Only the pair CR LF is a line break, by definition.
TYPED_TEST(EditAreaContract, EveryByteValueComesBackUnchanged) {
    EditArea& a = *this->area;
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    a.insert(all);
    EXPECT_EQ(a.text(), all);
    EXPECT_EQ(a.length(), 256);
    EXPECT_EQ(a.lineCount(), 1) << "0x0D 0x0A are not next to each other in this text";
    a.clear();
    // The break comes together from two inserts, so lines have to be found in the joined text, not
    // in each piece as it arrives.
    a.insert("ab\r");
    a.insert("\ncd");
    EXPECT_EQ(a.text(), "ab\r\ncd");
    EXPECT_EQ(a.lineCount(), 2);
    EXPECT_EQ(a.line(1), "cd");
}

// Whether the user has changed the text: the program's own inserts never count, what the user
// brings in always does, and emptying the area forgets it.
TYPED_TEST(EditAreaContract, OnlyTheUsersChangesMarkTheTextModified) {
    EditArea& a = *this->area;
    a.insert("A message as loaded\r\n");
    EXPECT_FALSE(a.modified());
    a.type("typed");
    EXPECT_TRUE(a.modified());
    a.clear();
    EXPECT_FALSE(a.modified());
    a.insert("loaded");
    a.setSelection(0, 3);
    a.cut();
    EXPECT_TRUE(a.modified()) << "cut";
    // Reset so that the check after the paste can't pass on the mark left by the cut.
    a.setModified(false);
    a.paste();
    EXPECT_TRUE(a.modified()) << "paste";
    a.setModified(false);
    a.setSelection(0, 0);
    a.type("");
    EXPECT_FALSE(a.modified()) << "nothing brought in, nothing changed";
}

TYPED_TEST(EditAreaContract, Utf8TextKeepsItsBytesAndBytePositions) {
    EditArea& a = *this->area;
    a.setEncoding(platform::Encoding::Utf8);
    EXPECT_EQ(a.encoding(), platform::Encoding::Utf8);
    // Cyrillic, an emoji (two units in Qt), a stray byte, a control byte and a cut sequence.
    const std::string text = "\xD0\x9F\xD1\x80\xF0\x9F\x98\x80 x\xFF\x01y\r\nend \xE3\x81";
    a.insert(text);
    EXPECT_EQ(a.text(), text) << "byte for byte";
    EXPECT_EQ(a.lineCount(), 2);
    // Eight bytes for the two letters and the emoji, five for space, x, 0xFF, 0x01 and y, two for
    // CR LF: 15.
    EXPECT_EQ(a.lineIndex(1), 15);
    EXPECT_EQ(a.line(1), "end \xE3\x81");
    a.setSelection(4, 8);
    a.copy();
    EXPECT_EQ(this->maker.clipboard.text(), "\xF0\x9F\x98\x80") << "the emoji, by its bytes";
    a.setSelection(8, 8);
    a.insert("\xC3\xA9");
    EXPECT_EQ(a.text(), "\xD0\x9F\xD1\x80\xF0\x9F\x98\x80\xC3\xA9 x\xFF\x01y\r\nend \xE3\x81");
    EXPECT_EQ(a.selection().start, 10);
    a.setEncoding(platform::Encoding::Cp437);
    EXPECT_EQ(a.text().substr(0, 10), "\xD0\x9F\xD1\x80\xF0\x9F\x98\x80\xC3\xA9") << "the bytes stay";
    EXPECT_EQ(a.selection().start, 10);
}

TYPED_TEST(EditAreaContract, OutlinesMarkRangesUntilTheTextChanges) {
    EditArea& a = *this->area;
    a.insert("one two\r\nthree\r\n");
    a.setSelection(1, 2);
    a.outline(4, 7);
    a.outline(9, 14);
    ASSERT_EQ(a.outlines().size(), 2u);
    EXPECT_EQ(a.textBetween(a.outlines()[1].start, a.outlines()[1].end), "three");
    EXPECT_EQ(a.text(), "one two\r\nthree\r\n") << "outlines never change the text";
    EXPECT_EQ(a.selection().start, 1) << "nor the selection";
    a.clearOutlines();
    EXPECT_TRUE(a.outlines().empty());
    a.outline(0, 3);
    a.setSelection(0, 0);
    // After this the range 0 to 3 would frame "xon", no longer "one", so the outlines are dropped,
    // not shifted.
    a.insert("x");
    EXPECT_TRUE(a.outlines().empty()) << "they framed the text as it was";
}
