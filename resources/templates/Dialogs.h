// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The remaining dialogs: colours, character picker, system setup, twits and about. Boxes are in
// dialog units (two pixels each); the colours dialog and the character picker draw on their
// surface at the pixel places their classes give.
namespace resources {

// ---- "COLORS": Setup, Colors ------------------------------------------------
inline constexpr int kColorsBackground = 108;
// The ids of the four section radios run from 108 to 111 in the order they stand on screen,
// Background first and Tags last.
inline constexpr int kColorsMessage = 109;
inline constexpr int kColorsQuote = 110;
inline constexpr int kColorsTags = 111;
inline constexpr int kColorsDefault = 104;
inline constexpr int kColorsHelp = 105;
inline constexpr int kColorsSection = 101;
inline constexpr int kColorsGridOuter = 107;
inline constexpr int kColorsGridInner = 112;
inline constexpr int kColorsRule = 102;
inline constexpr int kColorsDivider = 103;
inline constexpr int kColorsDivider2 = 106;
inline constexpr int kColorsPicture = 540;
// At two pixels a unit the outer shade runs from (150, 42) to (366, 130) and the inner one from
// (154, 46) to (362, 126). The grid inside them is drawn at pixel numbers of its own, so moving
// these rows does not move the squares: both places must change together. The dialog has an OK row
// and no Cancel row.
inline constexpr std::array kColorsControls{
    ControlRow{kColorsSection, ControlKind::Shade, "Section", {5, 4, 66, 62}, style::kGroupFrame},
    ControlRow{kColorsBackground, ControlKind::Radio, "Background", {12, 16, 54, 10}},
    ControlRow{kColorsMessage, ControlKind::Radio, "Message", {12, 28, 54, 10}},
    ControlRow{kColorsQuote, ControlKind::Radio, "Quote", {12, 40, 54, 10}},
    ControlRow{kColorsTags, ControlKind::Radio, "Tags", {12, 52, 54, 10}},
    ControlRow{0, ControlKind::Static, "Pick Color", {79, 12, 60, 9}},
    // The frame round the grid of squares the dialog draws from (158, 50) to (355, 122).
    ControlRow{kColorsGridOuter, ControlKind::Shade, "", {75, 21, 108, 44}},
    ControlRow{kColorsGridInner, ControlKind::Shade, "", {77, 23, 104, 40}},
    ControlRow{kColorsRule, ControlKind::Shade, "", {0, 70, 190, 2}},
    ControlRow{kColorsDivider, ControlKind::Shade, "", {34, 70, 2, 28}},
    ControlRow{kColorsDivider2, ControlKind::Shade, "", {138, 70, 2, 28}},
    ControlRow{kColorsPicture, ControlKind::BitmapButton, "", {10, 76, 16, 17}},
    ControlRow{kColorsDefault, ControlKind::PushButton, "Default", {42, 76, 44, 16}},
    ControlRow{kColorsHelp, ControlKind::PushButton, "Help", {90, 76, 44, 16}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {144, 76, 40, 18}, style::kDefault},
};
// The height of 98 is where the dividers end: they start at the rule, at 70, and are 28 high. A
// taller bottom row needs both numbers raised.
inline constexpr DialogTemplate kColors{"COLORS", "Setup Colors", {20, 20, 190, 98}, kColorsControls};

// ---- "ASCII": View, Character Picker ----------------------------------------
inline constexpr int kAsciiBackup = 590;
inline constexpr int kAsciiClear = 591;
// The ids 592 to 599 follow the places 0 to 7 that the hidden buttons are given below, so an id
// less 592 is its place.
inline constexpr int kAscii254 = 592;
inline constexpr int kAsciiThreeBars = 593;
inline constexpr int kAsciiBeta = 594;
inline constexpr int kAsciiLight = 595;
inline constexpr int kAsciiMedium = 596;
inline constexpr int kAsciiDark = 597;
inline constexpr int kAsciiSpq = 598;
inline constexpr int kAsciiCheck = 599;
inline constexpr int kAsciiSample = 106;
inline constexpr int kAsciiRule = 102;
inline constexpr int kAsciiDivider = 103;
inline constexpr int kAsciiPicture = 540;
namespace tpl_detail {
// The eight buttons stand in two rows but lack the visible style: never shown, never pressed.
constexpr ControlRow hiddenAsciiButton(int id, int place, std::string_view label) {
    // The place counts from 0, left to right and then down, four to a row. Place 5 gives 5 % 4 = 1
    // and 5 / 4 = 1, so its box starts at (48 + 22, 164 + 10) = (70, 174). Steps of 22 and 10
    // leave gaps of 2 and 1 between buttons of 20 by 9. The label is a view that owns no
    // characters; the callers pass literals, which last as long as the program.
    return {id,
            ControlKind::PushButton,
            label,
            {48 + 22 * (place % 4), 164 + 10 * (place / 4), 20, 9},
            style::kHidden};
}
}  // namespace tpl_detail
// No row stands above y 136: those 272 pixels are left to what the dialog draws itself. The
// sample's frame covers pixels (70, 272) to (254, 312), so a sample drawn at (80, 290) starts
// inside it; move the frame and the drawing has to follow. The hidden buttons end at y 183, within
// the dialog's 188.
inline constexpr std::array kAsciiControls{
    // The frame round the sample the dialog draws at (80, 290).
    ControlRow{kAsciiSample, ControlKind::Shade, "Sample", {35, 136, 92, 20}, style::kGroupFrame},
    ControlRow{kAsciiBackup, ControlKind::PushButton, "Backup", {134, 140, 44, 14}},
    ControlRow{kAsciiClear, ControlKind::PushButton, "Clear", {184, 140, 44, 14}},
    ControlRow{kAsciiRule, ControlKind::Shade, "", {0, 160, 240, 2}},
    ControlRow{kAsciiDivider, ControlKind::Shade, "", {34, 160, 2, 26}},
    ControlRow{kAsciiPicture, ControlKind::BitmapButton, "", {10, 165, 16, 17}},
    tpl_detail::hiddenAsciiButton(kAscii254, 0, "254"),
    tpl_detail::hiddenAsciiButton(kAsciiThreeBars, 1, "3 Bars"),
    tpl_detail::hiddenAsciiButton(kAsciiBeta, 2, "Beta"),
    tpl_detail::hiddenAsciiButton(kAsciiLight, 3, "Light"),
    tpl_detail::hiddenAsciiButton(kAsciiMedium, 4, "Medium"),
    tpl_detail::hiddenAsciiButton(kAsciiDark, 5, "Dark"),
    tpl_detail::hiddenAsciiButton(kAsciiSpq, 6, "SpQ"),
    tpl_detail::hiddenAsciiButton(kAsciiCheck, 7, "Check"),
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {186, 165, 44, 18}, style::kDefault},
};
inline constexpr DialogTemplate kAscii{"ASCII", "Character Picker", {20, 20, 240, 188}, kAsciiControls};

