// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// Composing's dialog: Send Message. Boxes are in dialog units unless a row says kPixels.
namespace resources {

// ---- "MESSAGE": Send Message ------------------------------------------------
inline constexpr int kMsgTo = 586;
// Conf has the lower id, 585, although To, 586, stands above it on screen.
inline constexpr int kMsgConf = 585;
inline constexpr int kMsgSubject = 587;
inline constexpr int kMsgPublic = 581;
inline constexpr int kMsgPrivate = 582;
inline constexpr int kMsgNext = 4;
inline constexpr int kMsgTagline = 584;
inline constexpr int kMsgTaglineText = 588;
inline constexpr int kMsgPicture = 540;

namespace tpl_detail {
// With kSorted a conference's place in its drop-down follows its text, so it is not its place in
// the data it came from. kAutoHScroll lets typed text run on past the width of the box.
inline constexpr std::uint32_t kMsgComboStyles = style::kPixels | style::kSorted | style::kAutoHScroll;
}

// The captions step by 20 units and the drop-downs by 40 pixels, the same distance, so a caption
// moved by 1 needs its drop-down moved by 2. The drop-downs end at pixel 263, short of the Type
// frame at 284. With the dropped part they reach down to 240, 300 and 270, all within the dialog's
// 320. "Tagline" is both the label of a button, kMsgTagline, and the title of the frame round
// kMsgTaglineText, where the text itself goes.
inline constexpr std::array kMessageControls{
    ControlRow{0, ControlKind::Static, "To", {8, 8, 30, 9}},
    ControlRow{0, ControlKind::Static, "Conf", {8, 28, 30, 9}},
    ControlRow{0, ControlKind::Static, "Subject", {8, 48, 30, 9}},
    ControlRow{0, ControlKind::Shade, "Type", {142, 2, 76, 42}, style::kGroupFrame},
    ControlRow{kMsgPublic, ControlKind::Radio, "Public", {150, 14, 60, 10}},
    ControlRow{kMsgPrivate, ControlKind::Radio, "Private", {150, 28, 60, 10}},
    ControlRow{kMsgNext, ControlKind::PushButton, "Next", {150, 50, 60, 16}},
    ControlRow{kMsgTagline, ControlKind::PushButton, "Tagline", {150, 70, 60, 16}},
    ControlRow{0, ControlKind::Shade, "Tagline", {4, 92, 214, 36}, style::kGroupFrame},
    ControlRow{kMsgTaglineText, ControlKind::Static, "", {10, 104, 202, 20}},
    ControlRow{0, ControlKind::Shade, "", {0, 132, 222, 2}},
    ControlRow{kMsgPicture, ControlKind::BitmapButton, "", {8, 137, 16, 17}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {122, 137, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {172, 137, 44, 18}},
    // The three drop-downs, made with the dialog at pixel places; the height takes in the
    // dropped part.
    ControlRow{kMsgTo, ControlKind::Combo, "", {82, 12, 181, 228}, tpl_detail::kMsgComboStyles},
    ControlRow{kMsgConf, ControlKind::Combo, "", {82, 52, 181, 248}, tpl_detail::kMsgComboStyles},
    ControlRow{kMsgSubject, ControlKind::Combo, "", {82, 92, 181, 178}, tpl_detail::kMsgComboStyles},
};
inline constexpr DialogTemplate kMessage{"MESSAGE", "Send Message", {20, 20, 222, 160}, kMessageControls};

inline constexpr std::array kReplyTemplates{&kMessage};

}  // namespace resources
