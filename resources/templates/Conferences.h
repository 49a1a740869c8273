// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The conference groups' dialog. Boxes are in dialog units unless a row says kPixels.
namespace resources {

// ---- "GROUPS": Setup, Conferences -------------------------------------------
inline constexpr int kGroupList = 770;
// An id has to be unique only within its own dialog: 770 to 772 name other controls in the search
// query's template.
inline constexpr int kGroupUnselected = 771;
inline constexpr int kGroupSelected = 772;
inline constexpr int kGroupNew = 610;
inline constexpr int kGroupSpecial = 611;
inline constexpr int kGroupDelete = 612;
inline constexpr int kGroupRange = 613;
inline constexpr int kGroupRight = 614;
inline constexpr int kGroupLeft = 615;
inline constexpr int kGroupPicture = 550;
inline constexpr int kGroupRule = 107;
namespace tpl_detail {
// The three lists, made with the dialog: 110 by 176 pixels at y 32, sorted, notifying.
constexpr ControlRow groupList(int id, int x) {
    // The box is in pixels, so a list ends at x + 110 and at y 208. The rule below stands at 110
    // dialog units, pixel 220 at two pixels a unit, which leaves 12 pixels free. Without kPixels
    // the same numbers would be read as units and come out twice as large.
    return {id,
            ControlKind::ListBox,
            "",
            {x, 32, 110, 176},
            style::kPixels | style::kSorted | style::kBorder | style::kVScroll | style::kNotify};
}
}  // namespace tpl_detail
// Captions and lists use different units and must move together: "Unselected" at 71 units is pixel
// 142, the x of its list, and "Selected" at 173 is pixel 346. The three middle buttons, 133 to 167
// units, fill pixels 266 to 334, between the list that ends at 252 and the one that starts at 346.
inline constexpr std::array kGroupsControls{
    ControlRow{0, ControlKind::Static, "Changes", {6, 7, 55, 8}},
    ControlRow{0, ControlKind::Static, "Unselected", {71, 7, 55, 8}},
    ControlRow{0, ControlKind::Static, "Selected", {173, 7, 55, 8}},
    ControlRow{kGroupRange, ControlKind::PushButton, "Range", {133, 36, 34, 14}},
    ControlRow{kGroupRight, ControlKind::PushButton, ">", {133, 56, 34, 14}},
    ControlRow{kGroupLeft, ControlKind::PushButton, "<", {133, 76, 34, 14}},
    ControlRow{kGroupRule, ControlKind::Shade, "", {0, 110, 234, 2}},
    ControlRow{kGroupPicture, ControlKind::BitmapButton, "", {8, 116, 16, 17}},
    // The template gives the new-group button no label.
    ControlRow{kGroupNew, ControlKind::PushButton, "", {32, 116, 40, 16}},
    ControlRow{kGroupSpecial, ControlKind::PushButton, "Special", {76, 116, 40, 16}},
    ControlRow{kGroupDelete, ControlKind::PushButton, "Delete", {120, 116, 40, 16}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {166, 116, 32, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::BitmapButton, "Cancel", {200, 116, 32, 18}},
    tpl_detail::groupList(kGroupList, 12),
    tpl_detail::groupList(kGroupUnselected, 142),
    tpl_detail::groupList(kGroupSelected, 346),
};
inline constexpr DialogTemplate kGroups{"GROUPS", "Setup Conferences", {20, 20, 234, 138}, kGroupsControls};

inline constexpr std::array kConferencesTemplates{&kGroups};

}  // namespace resources
