// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace settings {

inline constexpr const char* kSystemSettingsFile = "qv.sys";

// A row of the system setup: nothing chosen (as the dialog's template starts), its "Ask about"
// button, or the choice beside it.
enum class Choice : std::uint8_t { None, Ask, Act };

// The three buttons of a layout row ("Left"/"Right"/"Hide", "Top"/"Bottem"/"Hide").
enum class Layout : std::uint8_t { None, First, Second, Hide };

// What Setup, System keeps in "qv.sys" in the home directory.
struct SystemSettings {
    static constexpr unsigned char kDefaultSeparator = 254;
    static constexpr const char* kDefaultQuoteCharacters = "16";

    Choice openPackets = Choice::None;  // at start-up: open any QWK packet found, no question
    Choice keepReplies = Choice::None;  // at start-up: keep a reply packet found, no question
    Choice packOutbox = Choice::None;   // at exit: pack the outbox, no question
    Choice keepInbox = Choice::None;    // at exit: kept, and asks nothing either way
    Layout buttonBar = Layout::None;    // kept only
    Layout comboLists = Layout::None;   // kept only
    unsigned char taglineSeparator = kDefaultSeparator;     // the first byte of the footer's tagline line
    std::string quoteCharacters = kDefaultQuoteCharacters;  // kept only
    // The default queue takes the PC's characters itself: Print Buffer hands it temp.txt as it
    // is, instead of pages drawn in the PC font.
    bool printRaw = false;
    // The main window has a sizing border and a maximise box, and opens at the size it had.
    bool resizableWindow = false;

    bool opensNewPackets() const { return openPackets == Choice::Act; }
    bool keepsReplyPackets() const { return keepReplies == Choice::Act; }
    bool packsOutbox() const { return packOutbox == Choice::Act; }

    bool operator==(const SystemSettings&) const = default;
};

// A separator as the dialog and the file write it: the decimal code 1 to 255 (0 would end
// the line). Anything else gives nothing.
bool parseSeparator(std::string_view text, unsigned char& separator);

// The settings of "qv.sys": the defaults for a missing file, a missing setting or one that
// does not read. A file that cannot be read gives the defaults, and says why in `why`.
SystemSettings loadSystemSettings(platform::Files& files, const std::string& home, std::string& why);
SystemSettings loadSystemSettings(platform::Files& files, const std::string& home);
// Writes them into "qv.sys", keeping the file's other settings; on a failure (said in `why`)
// the file is as it was.
bool saveSystemSettings(platform::Files& files, const std::string& home, const SystemSettings& system,
                        std::string& why);

// The outer size of the main window when it was last closed while it could be resized, which
// "qv.sys" keeps beside the settings ("window-size=800x600"). Saving it keeps the file's other
// settings; the dialog's settings keep it.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
// None when the file holds none, or one that does not read as two sizes of 1 to 32767 pixels.
std::optional<WindowSize> loadWindowSize(platform::Files& files, const std::string& home);
bool saveWindowSize(platform::Files& files, const std::string& home, WindowSize size, std::string& why);

}  // namespace settings
