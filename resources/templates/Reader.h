#pragma once

#include <array>
#include <string_view>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The reader's dialog: the packet information. Boxes are in dialog units.
namespace resources {

// ---- "INFO": View, Packet Info ----------------------------------------------
inline constexpr int kInfoFirstValue = 701;  // the nine values are 701 to 709
inline constexpr int kInfoFrame = 103;
inline constexpr int kInfoRule = 101;
inline constexpr int kInfoDivider = 102;
inline constexpr int kInfoPicture = 550;

namespace tpl_detail {
constexpr ControlRow infoLabel(int row, std::string_view text) {
    return {0, ControlKind::Static, text, {5, 5 + 10 * row, 66, 8}};
}
constexpr ControlRow infoValue(int row) {
    return {kInfoFirstValue + row, ControlKind::Static, "", {83, 5 + 10 * row, 66, 8}};
}
}  // namespace tpl_detail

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

inline constexpr std::array kReaderTemplates{&kInfo};

}  // namespace resources
