// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// Packet intake's dialogs: the loader, and the choice among packets waiting. Boxes are in dialog
// units.
namespace resources {

// ---- "PARUSE": the loader ---------------------------------------------------
inline constexpr int kLoaderFrame = 101;
inline constexpr std::array kLoaderControls{
    ControlRow{kLoaderFrame, ControlKind::Shade, "", {7, 8, 265, 38}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {119, 54, 40, 18}, style::kHidden | style::kDefault},
};
inline constexpr DialogTemplate kLoaderTemplate{
    "PARUSE", "Quorvale: Loading the database...and creating lists...", {40, 60, 280, 78}, kLoaderControls};

// ---- "PACKETS": which of the packets waiting to read (our own) -----------------
inline constexpr int kPacketsPrompt = 102;
inline constexpr int kPacketsList = 101;
inline constexpr std::array kPacketsControls{
    ControlRow{kPacketsPrompt,
               ControlKind::Static,
               "Several packets wait in the QWK dir. Which one is to be read?",
               {8, 6, 234, 9}},
    // One line a packet: its board and name, the date and size of its file. Before the buttons,
    // so that the keyboard starts in it.
    ControlRow{kPacketsList,
               ControlKind::ListBox,
               "",
               {16, 28, 468, 140},
               style::kPixels | style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {146, 88, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {196, 88, 44, 18}},
};
inline constexpr DialogTemplate kPacketsTemplate{
    "PACKETS", "Packets Waiting", {30, 40, 250, 112}, kPacketsControls};

inline constexpr std::array kPacketTemplates{&kLoaderTemplate, &kPacketsTemplate};

}  // namespace resources
