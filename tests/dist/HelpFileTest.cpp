// SPDX-License-Identifier: GPL-3.0-or-later
// The help file as shipped: well formed enough for the help window, a topic for every command,
// button and dialog of the program, and an index that reaches every topic.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "resources/MainLayout.h"
#include "resources/Menu.h"
#include "resources/Templates.h"

namespace {

// Reads the help file as plain text and holds it against the tables that the program's menus,
// window and dialogs are described in. Topic names are worked out from those tables: slug() turns
// a label into the form the anchors use, so a new command, bitmap button or dialog fails a test
// until its topic is written. anchors() and links() find tags by pattern, not by parsing, so they
// count on the tags being written in one fixed way. The paths come from macros, and the help text
// is read once and shared by the tests.
std::string readFile(const char* path) {
    // Binary mode leaves line endings alone, so the shipped file and its source are compared byte
    // for byte. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& helpText() {
    static const std::string text = readFile(QV_HELP_FILE);
    return text;
}

// Lower case, "&" and "." dropped, blanks as "-", nothing but letters, digits and "-" kept.
std::string slug(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c == ' ' && !out.empty() && out.back() != '-') {
            // A blank gives a dash only after a kept letter or digit, so leading blanks vanish and
            // a run gives one dash: "  A  &b." becomes "a-b".
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Returns the first group of each match, so the pattern must have one. The order of the text and
// repeated names are kept; the test for unique anchors counts on the repeats.
std::vector<std::string> matches(const std::string& text, const std::regex& re) {
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

std::vector<std::string> anchors(const std::string& text) {
    // The name has to be the first attribute of the tag, one blank after the a; an anchor written
    // otherwise is not found.
    return matches(text, std::regex(R"re(<a name="([^"]*)")re"));
}

std::vector<std::string> links(const std::string& text) {
    // Takes links within the file alone: an address without the leading # does not match.
    return matches(text, std::regex(R"re(href="#([^"]*)")re"));
}

// The index page: from its anchor to the first rule.
std::string indexPage() {
    const std::string& t = helpText();
    const std::size_t from = t.find("<a name=\"index\">");
    const std::size_t to = t.find("<hr>", from);
    // With no rule after the anchor, to is npos and substr() runs to the end of the text. Without
    // the anchor the page is empty, which the index test reports.
    return from == std::string::npos ? std::string() : t.substr(from, to - from);
}

bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte tell how many bytes follow: C3 gives 1 and E2 gives 2. A
        // byte such as 80, which can only continue a character, gives -1.
        const int more = c < 0x80             ? 0
                         : (c & 0xE0) == 0xC0 ? 1
                         : (c & 0xF0) == 0xE0 ? 2
                         : (c & 0xF8) == 0xF0 ? 3
                                              : -1;
        // The last byte needed must lie inside the text: with 5 bytes, a two-byte character
        // starting at index 4 would need index 5, so it is cut off and refused.
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
        }
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

TEST(HelpFile, IsTheSourceFileAsCopiedAndReadsAsUtf8Html) {
    // Stops here on an empty text, since a file that was not read would pass the checks that look
    // for something unwanted.
    ASSERT_FALSE(helpText().empty()) << QV_HELP_FILE;
    EXPECT_EQ(helpText(), readFile(QV_HELP_SOURCE)) << "the build tree holds the help file as written";
    EXPECT_TRUE(validUtf8(helpText()));
    EXPECT_EQ(helpText().find('\0'), std::string::npos);
    EXPECT_NE(helpText().find("<meta charset=\"utf-8\">"), std::string::npos);
}

TEST(HelpFile, EveryAnchorIsOnceAndEveryLinkReachesOne) {
    std::map<std::string, int> seen;
    for (const std::string& a : anchors(helpText())) ++seen[a];
    for (const auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << "anchor " << name << " is there " << count << " times";
    for (const std::string& l : links(helpText()))
        EXPECT_TRUE(seen.count(l)) << "the link #" << l << " leads nowhere";
    ASSERT_TRUE(seen.count("index"));
}

TEST(HelpFile, TheIndexLinksToEveryTopic) {
    const std::string index = indexPage();
    ASSERT_FALSE(index.empty());
    std::set<std::string> linked;
    for (const std::string& l : links(index)) linked.insert(l);
    for (const std::string& a : anchors(helpText())) {
        // The index is the page the links stand on, so it needs no link to itself.
        if (a != "index") {
            EXPECT_TRUE(linked.count(a)) << "the index has no link to #" << a;
        }
    }
}

TEST(HelpFile, EveryMenuCommandButtonAndDialogHasItsTopic) {
    std::set<std::string> have;
    for (const std::string& a : anchors(helpText())) have.insert(a);
    // These topics belong to no table and are named by hand; the loops below add the rest.
    std::vector<std::string> wanted = {"main-window", "packets", "replies", "files"};
    for (const resources::MenuPopup& popup : resources::kMainMenu) {
        for (const resources::MenuItem& item : popup.items) {
            // An id of 0 means that the item carries no command. The others are named by popup and
            // item, as in menu-setup-colors.
            if (item.id != 0) wanted.push_back("menu-" + slug(popup.title) + "-" + slug(item.text));
        }
    }
    for (const resources::MainControl& c : resources::kMainLayout) {
        if (c.kind == resources::ControlKind::BitmapButton) wanted.push_back("button-" + slug(c.label));
    }
    for (const resources::DialogTemplate* t : resources::allTemplates())
        wanted.push_back("dialog-" + slug(t->name));
    for (const std::string& w : wanted) EXPECT_TRUE(have.count(w)) << "the help file has no topic #" << w;
    // These two names are spelled out and do not pass through slug(), so they hold the naming
    // itself in place.
    EXPECT_TRUE(have.count("menu-setup-colors")) << "the names are made as the help file writes them";
    EXPECT_TRUE(have.count("button-next"));
}

// The keys of the button bar, as the README's table and the help file's list them.
TEST(HelpFile, TheReadmeAndTheHelpListEveryButtonKey) {
    const std::string readme = readFile(QV_README);
    for (const resources::ButtonKeys& b : resources::kButtonKeys) {
        std::string label;
        for (const resources::MainControl& c : resources::kMainLayout) {
            if (c.id == b.id) label = std::string(c.label);
        }
        // A key entry whose id matches no control in the layout stops the test here, before an
        // empty label is searched for.
        ASSERT_FALSE(label.empty()) << b.id;
        const std::string keys(b.keys);
        // The row is matched as text, with one blank on either side of each bar, so the spacing of
        // the README's table matters.
        EXPECT_TRUE(readme.find("| " + label + " | " + keys + " |") != std::string::npos) << label;
        EXPECT_TRUE(helpText().find(">" + label + "</a></td><td>" + keys + "</td>") != std::string::npos)
            << label;
    }
}
