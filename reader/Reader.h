// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "packet/AnsiScreen.h"
#include "packet/CurrentScan.h"
#include "packet/MessageBody.h"
#include "platform/CommandTable.h"
#include "platform/CuePlayer.h"
#include "platform/EditArea.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"
#include "reader/ReaderRun.h"
#include "reader/TwitScreen.h"

namespace reader {

// The reader: loads the message at the current position from the current source, shows it
// in the message area and the header panel, and moves between messages.
class Reader {
  public:
    Reader(const ReaderRun& run, const platform::Services& services, platform::CuePlayer& cues,
           platform::WindowHost& window, packet::ShownScan& scan)
        : m_run(run),
          m_services(services),
          m_cues(cues),
          m_window(window),
          m_scan(scan),
          m_twits(run, services.files) {}

    // The views, the navigation, the packet information and the three lists.
    void bind(platform::CommandTable& commands);

    void loadCurrentMessage();
    void showBody();
    void afterLoadChecks();
    void selectCurrentEntries();

    // The three lists.
    void chooseSource();
    // Makes a source current and scans it, selecting its entry in the source list; no
    // message is loaded. False when its file is not there.
    bool openSource(const std::string& name, packet::SourceKind kind, const std::string& file);
    void goToConference();
    void goToMessage();
    // Makes the message base the source at this message of it (its conference listed); false when
    // the base does not hold it, or the user keeps what he is writing.
    bool showBaseMessage(messagebase::MessageId id);

    // Navigation. Next and Last step over the messages the twit list screens out.
    void viewPersonal();
    void viewOther();
    void next();
    // The next message not read yet in the current view (inbox only); the end cue when none.
    void nextUnread();
    void last();

    // The two views.
    void viewColourText();
    // The edit-box view, the keyboard with the area; a click at a point of the colour view
    // puts the caret at the character shown there.
    void viewEditBox(std::optional<platform::Point> clickedAt = std::nullopt);
    void paintHeaderPanel();
    void paintColourView();
    // The message area or the colour view, whichever is the view.
    void showView();
    void paint();
    // View, Kludge Lines: shows the message again with its kludge lines, or without them.
    void toggleKludgeLines();
    // Moves the colour view's rows by this many (down when positive) and paints it again.
    void scrollColourView(int rows);
    // The rows of a page of the colour view: what Page Up and Page Down move.
    int colourPage() const;
    // The window has grown by so many pixels past the size it is made at (none: back to it):
    // the panel and the colour view take the room, the view keeps its first line in view.
    void setGrowth(int width, int height);
    // The word walk's frame over the bytes [column, column + length) of line `line` of the
    // message area, whose text is `text`, where the colour view shows them (the cells of the
    // rows the line is laid out in, or the art's), scrolled into view first. Kept in the state,
    // so that every painting draws it.
    void markWord(int line, std::string_view text, int column, int length);

    void showPacketInformation();

    // The twits dialog has changed the twit list: the marks and the panel follow it.
    void twitsChanged();

  private:
    // A message of ANSI or PCBoard colour, as the terminal shows it, and the text the message
    // area was given for it.
    struct Art {
        explicit Art(packet::AnsiScreen s) : screen(std::move(s)) {}
        packet::AnsiScreen screen;
        // The text's lines are the lines given to the screen, or its rows for art that moves
        // the cursor.
        std::string shownText;
    };
    // The art of the message shown, while the message area still holds its text.
    const Art* artShown();
    // The first entry of the current view from `from` on, stepping by `step`, that no twit
    // screens out; -1 when there is none before the end of the view.
    platform::ListIndex shownFrom(platform::ListIndex from, int step) const;
    // Sets the read mark of the message just read (inbox only) and keeps what it was.
    void noteRead(platform::ListIndex ordinal);
    platform::EditArea& area() { return m_window.editArea(); }
    // Asks before what the user wrote in the message area is replaced.
    bool mayReplaceText();
    void setConferenceDescription();
    // The area's text in place of the lines shown, when it is no longer what they were made
    // from (a reply being written, a text file, typing).
    void takeInAreaText();
    void loadFromBase();
    // The loaded message shown: its body, the panel, the view, the lists' entries, the checks after.
    void presentLoaded();
    // Lists a conference of the base (0: the first) as the source's messages.
    void listBaseConference(std::int64_t conference);
    // The user's name and other names: mail to them is personal.
    std::vector<std::string> personalNames();
    // The place in the message area of the character that the colour view shows at this
    // point, or where the caret would go after it.
    int caretAt(platform::Point at);
    // Tells the user that the current message file, or its directory, is not there.
    void sayMissing(const std::string& path);

    ReaderRun m_run;
    platform::Services m_services;
    platform::CuePlayer& m_cues;
    platform::WindowHost& m_window;
    packet::ShownScan& m_scan;
    std::unique_ptr<Art> m_art;
    // The message area's text as the lines shown were last made from it.
    std::string m_shownText;
    // Whether the colour view was last painted from the art, not from the text.
    bool m_paintedArt = false;
    packet::Graphics m_graphics = packet::Graphics::None;
    // The sources whose ANSI and PCBoard boxes have been shown.
    std::set<std::string> m_toldAnsi, m_toldPcBoard;
    TwitScreen m_twits;
};

}  // namespace reader
