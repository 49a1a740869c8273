// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The reader's dialogs: the packet information, printing and the bulletins. Boxes are in
// dialog units.
namespace resources {

// ---- "INFO": View, Packet Info ----------------------------------------------
inline constexpr int kInfoFirstValue = 701;  // the nine values are 701 to 709
inline constexpr int kInfoFrame = 103;
inline constexpr int kInfoRule = 101;
inline constexpr int kInfoDivider = 102;
inline constexpr int kInfoPicture = 550;

namespace tpl_detail {
// Rows count from 0 and stand 10 units apart: row 8 starts at 5 + 80 = 85 and ends at 93, within
// the frame that ends at 95. A tenth line would end at 103, past the frame and the rule at 98, so
// both would have to move down first. The id is 0, so a label cannot be told from the others by
// id.
constexpr ControlRow infoLabel(int row, std::string_view text) {
    return {0, ControlKind::Static, text, {5, 5 + 10 * row, 66, 8}};
}
// Id and place come from the same number: row 4 gives id 705 at y 45, beside "Packet ID". The text
// is empty until it is set under that id.
constexpr ControlRow infoValue(int row) {
    return {kInfoFirstValue + row, ControlKind::Static, "", {83, 5 + 10 * row, 66, 8}};
}
}  // namespace tpl_detail

// A label and its value are tied only by the row number passed to both calls. A line put in
// between two others moves the ids of the values below it up by one, and code that fills them by
// id has to move with them.
inline constexpr std::array kInfoControls{
    ControlRow{kInfoFrame, ControlKind::Shade, "", {4, 3, 146, 92}},
    tpl_detail::infoLabel(0, "BBS Name"),
    tpl_detail::infoValue(0),
    tpl_detail::infoLabel(1, "Location"),
    tpl_detail::infoValue(1),
    tpl_detail::infoLabel(2, "Data Number"),
    tpl_detail::infoValue(2),
    tpl_detail::infoLabel(3, "SysOp Name"),
    tpl_detail::infoValue(3),
    tpl_detail::infoLabel(4, "Packet ID"),
    tpl_detail::infoValue(4),
    tpl_detail::infoLabel(5, "Creation"),
    tpl_detail::infoValue(5),
    tpl_detail::infoLabel(6, "User Name"),
    tpl_detail::infoValue(6),
    tpl_detail::infoLabel(7, "Messages"),
    tpl_detail::infoValue(7),
    tpl_detail::infoLabel(8, "Conferences"),
    tpl_detail::infoValue(8),
    ControlRow{kInfoRule, ControlKind::Shade, "", {0, 98, 153, 2}},
    ControlRow{kInfoDivider, ControlKind::Shade, "", {77, 98, 6, 30}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {99, 103, 32, 20}, style::kDefault},
    ControlRow{kInfoPicture, ControlKind::BitmapButton, "", {11, 105, 16, 17}},
};
inline constexpr DialogTemplate kInfo{"INFO", "Mail Packet Info", {18, 18, 153, 127}, kInfoControls};

// ---- "PRINT": File, Print Buffer --------------------------------------------
// Each check box has an id of its own, so that each can be read; the header's keeps 104.
inline constexpr int kPrintOptions = 101;
inline constexpr int kPrintRule = 102;
inline constexpr int kPrintDivider = 103;
inline constexpr int kPrintHeader = 104;
inline constexpr int kPrintFrame = 105;
inline constexpr int kPrintCopies = 106;
inline constexpr int kPrintReserved = 107;
inline constexpr int kPrintBody = 108;
inline constexpr int kPrintAll = 109;
inline constexpr int kPrintPicture = 530;
// Two characters, so 99 is the largest number of copies that can be typed.
inline constexpr int kPrintCopiesLimit = 2;

// The ids of the check boxes are 104, 108 and 109, with the copies edit and a frame in between, so
// they cannot be walked as a run. The edit starts without text; whoever reads it has to reckon
// with an empty entry. The Options frame ends at y 63 and the last check box at 57, which leaves
// no room in it for a fourth at the same spacing.
inline constexpr std::array kPrintControls{
    ControlRow{kPrintOptions, ControlKind::Shade, "Options", {7, 7, 151, 56}, style::kGroupFrame},
    ControlRow{kPrintHeader, ControlKind::CheckBox, "Print Message Header", {16, 22, 131, 10}},
    ControlRow{kPrintBody, ControlKind::CheckBox, "Print Message Body", {16, 34, 131, 10}},
    ControlRow{kPrintAll, ControlKind::CheckBox, "Print All in DataBase", {16, 47, 131, 10}},
    ControlRow{kPrintFrame, ControlKind::Shade, "Print", {7, 69, 58, 36}, style::kGroupFrame},
    ControlRow{kPrintCopies, ControlKind::Edit, "", {16, 84, 17, 12}, style::kBorder, kPrintCopiesLimit},
    ControlRow{0, ControlKind::Static, "Copies", {36, 86, 25, 8}},
    ControlRow{kPrintReserved, ControlKind::Shade, "Reserved", {71, 69, 87, 36}, style::kGroupFrame},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {86, 117, 32, 20}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {125, 117, 32, 20}},
    ControlRow{kPrintPicture, ControlKind::BitmapButton, "", {9, 119, 18, 17}},
    ControlRow{kPrintRule, ControlKind::Shade, "", {0, 111, 166, 7}},
    ControlRow{kPrintDivider, ControlKind::Shade, "", {33, 111, 6, 33}},
};
inline constexpr DialogTemplate kPrint{"PRINT", "Print Message", {18, 18, 165, 142}, kPrintControls};

// ---- "BULLETINS": View, Bulletins ----------------------------------------------
// Besides its buttons, the list of the packet's bulletin files and a line above it.
inline constexpr int kBulletinsRule = 101;
inline constexpr int kBulletinsList = 102;
inline constexpr int kBulletinsDivider = 104;
inline constexpr int kBulletinsTitle = 105;
inline constexpr int kBulletinsPicture = 530;

// The list ends at 17 + 66 = 83, five units above the rule. It has no kSorted, so the bulletins
// stand in the order they are added, and a selected position can be matched to the file added at
// that position.
inline constexpr std::array kBulletinsControls{
    ControlRow{kBulletinsTitle, ControlKind::Static, "Bulletins of this packet:", {8, 6, 136, 9}},
    ControlRow{kBulletinsList,
               ControlKind::ListBox,
               "",
               {8, 17, 136, 66},
               style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{kBulletinsRule, ControlKind::Shade, "", {0, 88, 152, 6}},
    ControlRow{kBulletinsDivider, ControlKind::Shade, "", {37, 88, 7, 34}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {44, 95, 32, 20}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {113, 95, 32, 20}},
    ControlRow{kBulletinsPicture, ControlKind::BitmapButton, "", {11, 97, 16, 15}},
};
inline constexpr DialogTemplate kBulletins{
    "BULLETINS", "View Bulletin", {18, 18, 151, 121}, kBulletinsControls};

// A dialog defined above has to be named here too if users of this array are to find it; the size
// adjusts itself.
inline constexpr std::array kReaderTemplates{&kInfo, &kPrint, &kBulletins};

}  // namespace resources
