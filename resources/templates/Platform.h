// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The platform's common dialogs: file open and save, and the input dialog. Boxes are in
// dialog units.
namespace resources {

// ---- "FILEOPEN" and "FILESAVE" ----------------------------------------------
inline constexpr int kFileName = 100;
inline constexpr int kFileDirText = 101;
inline constexpr int kFileList = 102;
inline constexpr int kFileDirList = 103;
// The text limit of the name edit, the same for opening and saving.
inline constexpr int kFileNameLimit = 79;
// One array serves both the open and the save dialog, so a change to a row shows in both. The name
// caption is the one row with kMnemonic, and the one whose text has an ampersand. Neither list has
// kSorted: the order is that in which the entries are added.
inline constexpr std::array kFileControls{
    ControlRow{0, ControlKind::Static, "File &Name:", {6, 6, 90, 9}, style::kMnemonic},
    ControlRow{kFileName, ControlKind::Edit, "", {6, 16, 100, 12}, style::kBorder, kFileNameLimit},
    ControlRow{0, ControlKind::Static, "Directory:", {112, 6, 40, 9}},
    ControlRow{kFileDirText, ControlKind::Static, "", {112, 16, 130, 9}},
    ControlRow{kFileList,
               ControlKind::ListBox,
               "",
               {6, 32, 100, 90},
               style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{0, ControlKind::Static, "Directories:", {112, 24, 60, 9}},
    ControlRow{kFileDirList,
               ControlKind::ListBox,
               "",
               {112, 32, 90, 90},
               style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {208, 32, 40, 16}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {208, 52, 40, 16}},
};
inline constexpr DialogTemplate kFileOpen{"FILEOPEN", "File Open", {30, 30, 254, 128}, kFileControls};
// Only the name and the title differ from kFileOpen. The ids are the same, so code that handles
// both dialogs cannot tell from a control which one is open.
inline constexpr DialogTemplate kFileSave{"FILESAVE", "File Save As", {30, 30, 254, 128}, kFileControls};

// ---- "INPUT" ----------------------------------------------------------------
inline constexpr int kInputPrompt = 100;
// In the file dialogs 101 is the directory line and 100 the name edit, so an id means something
// only together with its dialog.
inline constexpr int kInputEdit = 101;
// The prompt is empty, as is the title below, so the template by itself asks nothing. The edit
// names no text limit and takes the default of ControlRow.
inline constexpr std::array kInputControls{
    ControlRow{kInputPrompt, ControlKind::Static, "", {6, 6, 188, 9}},
    ControlRow{kInputEdit, ControlKind::Edit, "", {6, 18, 188, 12}, style::kBorder},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {96, 36, 44, 16}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {148, 36, 44, 16}},
};
inline constexpr DialogTemplate kInput{"INPUT", "", {40, 40, 200, 58}, kInputControls};

inline constexpr std::array kPlatformTemplates{&kFileOpen, &kFileSave, &kInput};

}  // namespace resources
