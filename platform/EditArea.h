// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Encoding.h"

namespace platform {

namespace lines {
// The lines between a CR LF text's breaks, the one after the last included.
std::vector<std::string> split(const std::string& text);
}  // namespace lines

// The multi-line message area. Positions count bytes; a line break is CR LF and counts
// as two. The text never grows beyond kLimit bytes: 1 MiB, so that a long message is shown
// whole and a reply may be as long.
class EditArea {
  public:
    static constexpr int kLimit = 1 << 20;
    // A line longer than this many columns is shown wrapped onto the next at a blank (or where
    // the area ends, when it is narrower): a soft wrap for the eye, never in the text nor in
    // what is stored.
    static constexpr int kWrapColumns = 79;

    struct Selection {
        int start = 0;
        int end = 0;
    };

    virtual ~EditArea() = default;

    virtual std::string text() const = 0;
    virtual int length() const = 0;
    virtual int lineCount() const = 0;
    // Position of the first byte of a line; -1 for a line that does not exist.
    virtual int lineIndex(int line) const = 0;
    virtual int lineLength(int line) const = 0;
    // The line without its line break, at most capacity - 1 bytes.
    virtual std::string line(int line, int capacity = kLimit + 1) const = 0;
    virtual std::string textBetween(int start, int end) const = 0;
    // The text's lines as typed or inserted, without their line breaks: the area's soft wrap
    // is never a break in them. The last is the (often empty) one after the last break.
    std::vector<std::string> typedLines() const { return lines::split(text()); }

    virtual Selection selection() const = 0;
    virtual void setSelection(int start, int end) = 0;
    // The line as the area shows it: the pieces its soft wrap makes, each without the blanks
    // at which it was wrapped; one piece for a line that fits. What the eye sees, for checking
    // the wrap; nothing stores it.
    virtual std::vector<std::string> wrapped(int line) const = 0;

    // Replaces the selection (or inserts at the caret); what would pass the limit is left out.
    // The program's own text: it starts a fresh undo history, as a message loaded does.
    virtual void insert(const std::string& bytes) = 0;
    // The same for text the user brings in (a file imported, a character picked): it counts as
    // the user's own change, as typing does, and undo takes it back.
    virtual void type(const std::string& bytes) = 0;
    // Characters the user types, given in UTF-8 whatever the area's character set. Where that
    // set has no byte for one of them, the area's text turns to UTF-8 first (encoding() says
    // so from then on), as it does when the user types such a character: nothing typed is lost.
    virtual void typeCharacters(const std::string& utf8) = 0;
    // Empties the area; what the user had changed is gone with it.
    virtual void clear() = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void undo() = 0;
    virtual void selectAll() = 0;

    // Whether the user has changed the text (typing, cut, paste, undo, type()) since the
    // area was last cleared or marked unchanged. The program's own inserts leave it alone.
    virtual bool modified() const = 0;
    virtual void setModified(bool modified) = 0;

    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;

    // The character set of the text: the backend shows it, and turns what the user types
    // into bytes, in this one. Changing it keeps the bytes.
    virtual Encoding encoding() const = 0;
    virtual void setEncoding(Encoding encoding) = 0;
    // Outlines drawn over ranges of the text (the word walk frames each word so), each range
    // brought into view as it is added. They never change the text; a change of the text or
    // clearOutlines() takes them all away.
    virtual void outline(int start, int end) = 0;
    virtual void clearOutlines() = 0;
    virtual const std::vector<Selection>& outlines() const = 0;
    // The keyboard goes to the area, its caret where it stands.
    virtual void takeFocus() = 0;
};

// Line arithmetic on a CR LF text, shared by every edit area.
namespace lines {
// The lines between the CR LF breaks, the one after the last included.
int count(const std::string& text);
int start(const std::string& text, int line);
int length(const std::string& text, int line);
std::string at(const std::string& text, int line, int capacity);
std::string between(const std::string& text, int start, int end);
// The part of `bytes` that fits when `room` bytes are left; never ends between CR and LF.
std::string fitting(const std::string& bytes, int room);
// A line cut into pieces of at most `columns` bytes, each broken after the last blank that
// fits (the blanks dropped), or at `columns` within a word longer than that.
std::vector<std::string> wrap(const std::string& line, int columns);
}  // namespace lines

}  // namespace platform
