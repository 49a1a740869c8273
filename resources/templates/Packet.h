// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// Packet intake's dialog: the loader. Boxes are in dialog units.
namespace resources {

// ---- "PARUSE": the loader ---------------------------------------------------
inline constexpr int kLoaderFrame = 101;
inline constexpr std::array kLoaderControls{
    ControlRow{kLoaderFrame, ControlKind::Shade, "", {7, 8, 265, 38}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {119, 54, 40, 18}, style::kHidden | style::kDefault},
};
inline constexpr DialogTemplate kLoaderTemplate{
    "PARUSE", "Quorvale: Loading the database...and creating lists...", {40, 60, 280, 78}, kLoaderControls};

inline constexpr std::array kPacketTemplates{&kLoaderTemplate};

}  // namespace resources