// ---- "SYSTEM": Setup, System ------------------------------------------------
// The template as it came gave 103, 105, 106, 108, 109 and 787 to two controls each; the
// second of each has an id of its own here, so that each control can be told apart.
inline constexpr int kSystemStartupAskQwk = 191;
inline constexpr int kSystemStartupOpenQwk = 192;
inline constexpr int kSystemStartupAskRep = 193;
inline constexpr int kSystemStartupKeepRep = 194;
inline constexpr int kSystemExitAskOutbox = 103;
inline constexpr int kSystemExitArcOutbox = 105;
inline constexpr int kSystemExitAskInbox = 195;   // 103 in the template as it came
inline constexpr int kSystemExitKeepInbox = 196;  // 105
// The ids are 106, 108 and 109, with a gap, while the combo lists' three run from 197 to 199. So a
// stored choice has to be matched to its id by name and not by adding it to the first id: left
// plus 1 would be 107, which no row of this dialog has.
inline constexpr int kSystemBarLeft = 106;
inline constexpr int kSystemBarRight = 108;
inline constexpr int kSystemBarHide = 109;
inline constexpr int kSystemListsTop = 197;     // 106
inline constexpr int kSystemListsBottom = 198;  // 108
inline constexpr int kSystemListsHide = 199;    // 109
inline constexpr int kSystemSeparator = 787;
inline constexpr int kSystemQuote = 790;  // 787
inline constexpr int kSystemDefaults = 788;
inline constexpr int kSystemHelp = 789;
inline constexpr int kSystemPicture = 550;
// Our own: the printer takes the PC's characters itself (a raw queue); the window can be resized.
inline constexpr int kSystemPrintRaw = 791;
// 791 and 792 follow 790, the highest id the dialog's other rows use, so they meet no other
// control here.
inline constexpr int kSystemResizable = 792;
namespace tpl_detail {
// A button made with first set gets kGroup and opens a new set of choices; the ones after it get
// kNone and belong to that set. The default is false, so the opening button has to say true
// itself. The height is fixed at 10, and x, y and w are dialog units.
constexpr ControlRow systemRadio(int id, std::string_view label, int x, int y, int w, bool first = false) {
    return {id, ControlKind::Radio, label, {x, y, w, 10}, first ? style::kGroup : style::kNone};
}
}  // namespace tpl_detail
// The order of the rows matters: a set is its kGroup button and the plain ones straight after it.
// "At startup" holds two sets, the QWK pair at y 14 and the REP pair at y 26, so the frame does
// not part them; with the second true lost, the four buttons would make one set. "Ask about" is
// the label of four buttons, which only their ids tell apart. The last number of the two edits is
// their text limit: 3 for the separator, which its own "254" already fills, and 10 for the quote.
inline constexpr std::array kSystemControls{
    ControlRow{0, ControlKind::Shade, "At startup", {4, 4, 196, 36}, style::kGroupFrame},
    tpl_detail::systemRadio(kSystemStartupAskQwk, "Ask about", 10, 14, 50, true),
    tpl_detail::systemRadio(kSystemStartupOpenQwk, "Open - any QWK files found", 64, 14, 130),
    tpl_detail::systemRadio(kSystemStartupAskRep, "Ask about", 10, 26, 50, true),
    tpl_detail::systemRadio(kSystemStartupKeepRep, "Keep - any REP files found", 64, 26, 130),
    ControlRow{0, ControlKind::Shade, "At exit", {4, 42, 196, 36}, style::kGroupFrame},
    tpl_detail::systemRadio(kSystemExitAskOutbox, "Ask about", 10, 52, 50, true),
    tpl_detail::systemRadio(kSystemExitArcOutbox, "Arc - any Outbox files found", 64, 52, 130),
    tpl_detail::systemRadio(kSystemExitAskInbox, "Ask about", 10, 64, 50, true),
    tpl_detail::systemRadio(kSystemExitKeepInbox, "Keep - any Inbox files found", 64, 64, 130),
    ControlRow{0, ControlKind::Shade, "Button Bar", {4, 80, 96, 26}, style::kGroupFrame},
    tpl_detail::systemRadio(kSystemBarLeft, "Left", 10, 92, 28, true),
    tpl_detail::systemRadio(kSystemBarRight, "Right", 40, 92, 30),
    tpl_detail::systemRadio(kSystemBarHide, "Hide", 72, 92, 26),
    ControlRow{0, ControlKind::Shade, "Combo Lists", {104, 80, 96, 26}, style::kGroupFrame},
    tpl_detail::systemRadio(kSystemListsTop, "Top", 110, 92, 28, true),
    tpl_detail::systemRadio(kSystemListsBottom, "Bottem", 140, 92, 34),
    tpl_detail::systemRadio(kSystemListsHide, "Hide", 174, 92, 24),
    ControlRow{0, ControlKind::Shade, "Tagline Seperator", {4, 108, 96, 26}, style::kGroupFrame},
    ControlRow{kSystemSeparator, ControlKind::Edit, "254", {10, 119, 40, 12}, style::kBorder, 3},
    ControlRow{0, ControlKind::Shade, "Quote Character(s)", {104, 108, 96, 26}, style::kGroupFrame},
    ControlRow{kSystemQuote, ControlKind::Edit, "16", {110, 119, 40, 12}, style::kBorder, 10},
    ControlRow{kSystemPrintRaw,
               ControlKind::CheckBox,
               "Raw printer: send it the PC characters as they are",
               {10, 138, 190, 10}},
    ControlRow{kSystemResizable, ControlKind::CheckBox, "Resizable window", {10, 150, 120, 10}},
    ControlRow{0, ControlKind::Shade, "", {0, 164, 204, 2}},
    ControlRow{0, ControlKind::Shade, "", {34, 164, 2, 28}},
    ControlRow{kSystemPicture, ControlKind::BitmapButton, "", {10, 170, 16, 17}},
    ControlRow{kSystemDefaults, ControlKind::PushButton, "Defualts", {40, 170, 38, 16}},
    ControlRow{kSystemHelp, ControlKind::PushButton, "Help", {81, 170, 38, 16}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {122, 170, 38, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::BitmapButton, "Cancel", {163, 170, 38, 18}},
};
// The rule at 164 and the divider's 28 add up to the height of 192. A row put in above the rule
// pushes everything from the rule down, and this height, by the same amount.
inline constexpr DialogTemplate kSystem{"SYSTEM", "Setup System", {20, 20, 204, 192}, kSystemControls};

// ---- "TWITS": Setup, Twits --------------------------------------------------
inline constexpr int kTwitsList = 106;
// On screen the radios read To, From, Subject, but their ids are 110, 111 and 105, and Add has 108
// where Erase, below it, has 107. Treat each by name: a loop of three from the first id would
// reach 112, which is the frame.
inline constexpr int kTwitsTo = 110;
inline constexpr int kTwitsFrom = 111;
inline constexpr int kTwitsSubject = 105;
inline constexpr int kTwitsFrame = 112;
inline constexpr int kTwitsAdd = 108;
inline constexpr int kTwitsErase = 107;
inline constexpr int kTwitsHelp = 109;
inline constexpr int kTwitsPicture = 550;
// The list has no kSorted, so entries stay in the order they are added, and a position in the list
// can stand for a position in the data behind it. Its box is in dialog units, 248 by 192 pixels,
// since the row lacks kPixels. The closing button reads "Continue" but carries kIdOk, so code that
// handles the dialog meets it as OK; there is no Cancel row.
inline constexpr std::array kTwitsControls{
    ControlRow{kTwitsList,
               ControlKind::ListBox,
               "",
               {6, 6, 124, 96},
               style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{kTwitsFrame, ControlKind::Shade, "", {136, 2, 62, 44}, style::kGroupFrame},
    ControlRow{kTwitsTo, ControlKind::Radio, "To User", {142, 10, 52, 10}},
    ControlRow{kTwitsFrom, ControlKind::Radio, "From User", {142, 22, 52, 10}},
    ControlRow{kTwitsSubject, ControlKind::Radio, "Subject", {142, 34, 52, 10}},
    ControlRow{kTwitsAdd, ControlKind::PushButton, "Add", {142, 52, 52, 14}},
    ControlRow{kTwitsErase, ControlKind::PushButton, "Erase", {142, 70, 52, 14}},
    ControlRow{kTwitsHelp, ControlKind::PushButton, "?", {142, 88, 52, 14}},
    ControlRow{0, ControlKind::Shade, "", {0, 108, 204, 2}},
    ControlRow{0, ControlKind::Shade, "", {34, 108, 2, 28}},
    ControlRow{kTwitsPicture, ControlKind::BitmapButton, "", {10, 114, 16, 17}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "Continue", {146, 114, 52, 18}, style::kDefault},
};
inline constexpr DialogTemplate kTwits{"TWITS", "Setup Twits", {20, 20, 204, 136}, kTwitsControls};

// ---- "ABOUT": Help, About ---------------------------------------------------
inline constexpr int kAboutText = 519;  // the static text; the dialog writes the version in
inline constexpr int kAboutFrame = 518;
inline constexpr int kAboutDivider = 521;
inline constexpr int kAboutPicture = 552;
// Text and frame share a centre: 34 + 108 / 2 and 30 + 116 / 2 are both 88, so with kCentred the
// version stands in the middle of the frame whatever its length, up to 108 units. The OK button is
// centred on the dialog: 54 + 42 / 2 = 75, half of 150.
inline constexpr std::array kAboutControls{
    ControlRow{kAboutPicture, ControlKind::BitmapButton, "", {4, 8, 20, 40}},
    ControlRow{kAboutFrame, ControlKind::Shade, "", {30, 8, 116, 40}},
    ControlRow{kAboutText, ControlKind::Static, "", {34, 23, 108, 10}, style::kCentred},
    ControlRow{kAboutDivider, ControlKind::Shade, "", {0, 54, 150, 2}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {54, 60, 42, 18}, style::kDefault},
};
inline constexpr DialogTemplate kAbout{"ABOUT", "About...", {40, 40, 150, 82}, kAboutControls};

// The array holds addresses, which works because inline constexpr objects at namespace scope have
// static storage and one address in the whole program. The size is deduced from the list. A dialog
// added above has to be named here as well, or it is not among the templates this array gives out.
inline constexpr std::array kDialogsTemplates{&kColors, &kAscii, &kSystem, &kTwits, &kAbout};

}  // namespace resources
