// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The spelling dialog. Boxes are in dialog units unless a row says kPixels.
namespace resources {

// ---- "SPELL": Setup SpellCheck ----------------------------------------------
inline constexpr int kSpellWord = 461;
inline constexpr int kSpellSuggestions = 460;
inline constexpr int kSpellCheck = 440;
inline constexpr int kSpellHelp = 441;
inline constexpr int kSpellAdd = 104;
inline constexpr int kSpellSkip = 105;
inline constexpr int kSpellUse = 111;
inline constexpr int kSpellErase = 110;
// The two option boxes shared one id; each has its own here, so that each can be read.
inline constexpr int kSpellWhileTyping = 101;
inline constexpr int kSpellWhenSending = 102;
inline constexpr int kSpellPicture = 540;

inline constexpr std::array kSpellControls{
    ControlRow{0, ControlKind::Shade, "Unknown Word", {4, 2, 172, 28}, style::kGroupFrame},
    ControlRow{kSpellWord, ControlKind::Edit, "", {10, 13, 160, 12}, style::kBorder},
    ControlRow{0, ControlKind::Static, "Suggestions", {8, 31, 70, 8}},
    ControlRow{kSpellCheck, ControlKind::PushButton, "Check", {82, 40, 44, 16}},
    ControlRow{kSpellAdd, ControlKind::PushButton, "Add", {130, 40, 44, 16}},
    ControlRow{kSpellSkip, ControlKind::PushButton, "Skip", {82, 58, 44, 16}},
    ControlRow{kSpellUse, ControlKind::PushButton, "Use", {130, 58, 44, 16}},
    ControlRow{kSpellErase, ControlKind::PushButton, "Erase", {82, 76, 44, 16}},
    ControlRow{kSpellHelp, ControlKind::PushButton, "Help", {130, 76, 44, 16}},
    ControlRow{0, ControlKind::Shade, "Options", {80, 94, 96, 30}, style::kGroupFrame},
    ControlRow{kSpellWhileTyping, ControlKind::CheckBox, "Check while typing", {86, 103, 88, 10}},
    ControlRow{kSpellWhenSending, ControlKind::CheckBox, "Check when sending", {86, 113, 88, 10}},
    ControlRow{0, ControlKind::Shade, "", {0, 128, 180, 2}},
    ControlRow{kSpellPicture, ControlKind::BitmapButton, "", {8, 133, 16, 17}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {130, 133, 44, 18}, style::kDefault},
    // The suggestion list, made with the dialog at its pixel place. Not sorted: the
    // dictionary's best guess comes first.
    ControlRow{kSpellSuggestions,
               ControlKind::ListBox,
               "",
               {16, 78, 134, 152},
               style::kPixels | style::kNotify | style::kBorder | style::kVScroll},
};
inline constexpr DialogTemplate kSpell{"SPELL", "Setup SpellCheck", {20, 20, 180, 154}, kSpellControls};

inline constexpr std::array kSpellingTemplates{&kSpell};

}  // namespace resources
