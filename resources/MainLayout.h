// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

namespace resources {

// The main window's child controls, in the order they are created. Pixels of the client area.
struct MainControl {
    int id;
    ControlKind kind;
    int x;
    int y;
    int w;  // bitmap buttons: the size of their face
    int h;  // lists: includes the dropped-down part
    bool visible;
    std::string_view label;  // what a button face carries
};

inline constexpr int kBarButtonW = 63;
inline constexpr int kBarButtonH = 29;
inline constexpr int kModeButtonW = 20;
inline constexpr int kModeButtonH = 20;

inline constexpr std::array kMainLayout{
    MainControl{ctl::kMessageArea, ControlKind::MultiEdit, 0, 67, 573, 345, true, ""},
    MainControl{ctl::kNext, ControlKind::BitmapButton, 573, 0, kBarButtonW, kBarButtonH, true, "Next"},
    MainControl{ctl::kLast, ControlKind::BitmapButton, 573, 30, kBarButtonW, kBarButtonH, true, "Last"},
    MainControl{ctl::kReply, ControlKind::BitmapButton, 573, 60, kBarButtonW, kBarButtonH, true, "Reply"},
    MainControl{ctl::kNew, ControlKind::BitmapButton, 573, 90, kBarButtonW, kBarButtonH, true, "New"},
    MainControl{ctl::kSend, ControlKind::BitmapButton, 573, 120, kBarButtonW, kBarButtonH, true, "Send"},
    MainControl{ctl::kUnk, ControlKind::BitmapButton, 573, 150, kBarButtonW, kBarButtonH, true, "Unk"},
    MainControl{ctl::kTrash, ControlKind::BitmapButton, 573, 180, kBarButtonW, kBarButtonH, true, "Trash"},
    MainControl{ctl::kSteal, ControlKind::BitmapButton, 573, 210, kBarButtonW, kBarButtonH, true, "Steal"},
    MainControl{ctl::kQuery, ControlKind::BitmapButton, 573, 240, kBarButtonW, kBarButtonH, true, "Query"},
    MainControl{ctl::kResults, ControlKind::BitmapButton, 573, 270, kBarButtonW, kBarButtonH, true,
                "Results"},
    MainControl{ctl::kSave, ControlKind::BitmapButton, 573, 300, kBarButtonW, kBarButtonH, true, "Save"},
    MainControl{ctl::kLoad, ControlKind::BitmapButton, 573, 330, kBarButtonW, kBarButtonH, true, "Load"},
    MainControl{ctl::kExitButton, ControlKind::BitmapButton, 573, 360, kBarButtonW, kBarButtonH, true,
                "Exit"},
    MainControl{ctl::kSourceList, ControlKind::DropList, 2, 414, 164, 430, true, ""},
    MainControl{ctl::kConferenceList, ControlKind::DropList, 168, 414, 143, 430, true, ""},
    MainControl{ctl::kMessageList, ControlKind::DropList, 313, 414, 323, 430, true, ""},
    MainControl{ctl::kPersonalButton, ControlKind::BitmapButton, 573, 390, kModeButtonW, kModeButtonH, true,
                "P"},
    MainControl{ctl::kAllButton, ControlKind::BitmapButton, 594, 390, kModeButtonW, kModeButtonH, true, "A"},
    MainControl{ctl::kOtherButton, ControlKind::BitmapButton, 615, 390, kModeButtonW, kModeButtonH, true,
                "O"},
    MainControl{ctl::kConfDescList, ControlKind::DropList, 4, 408, 120, 430, false, ""},
    MainControl{ctl::kConfNumList, ControlKind::DropList, 4, 20, 120, 430, false, ""},
    MainControl{ctl::kFirstMessageList, ControlKind::DropList, 580, 20, 60, 430, false, ""},
    MainControl{ctl::kOffsetList, ControlKind::DropList, 580, 408, 60, 430, false, ""},
    MainControl{ctl::kNamesList, ControlKind::DropList, 480, 20, 60, 430, false, ""},
    MainControl{ctl::kSubjectsList, ControlKind::DropList, 380, 20, 60, 430, false, ""},
    MainControl{ctl::kPersonalList, ControlKind::DropList, 280, 20, 60, 430, false, ""},
    MainControl{ctl::kDictionaryList, ControlKind::DropList, 180, 20, 60, 430, false, ""},
};

inline constexpr int kMainWindowWidth = 640;
inline constexpr int kMainWindowHeight = 480;

// Where a control of the layout goes once the window has grown past 640 x 480 by so many
// pixels: the message area takes the room, the button bar keeps its column at the right edge,
// and the three lists stay along the bottom, the message list wider by half of what was won
// and the source and conference lists by a quarter each. Grown by nothing, every control is
// where the layout puts it.
struct Placed {
    int x;
    int y;
    int w;
    int h;
    friend constexpr bool operator==(const Placed&, const Placed&) = default;
};
constexpr Placed placed(const MainControl& c, int width, int height) {
    width = width > 0 ? width : 0;
    height = height > 0 ? height : 0;
    const int quarter = width / 4;
    switch (c.id) {
        case ctl::kMessageArea:
            return {c.x, c.y, c.w + width, c.h + height};
        case ctl::kSourceList:
            return {c.x, c.y + height, c.w + quarter, c.h};
        case ctl::kConferenceList:
            return {c.x + quarter, c.y + height, c.w + quarter, c.h};
        case ctl::kMessageList:
            return {c.x + 2 * quarter, c.y + height, c.w + width - 2 * quarter, c.h};
        default:
            break;
    }
    // The bar's buttons and the P, A and O below them; the hidden lists stay where they are.
    if (c.kind == ControlKind::BitmapButton) return {c.x + width, c.y, c.w, c.h};
    return {c.x, c.y, c.w, c.h};
}

// The keys that press the buttons of the bar, shown in their tooltips. None is a key of the
// menu bar (Alt+F, E, V, S, H) or of a menu item, or one that the message area edits with
// (Ctrl with A, C, V, X, Y, Z, Insert, Delete, the arrows, Home, End).
struct ButtonKeys {
    int id;
    std::string_view keys;
};
inline constexpr std::array kButtonKeys{
    ButtonKeys{ctl::kNext, "Alt+N"},       ButtonKeys{ctl::kLast, "Alt+L"},
    ButtonKeys{ctl::kReply, "Alt+R"},      ButtonKeys{ctl::kNew, "Ctrl+N"},
    ButtonKeys{ctl::kSend, "Ctrl+Return"}, ButtonKeys{ctl::kUnk, "Alt+U"},
    ButtonKeys{ctl::kTrash, "Alt+T"},      ButtonKeys{ctl::kSteal, "Alt+G"},
    ButtonKeys{ctl::kQuery, "Ctrl+F"},     ButtonKeys{ctl::kResults, "Ctrl+G"},
    ButtonKeys{ctl::kSave, "Ctrl+S"},      ButtonKeys{ctl::kLoad, "Ctrl+L"},
    ButtonKeys{ctl::kExitButton, "Alt+X"}, ButtonKeys{ctl::kPersonalButton, "Alt+P"},
    ButtonKeys{ctl::kAllButton, "Alt+A"},  ButtonKeys{ctl::kOtherButton, "Alt+O"},
};

}  // namespace resources
