// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "resources/Ids.h"

namespace resources {

// Describes the main window's menu bar as constant data: `kMainMenu` holds the popups from left to
// right, and each popup views an array of items in the order they appear. An item carries a
// command id from `cmd`, which ties it to its handler, and a text whose "&" precedes the key
// letter. A default-made item has id 0 and so is a separator; no command in `cmd` uses 0.
struct MenuItem {
    int id = 0;  // 0 marks a separator
    std::string_view text;
    // A key that gives the same command, as the desktop writes it ("Ctrl+R"); empty for none.
    std::string_view shortcut = {};
};

// `items` only views its array and does not own it, so the array must outlive the popup. Those in
// `menu_detail` are namespace constants and last as long as the program.
struct MenuPopup {
    std::string_view title;
    std::span<const MenuItem> items;
    // Set for Help alone; the other popups leave it out and get false.
    bool atRightEnd = false;
};

namespace menu_detail {
// "Ctrl+Shift+F" has to differ from the "Ctrl+F" that `kButtonKeys` gives the Query button.
inline constexpr std::array kFile{
    MenuItem{cmd::kOpenQwk, "&Open QWK..."},
    MenuItem{cmd::kImportAscii, "&Import Ascii..."},
    MenuItem{},
    MenuItem{cmd::kFindInBase, "&Find in Base...", "Ctrl+Shift+F"},
    MenuItem{cmd::kImportOldPackets, "Import Old Pac&kets..."},
    MenuItem{},
    MenuItem{cmd::kSaveAscii, "Save Ascii..."},
    MenuItem{},
    MenuItem{cmd::kPrintBuffer, "&Print Buffer"},
    MenuItem{cmd::kPrintToPdf, "Print to P&DF..."},
    MenuItem{},
    MenuItem{cmd::kExit, "E&xit"},
};
inline constexpr std::array kEdit{
    MenuItem{cmd::kUndo, "&Undo"},
    MenuItem{},
    MenuItem{cmd::kCut, "&Cut"},
    MenuItem{cmd::kCopy, "C&opy"},
    MenuItem{cmd::kPaste, "&Paste"},
    MenuItem{},
    MenuItem{cmd::kSelectAll, "&Select All"},
};
// The key letters here are all different, which is why some are not the first letter: Character
// Picker takes H because Color Text has C, and Next Unread takes U because New Files has N.
inline constexpr std::array kView{
    MenuItem{cmd::kWelcome, "&Welcome"},
    MenuItem{cmd::kBulletins, "&Bulletins"},
    MenuItem{cmd::kNewFiles, "&New Files"},
    MenuItem{cmd::kGoodbye, "&Goodbye"},
    MenuItem{},
    MenuItem{cmd::kPacketInfo, "Packet &Info..."},
    MenuItem{cmd::kCharacterPicker, "C&haracter Picker..."},
    MenuItem{},
    MenuItem{cmd::kColorText, "&Color Text"},
    MenuItem{cmd::kEditBox, "&Edit Box"},
    MenuItem{cmd::kKludgeLines, "&Kludge Lines"},
    MenuItem{},
    MenuItem{cmd::kPersonal, "&Personal"},
    MenuItem{cmd::kAll, "&All"},
    MenuItem{cmd::kOther, "&Other"},
    MenuItem{},
    MenuItem{cmd::kNextUnread, "Next &Unread"},
    MenuItem{cmd::kThread, "&Thread..."},
    MenuItem{cmd::kReferenced, "&Referenced Message", "Ctrl+R"},
};
inline constexpr std::array kSetup{
    MenuItem{cmd::kSetupPaths, "&Paths..."},
    MenuItem{cmd::kSetupSystem, "&System..."},
    MenuItem{cmd::kSetupConferences, "&Conferences..."},
    MenuItem{cmd::kSetupDatabase, "&Database..."},
    MenuItem{cmd::kSetupSounds, "S&ounds..."},
    MenuItem{cmd::kSetupTaglines, "&Taglines..."},
    MenuItem{cmd::kSetupTwits, "T&wits..."},
    MenuItem{cmd::kSetupSpelling, "&Spelling..."},
    MenuItem{cmd::kSetupColors, "C&olors..."},
    MenuItem{cmd::kSetupNames, "&Names..."},
};
inline constexpr std::array kHelp{
    MenuItem{cmd::kHelpIndex, "&Index..."},
    MenuItem{},
    MenuItem{cmd::kHelpAbout, "&About..."},
};
}  // namespace menu_detail

// Resource "MENU_1", the main window's menu bar.
inline constexpr std::array kMainMenu{
    MenuPopup{"&File", menu_detail::kFile},       MenuPopup{"&Edit", menu_detail::kEdit},
    MenuPopup{"&View", menu_detail::kView},       MenuPopup{"&Setup", menu_detail::kSetup},
    MenuPopup{"&Help", menu_detail::kHelp, true},
};

}  // namespace resources
