// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

enum class ControlKind : std::uint8_t {
    PushButton,
    BitmapButton,
    Radio,
    CheckBox,
    Edit,       // single line
    MultiEdit,  // the message area
    Static,
    ListBox,
    DropList,  // drop-down list without an edit field
    Combo,     // editable drop-down list
    Shade,     // frame, group box or dividing line; no input
};

// Control styles; a control row carries any combination.
namespace style {
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kHidden = 1u << 0;
inline constexpr std::uint32_t kDefault = 1u << 1;  // default push button
inline constexpr std::uint32_t kSorted = 1u << 2;
inline constexpr std::uint32_t kBorder = 1u << 3;
inline constexpr std::uint32_t kVScroll = 1u << 4;
inline constexpr std::uint32_t kGroupFrame = 1u << 5;  // shade drawn as a labelled group box
inline constexpr std::uint32_t kPixels = 1u << 6;      // rectangle in pixels, not dialog units
inline constexpr std::uint32_t kNotify = 1u << 7;
inline constexpr std::uint32_t kAutoHScroll = 1u << 8;
inline constexpr std::uint32_t kDisabled = 1u << 9;
// A static that labels the control after it: its "&" marks the key that takes the user there.
// Every other static shows its "&" as it stands.
inline constexpr std::uint32_t kMnemonic = 1u << 10;
inline constexpr std::uint32_t kGroup = 1u << 10;    // a radio button that starts a new group
inline constexpr std::uint32_t kCentred = 1u << 11;  // a static text centred in its box
}  // namespace style

struct Box {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct ControlRow {
    int id = 0;  // 0: a control nothing addresses (a label or a shade)
    ControlKind kind = ControlKind::Static;
    std::string_view label;
    Box box;
    std::uint32_t styles = style::kNone;
    int limit = 0;  // edit fields: most characters accepted, 0 for no limit
};

struct DialogTemplate {
    std::string_view name;
    std::string_view caption;
    Box box;  // dialog units
    std::span<const ControlRow> controls;
};

// One dialog unit is two pixels on our desktop.
inline constexpr int kPixelsPerDialogUnit = 2;

}  // namespace resources
