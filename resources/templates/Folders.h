// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The folders' dialog. Boxes are in dialog units unless a row says kPixels.
namespace resources {

// ---- "DATABASE": Setup, Database --------------------------------------------
inline constexpr int kFolderList = 735;
// The ids do not follow the order on screen, where New, Open, Rename and Delete are 731, 734, 732
// and 733.
inline constexpr int kFolderNew = 731;
inline constexpr int kFolderOpen = 734;
inline constexpr int kFolderRename = 732;
inline constexpr int kFolderDelete = 733;
inline constexpr int kFolderHelp = 730;
inline constexpr int kFolderAppend = 553;
inline constexpr int kFolderGroup = 11;
inline constexpr int kFolderRule = 107;
inline constexpr int kFolderDivider = 12;
inline constexpr int kFolderPicture = 550;
// An ampersand marks the shortcut letter of a button: N, O, R, E, H, M and D. Delete uses its E,
// as Done has the D; a new label needs a letter still free. The list's pixel box, (13, 31) to
// (235, 209), sits within the frame, which covers pixels (10, 8) to (242, 216), so the two have to
// move together. With kSorted a folder's place follows its text, and a place kept from before an
// insertion may then mean another folder. Done carries kIdOk.
inline constexpr std::array kDatabaseControls{
    ControlRow{kFolderGroup, ControlKind::Shade, "Folders", {5, 4, 116, 104}, style::kGroupFrame},
    ControlRow{kFolderNew, ControlKind::PushButton, "&New", {128, 16, 52, 16}},
    ControlRow{kFolderOpen, ControlKind::PushButton, "&Open", {128, 38, 52, 16}},
    ControlRow{kFolderRename, ControlKind::PushButton, "&Rename", {128, 60, 52, 16}},
    ControlRow{kFolderDelete, ControlKind::PushButton, "D&elete", {128, 82, 52, 16}},
    ControlRow{kFolderRule, ControlKind::Shade, "", {0, 112, 188, 2}},
    ControlRow{kFolderDivider, ControlKind::Shade, "", {34, 112, 2, 26}},
    ControlRow{kFolderPicture, ControlKind::BitmapButton, "", {10, 118, 16, 17}},
    ControlRow{kFolderHelp, ControlKind::PushButton, "&Help!", {42, 118, 44, 18}},
    ControlRow{kFolderAppend, ControlKind::PushButton, "&Mess+", {90, 118, 44, 18}},
    ControlRow{kIdOk, ControlKind::PushButton, "&Done", {138, 118, 44, 18}, style::kDefault},
    // The list of folders, made with the dialog at its pixel place.
    ControlRow{kFolderList,
               ControlKind::ListBox,
               "",
               {13, 31, 222, 178},
               style::kPixels | style::kSorted | style::kBorder | style::kVScroll | style::kNotify},
};
inline constexpr DialogTemplate kDatabase{
    "DATABASE", "Setup Database", {20, 20, 188, 140}, kDatabaseControls};

inline constexpr std::array kFoldersTemplates{&kDatabase};

}  // namespace resources
