// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The application shell's dialogs: Setup, Paths and Setup, Sounds. Boxes are in dialog units.
namespace resources {

// ---- "SETUP": Setup, Paths --------------------------------------------------
inline constexpr int kPathFieldFirst = 601;  // the ten edit fields are 601 to 610
inline constexpr int kPathHelp = 188;
inline constexpr int kPathDefaults = 189;
// Shared by all ten path fields, since `pathEdit` puts it in every row.
inline constexpr int kPathFieldLimit = 67;

namespace tpl_detail {
// The label starts 2 units below the top of its edit field, which centres its 9 units on the
// field's 12 to within half a unit. Row 3 has its label at y 54 and its field at y 52.
constexpr ControlRow pathLabel(int row, std::string_view text) {
    return {0, ControlKind::Static, text, {10, 12 + 14 * row, 132, 9}};
}
// The row gives both the id and the place: row 9 is id 610 at y 136 and ends at 148, just inside
// the frame, which ends at 150. An eleventh row would need a taller frame and everything below it
// moved down.
constexpr ControlRow pathEdit(int row) {
    return {kPathFieldFirst + row,         ControlKind::Edit, "",
            {146, 10 + 14 * row, 176, 12}, style::kBorder,    kPathFieldLimit};
}
}  // namespace tpl_detail

// Each label stands directly before its field, and both calls must be given the same row number to
// line up.
inline constexpr std::array kSetupControls{
    ControlRow{0, ControlKind::Shade, "Paths", {4, 2, 324, 148}, style::kGroupFrame},
    tpl_detail::pathLabel(0, "Path to QWK packets"),
    tpl_detail::pathEdit(0),
    tpl_detail::pathLabel(1, "Path to REP packets"),
    tpl_detail::pathEdit(1),
    tpl_detail::pathLabel(2, "Path to WORK dir"),
    tpl_detail::pathEdit(2),
    tpl_detail::pathLabel(3, "Path to BACKUPS dir"),
    tpl_detail::pathEdit(3),
    tpl_detail::pathLabel(4, "Path to DATABASE dir"),
    tpl_detail::pathEdit(4),
    tpl_detail::pathLabel(5, "Path/Name-commands to Archive util"),
    tpl_detail::pathEdit(5),
    tpl_detail::pathLabel(6, "Path/Name-commands to UnArchive util"),
    tpl_detail::pathEdit(6),
    tpl_detail::pathLabel(7, "Path/Name-commands to TERM program"),
    tpl_detail::pathEdit(7),
    tpl_detail::pathLabel(8, "<reserved>"),
    tpl_detail::pathEdit(8),
    tpl_detail::pathLabel(9, "Path/Name to LOG file"),
    tpl_detail::pathEdit(9),
    ControlRow{0, ControlKind::Shade, "", {0, 154, 332, 2}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {96, 160, 50, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {152, 160, 50, 18}},
    ControlRow{kPathHelp, ControlKind::PushButton, "Help", {208, 160, 50, 18}},
    ControlRow{kPathDefaults, ControlKind::PushButton, "Defaults", {264, 160, 60, 18}},
};
inline constexpr DialogTemplate kSetup{"SETUP", "Setup Quorvale", {20, 20, 332, 184}, kSetupControls};

// ---- "SOUNDS": Setup, Sounds ------------------------------------------------
inline constexpr int kSoundsHelp = 112;
inline constexpr int kSoundsDefaults = 113;
// A row's check box and edit field are 10 ids apart, as 123 and 133 for row 3. The ranges would
// meet at an eleventh row, whose check box would get 130, the id of the first edit field.
inline constexpr int kSoundsCheckFirst = 120;  // the eight check boxes are 120 to 127
inline constexpr int kSoundsEditFirst = 130;   // the eight edit fields are 130 to 137
// Our own: Quorvale's sounds for the cue files the home directory lacks.
inline constexpr int kSoundsOwn = 140;

namespace tpl_detail {
// Placed 1 unit below the top of the row's edit field, being 2 units lower in height, so the two
// are centred on each other.
constexpr ControlRow soundCheck(int row, std::string_view text) {
    return {kSoundsCheckFirst + row, ControlKind::CheckBox, text, {12, 14 + 14 * row, 56, 10}};
}
// The field takes at most 15 characters; the longest names in resources/Cues.h have 12.
constexpr ControlRow soundEdit(int row) {
    return {kSoundsEditFirst + row, ControlKind::Edit, "", {72, 13 + 14 * row, 110, 12}, style::kBorder, 15};
}
}  // namespace tpl_detail

// The row number, not the place in this array, decides which ids a pair gets, so inserting a row
// in the middle shifts the ids of those after it.
inline constexpr std::array kSoundsControls{
    ControlRow{0, ControlKind::Shade, "Sounds", {4, 2, 186, 122}, style::kGroupFrame},
    tpl_detail::soundCheck(0, "Paths"),
    tpl_detail::soundEdit(0),
    tpl_detail::soundCheck(1, "System"),
    tpl_detail::soundEdit(1),
    tpl_detail::soundCheck(2, "Taglines"),
    tpl_detail::soundEdit(2),
    tpl_detail::soundCheck(3, "Twits"),
    tpl_detail::soundEdit(3),
    tpl_detail::soundCheck(4, "Spelling"),
    tpl_detail::soundEdit(4),
    tpl_detail::soundCheck(5, "Query"),
    tpl_detail::soundEdit(5),
    tpl_detail::soundCheck(6, "Info"),
    tpl_detail::soundEdit(6),
    tpl_detail::soundCheck(7, "Steal"),
    tpl_detail::soundEdit(7),
    ControlRow{kSoundsOwn, ControlKind::CheckBox, "Quorvale sounds", {12, 128, 120, 10}},
    ControlRow{0, ControlKind::Shade, "", {0, 142, 194, 2}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {6, 148, 40, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {52, 148, 40, 18}},
    ControlRow{kSoundsHelp, ControlKind::PushButton, "Help", {98, 148, 40, 18}},
    ControlRow{kSoundsDefaults, ControlKind::PushButton, "Defaults", {144, 148, 44, 18}},
};
inline constexpr DialogTemplate kSounds{"SOUNDS", "Setup Sounds", {20, 20, 194, 172}, kSoundsControls};

// ---- "IMPORT": File, Import Old Packets (our own) -----------------------------
inline constexpr int kImportText = 101;
// Dialogs reuse numbers, and 101 and 102 are also commands in `cmd`, so an id names a control only
// within its own dialog.
inline constexpr int kImportBar = 102;
// The bar inside its frame, in pixels.
inline constexpr int kImportBarLeft = 22;
// The frame `kImportBar` is {10, 22, 220, 14} in dialog units, at two pixels each x 20 to 460 and
// y 44 to 72. The bar runs from 22 to 458 and from 46 to 70, 2 pixels inside on every side. If the
// frame's box changes, these four change with it.
inline constexpr int kImportBarTop = 46;
inline constexpr int kImportBarWidth = 436;
// A coordinate, not a height: the bar is 70 - 46 = 24 pixels high.
inline constexpr int kImportBarBottom = 70;
// Stop carries the shared cancel id and is also the default button; there is no OK here.
inline constexpr std::array kImportControls{
    ControlRow{kImportText, ControlKind::Static, "Looking for the packets...", {10, 8, 220, 10}},
    ControlRow{kImportBar, ControlKind::Shade, "", {10, 22, 220, 14}},
    ControlRow{kIdCancel, ControlKind::PushButton, "Stop", {100, 42, 40, 16}, style::kDefault},
};
inline constexpr DialogTemplate kImport{"IMPORT", "Import Old Packets", {40, 60, 240, 64}, kImportControls};

// A new dialog of the shell has to be added here, or `findTemplate` returns nullptr for its name.
inline constexpr std::array kAppTemplates{&kSetup, &kSounds, &kImport};

}  // namespace resources
