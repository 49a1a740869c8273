// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The taglines' dialogs: the manager and the steal. Boxes are in dialog units unless a row
// says kPixels.
namespace resources {

// ---- "TAGLINES": Setup Taglines ---------------------------------------------
inline constexpr int kTagList = 521;
// The radios' ids run from 526 to 529 in the same order as their rows below; keep the two orders
// in step when one is added.
inline constexpr int kTagDontChange = 526;
inline constexpr int kTagInSequence = 527;
inline constexpr int kTagAtRandom = 528;
inline constexpr int kTagBestMatch = 529;
inline constexpr int kTagAutoGrab = 519;
inline constexpr int kTagAskWhenGrabbing = 520;
// This id lies apart from the other two check boxes (519 and 520), so the three options form no
// range to loop over.
inline constexpr int kTagConferenceSpecific = 530;
inline constexpr int kTagAdd = 522;
inline constexpr int kTagErase = 523;
inline constexpr int kTagImport = 524;
inline constexpr int kTagHelp = 525;
// Next has the lower id, but its row comes after Last and stands to the right of it: 197 against
// 152.
inline constexpr int kTagNext = 531;
inline constexpr int kTagLast = 532;
// An id has to be unique only within its own dialog: the steal dialog uses 540 for its picture
// too.
inline constexpr int kTagPicture = 540;

// The boxes do not all share one unit: the combo's is in pixels, so its numbers cannot be compared
// with those of the other rows. The two group frames span 5 to 123 and 128 to 241; a control moved
// between them has to keep inside its frame, as the widest check box does with 135 + 104 = 239.
inline constexpr std::array kTaglinesControls{
    ControlRow{0, ControlKind::Shade, "Actions", {5, 24, 118, 62}, style::kGroupFrame},
    // The four radios stand next to each other: one group.
    ControlRow{kTagDontChange, ControlKind::Radio, "Don't Change", {12, 34, 100, 10}},
    ControlRow{kTagInSequence, ControlKind::Radio, "Pick in Sequence", {12, 46, 100, 10}},
    ControlRow{kTagAtRandom, ControlKind::Radio, "Pick at Random", {12, 58, 100, 10}},
    ControlRow{kTagBestMatch, ControlKind::Radio, "Guess Best Match", {12, 70, 100, 10}},
    ControlRow{0, ControlKind::Shade, "Options", {128, 24, 113, 62}, style::kGroupFrame},
    ControlRow{kTagAutoGrab, ControlKind::CheckBox, "Auto-Grab Tagline", {135, 36, 100, 10}},
    ControlRow{kTagAskWhenGrabbing, ControlKind::CheckBox, "Ask When Auto-Grabbing", {135, 50, 104, 10}},
    ControlRow{kTagConferenceSpecific, ControlKind::CheckBox, "Conference Specific", {135, 64, 100, 10}},
    ControlRow{kTagAdd, ControlKind::PushButton, "Add", {5, 92, 44, 16}},
    ControlRow{kTagErase, ControlKind::PushButton, "Erase", {54, 92, 44, 16}},
    ControlRow{kTagImport, ControlKind::PushButton, "Import", {103, 92, 44, 16}},
    ControlRow{kTagLast, ControlKind::PushButton, "Last", {152, 92, 44, 16}},
    ControlRow{kTagNext, ControlKind::PushButton, "Next", {197, 92, 44, 16}},
    ControlRow{0, ControlKind::Shade, "", {0, 114, 246, 2}},
    ControlRow{kTagPicture, ControlKind::BitmapButton, "", {8, 119, 16, 17}},
    ControlRow{kTagHelp, ControlKind::PushButton, "Help", {148, 119, 44, 18}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {197, 119, 44, 18}, style::kDefault},
    // The tagline list, made with the dialog at its pixel place; the height takes in the
    // dropped part.
    ControlRow{kTagList, ControlKind::Combo, "", {10, 12, 472, 220}, style::kPixels | style::kSorted},
};
// The separator row is as wide as the dialog, 246 units, so a new width has to be given in both
// places. The bottom buttons end at 119 + 18 = 137, five units above the lower edge.
inline constexpr DialogTemplate kTaglines{
    "TAGLINES", "Setup Taglines", {20, 20, 246, 142}, kTaglinesControls};

// ---- "STEALTAG": Stealing Tagline... ----------------------------------------
inline constexpr int kStealText = 630;
inline constexpr int kStealStopAsking = 631;
inline constexpr int kStealPicture = 540;

// The edit and Cancel end at the same right edge, 8 + 234 = 198 + 44 = 242, which leaves eight
// units on either side of the 250.
inline constexpr std::array kStealTagControls{
    ControlRow{0, ControlKind::Static, "You may edit.", {8, 6, 120, 9}},
    ControlRow{kStealText, ControlKind::Edit, "This is a sample tagline.", {8, 17, 234, 12}, style::kBorder},
    ControlRow{kStealStopAsking, ControlKind::CheckBox, "and stop asking!", {8, 34, 100, 10}},
    ControlRow{0, ControlKind::Shade, "", {0, 49, 250, 2}},
    ControlRow{kStealPicture, ControlKind::BitmapButton, "", {8, 54, 16, 17}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {148, 54, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {198, 54, 44, 18}},
};
// The width of 250 is repeated in the separator row; OK and Cancel end at 54 + 18 = 72 of the 76
// units.
inline constexpr DialogTemplate kStealTag{
    "STEALTAG", "Stealing Tagline...", {30, 30, 250, 76}, kStealTagControls};

// The element type and the count of two come from the pointers, so another dialog is added by
// naming it here, after its template is declared.
inline constexpr std::array kTaglinesTemplates{&kTaglines, &kStealTag};

}  // namespace resources
