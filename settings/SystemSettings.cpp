// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SystemSettings.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "settings/SettingsFile.h"

namespace settings {

namespace {
// The names of the settings in the file, and the words of their values.
constexpr std::string_view kOpenPackets = "startup-qwk";
constexpr std::string_view kKeepReplies = "startup-rep";
constexpr std::string_view kPackOutbox = "exit-outbox";
constexpr std::string_view kKeepInbox = "exit-inbox";
constexpr std::string_view kButtonBar = "button-bar";
constexpr std::string_view kComboLists = "combo-lists";
constexpr std::string_view kSeparator = "tagline-separator";
constexpr std::string_view kQuote = "quote-characters";
constexpr std::string_view kPrintRaw = "print-raw";
constexpr std::string_view kResizable = "resizable-window";
// This name stays out of fromFile and intoFile, so saving the system settings leaves its line as
// it stands; loadWindowSize and saveWindowSize handle it.
constexpr std::string_view kWindowSize = "window-size";

// A setting's name with the word that stands for Choice::Act. Choice::Ask is the word "ask" for
// every such setting, and Choice::None has no word, since it is kept as a missing line.
struct ChoiceWords {
    std::string_view name;
    std::string_view act;
};
constexpr ChoiceWords kOpenWords{kOpenPackets, "open"};
constexpr ChoiceWords kKeepRepWords{kKeepReplies, "keep"};
constexpr ChoiceWords kArcWords{kPackOutbox, "arc"};
constexpr ChoiceWords kKeepInboxWords{kKeepInbox, "keep"};

// The order of the words must follow the enumerators of Layout after None, because readLayout and
// writeLayout turn a position into a value and back.
struct LayoutWords {
    std::string_view name;
    std::array<std::string_view, 3> words;  // First, Second, Hide
};
constexpr LayoutWords kButtonBarWords{kButtonBar, {"left", "right", "hide"}};
constexpr LayoutWords kComboWords{kComboLists, {"top", "bottom", "hide"}};

// The words are compared with case: "startup-qwk=open" gives Act, while "startup-qwk=Open" gives
// None, just as a missing line does.
Choice readChoice(const SettingsFile& f, const ChoiceWords& w) {
    const auto v = f.value(w.name);
    if (!v) return Choice::None;
    if (*v == "ask") return Choice::Ask;
    if (*v == w.act) return Choice::Act;
    return Choice::None;
}

void writeChoice(SettingsFile& f, const ChoiceWords& w, Choice c) {
    if (c == Choice::None) {
        // A missing line reads back as None, so erasing is how None is stored.
        f.erase(w.name);
    } else {
        f.set(w.name, c == Choice::Ask ? std::string_view("ask") : w.act);
    }
}

Layout readLayout(const SettingsFile& f, const LayoutWords& w) {
    const auto v = f.value(w.name);
    if (!v) return Layout::None;
    for (std::size_t i = 0; i < w.words.size(); ++i) {
        // None holds 0, so a word's position plus one is its enumerator: "bottom" at position 1
        // gives 2, Layout::Second.
        if (*v == w.words[i]) return static_cast<Layout>(i + 1);
    }
    return Layout::None;
}

void writeLayout(SettingsFile& f, const LayoutWords& w, Layout l) {
    if (l == Layout::None) {
        f.erase(w.name);
    } else {
        // The reverse of readLayout: Hide is 3 and takes the word at position 2. None must be
        // handled before this, as 0 - 1 would wrap to an index far outside the array.
        f.set(w.name, w.words[static_cast<std::size_t>(l) - 1]);
    }
}

SystemSettings fromFile(const SettingsFile& f) {
    SystemSettings s;
    s.openPackets = readChoice(f, kOpenWords);
    s.keepReplies = readChoice(f, kKeepRepWords);
    s.packOutbox = readChoice(f, kArcWords);
    s.keepInbox = readChoice(f, kKeepInboxWords);
    s.buttonBar = readLayout(f, kButtonBarWords);
    s.comboLists = readLayout(f, kComboWords);
    // parseSeparator leaves its target alone when it refuses the text, so a bad value keeps the
    // default of 254.
    if (const auto v = f.value(kSeparator)) parseSeparator(*v, s.taglineSeparator);
    // An empty value still counts as one and replaces the default; only a missing line keeps "16".
    if (const auto v = f.value(kQuote)) s.quoteCharacters = *v;
    // A missing setting compares unequal to "on", so it gives false without a test of its own.
    s.printRaw = f.value(kPrintRaw) == "on";
    s.resizableWindow = f.value(kResizable) == "on";
    return s;
}

// Touches only the lines of the settings named here, which is what keeps the others in f. The
// separator and the quote characters are written even at their defaults; the rest lose their line
// when they are None or false.
void intoFile(SettingsFile& f, const SystemSettings& s) {
    writeChoice(f, kOpenWords, s.openPackets);
    writeChoice(f, kKeepRepWords, s.keepReplies);
    writeChoice(f, kArcWords, s.packOutbox);
    writeChoice(f, kKeepInboxWords, s.keepInbox);
    writeLayout(f, kButtonBarWords, s.buttonBar);
    writeLayout(f, kComboWords, s.comboLists);
    f.set(kSeparator, std::to_string(s.taglineSeparator));
    f.set(kQuote, s.quoteCharacters);
    if (s.printRaw) {
        f.set(kPrintRaw, "on");
    } else {
        f.erase(kPrintRaw);
    }
    if (s.resizableWindow) {
        f.set(kResizable, "on");
    } else {
        f.erase(kResizable);
    }
}

// One side of a window size, or nothing unless the whole text is a number from 1 to 32767. "-5" is
// read as a number but fails the range.
std::optional<int> windowSide(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end has to be compared because from_chars stops at the first character it can't use:
    // "600px" would otherwise pass as 600. A number too large for an int comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 32767)
        return std::nullopt;
    return value;
}
}  // namespace

bool parseSeparator(std::string_view text, unsigned char& separator) {
    // Three digits are enough for 255, so "0065" is refused by its length, while "065" gives 65.
    if (text.empty() || text.size() > 3) return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 255) return false;
    // Reached only after every test has passed, so a caller's value changes on success alone;
    // fromFile relies on this to keep its default.
    separator = static_cast<unsigned char>(value);
    return true;
}

