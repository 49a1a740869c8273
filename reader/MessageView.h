#pragma once

#include <string>

#include "packet/RunState.h"
#include "platform/Canvas.h"
#include "platform/EditArea.h"
#include "platform/Palette.h"

namespace reader {

// The header panel and the colour view, painted from the reader's state.
namespace view {

inline constexpr platform::Rgb kNavy{0, 0, 128};
inline constexpr platform::Rgb kWhite{255, 255, 255};
inline constexpr platform::Rgb kYellow{255, 255, 0};
inline constexpr platform::Rect kPanel{0, 0, 572, 66};
inline constexpr platform::Rect kColourArea{0, 67, 573, 412};
inline constexpr int kColourLines = 28;
inline constexpr int kColourColumns = 70;

// "Public, Read" and the rest, from the status byte.
std::string statusText(const std::string& statusField);
// The first letter of the To field and the one after its first blank; "0Z" for ALL.
std::string recipientInitials(const std::string& toField);

void paintHeaderPanel(platform::Canvas& canvas, const packet::ReaderState& state);
void paintColourView(platform::Canvas& canvas, const packet::ReaderState& state,
                     const platform::EditArea& area, const platform::ColourSettings& colours);

}  // namespace view
}  // namespace reader
