// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The dialogs of our own settings files. Boxes are in dialog units.
namespace resources {

// ---- "NAMES": Setup Names ---------------------------------------------------
inline constexpr int kNamesList = 651;
inline constexpr int kNamesEdit = 652;
inline constexpr int kNamesAdd = 653;
inline constexpr int kNamesDelete = 654;

// The row count is deduced from the braces, so a row can be added without touching a number as
// long as each stays spelled out as a ControlRow. Rows with id 0 cannot be told apart by their id.
// The list ends at 17 + 66 = 83, four units above the edit at 87.
inline constexpr std::array kNamesControls{
    ControlRow{
        0, ControlKind::Static, "Other names you get mail by (a real name, an alias):", {6, 5, 188, 10}},
    ControlRow{kNamesList, ControlKind::ListBox, "", {6, 17, 130, 66}, style::kBorder | style::kNotify},
    ControlRow{kNamesDelete, ControlKind::PushButton, "Delete", {142, 17, 52, 16}},
    ControlRow{kNamesEdit, ControlKind::Edit, "", {6, 87, 130, 12}, style::kBorder},
    ControlRow{kNamesAdd, ControlKind::PushButton, "Add", {142, 85, 52, 16}},
    ControlRow{
        0, ControlKind::Static, "Mail to any of them is personal from the next scan.", {6, 103, 188, 10}},
    ControlRow{0, ControlKind::Shade, "", {0, 116, 200, 2}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {88, 121, 50, 16}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {144, 121, 50, 16}},
};
// OK and Cancel end at 121 + 16 = 137, four units inside the height of 141.
inline constexpr DialogTemplate kNames{"NAMES", "Setup Names", {20, 20, 200, 141}, kNamesControls};

// The count is written out, so a second dialog needs the 1 raised too.
inline constexpr std::array<const DialogTemplate*, 1> kSettingsTemplates{&kNames};

}  // namespace resources