SystemSettings loadSystemSettings(platform::Files& files, const std::string& home, std::string& why) {
    const auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    // No value here means a file that could not be read, with `why` filled in. A missing file
    // arrives as empty settings, and fromFile gives the defaults for those.
    return file ? fromFile(*file) : SystemSettings{};
}

SystemSettings loadSystemSettings(platform::Files& files, const std::string& home) {
    std::string why;
    return loadSystemSettings(files, home, why);
}

bool saveSystemSettings(platform::Files& files, const std::string& home, const SystemSettings& system,
                        std::string& why) {
    // What else the file holds is read again now, so that it is kept as it is on disk.
    auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    // Stops before anything is written: going on with empty settings would replace a file that
    // could not be read, and lose its other lines.
    if (!file) return false;
    intoFile(*file, system);
    return saveSettingsFile(files, home, kSystemSettingsFile, *file, why);
}

// The reason for a failed read is dropped, so an unreadable file looks the same to the caller as
// one without a size.
std::optional<WindowSize> loadWindowSize(platform::Files& files, const std::string& home) {
    std::string why;
    const auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    const auto v = file ? file->value(kWindowSize) : std::nullopt;
    if (!v) return std::nullopt;
    const std::size_t x = v->find('x');
    if (x == std::string::npos) return std::nullopt;
    // The first "x" divides the text: "800x600" gives 800 and 600. In "800x600x2" the second part
    // is "600x2", which windowSide refuses.
    const auto width = windowSide(std::string_view(*v).substr(0, x));
    // With nothing after the "x", x + 1 equals the length, which substr allows; the empty part is
    // then refused by windowSide.
    const auto height = windowSide(std::string_view(*v).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

bool saveWindowSize(platform::Files& files, const std::string& home, WindowSize size, std::string& why) {
    auto file = loadSettingsFile(files, home, kSystemSettingsFile, why);
    if (!file) return false;
    file->set(kWindowSize, std::to_string(size.width) + "x" + std::to_string(size.height));
    return saveSettingsFile(files, home, kSystemSettingsFile, *file, why);
}

}  // namespace settings
