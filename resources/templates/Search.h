// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "resources/Ids.h"
#include "resources/TemplateTypes.h"

// The search's dialogs: the query and the results. Boxes are in dialog units unless a row
// says kPixels.
namespace resources {

// ---- "SEARCH": the query ----------------------------------------------------
inline constexpr int kSearchFrom = 763;
inline constexpr int kSearchTo = 764;
inline constexpr int kSearchSubject = 765;
inline constexpr int kSearchBody = 766;
inline constexpr int kSearchFromOn = 767;
inline constexpr int kSearchToOn = 768;
inline constexpr int kSearchSubjectOn = 769;
inline constexpr int kSearchBodyOn = 770;
inline constexpr int kSearchAll = 762;
inline constexpr int kSearchAnd = 760;
inline constexpr int kSearchOr = 761;
inline constexpr int kSearchHelp = 771;
// Our own: the inbox, the outbox and every folder instead of the current source.
inline constexpr int kSearchEverySource = 772;
inline constexpr int kSearchFrame = 101;
inline constexpr int kSearchRule = 102;
inline constexpr int kSearchDivider = 105;
inline constexpr int kSearchPicture = 540;

namespace tpl_detail {
inline constexpr std::uint32_t kSearchComboStyles = style::kPixels | style::kSorted;
}

inline constexpr std::array kSearchControls{
    ControlRow{kSearchFrame, ControlKind::Shade, "", {4, 4, 232, 104}},
    ControlRow{0, ControlKind::Static, "From User", {32, 9, 100, 8}},
    ControlRow{kSearchFromOn, ControlKind::CheckBox, "", {158, 18, 10, 10}},
    ControlRow{0, ControlKind::Static, "To User", {32, 31, 100, 8}},
    ControlRow{kSearchToOn, ControlKind::CheckBox, "", {158, 40, 10, 10}},
    ControlRow{0, ControlKind::Static, "Subject", {32, 55, 100, 8}},
    ControlRow{kSearchSubjectOn, ControlKind::CheckBox, "", {158, 64, 10, 10}},
    ControlRow{0, ControlKind::Static, "Message Body", {32, 79, 100, 8}},
    ControlRow{kSearchBodyOn, ControlKind::CheckBox, "", {158, 88, 10, 10}},
    ControlRow{kSearchAll, ControlKind::CheckBox, "     Search ALL", {174, 14, 60, 10}},
    ControlRow{kSearchAnd, ControlKind::Radio, "And", {178, 34, 40, 10}},
    ControlRow{kSearchOr, ControlKind::Radio, "Or", {178, 48, 40, 10}},
    ControlRow{kSearchEverySource, ControlKind::CheckBox, "Every source", {174, 64, 62, 10}},
    ControlRow{kSearchHelp, ControlKind::PushButton, "Help", {180, 84, 44, 16}},
    ControlRow{kSearchRule, ControlKind::Shade, "", {0, 112, 240, 2}},
    ControlRow{kSearchDivider, ControlKind::Shade, "", {34, 112, 2, 28}},
    ControlRow{kSearchPicture, ControlKind::BitmapButton, "", {10, 118, 16, 17}},
    ControlRow{kIdOk, ControlKind::BitmapButton, "OK", {130, 118, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::BitmapButton, "Cancel", {182, 118, 44, 18}},
    // The four drop-downs, made with the dialog at pixel places; the height takes in the
    // dropped part.
    ControlRow{kSearchFrom, ControlKind::Combo, "", {64, 34, 238, 250}, tpl_detail::kSearchComboStyles},
    ControlRow{kSearchTo, ControlKind::Combo, "", {64, 78, 238, 250}, tpl_detail::kSearchComboStyles},
    ControlRow{kSearchSubject, ControlKind::Combo, "", {64, 126, 238, 250}, tpl_detail::kSearchComboStyles},
    ControlRow{kSearchBody, ControlKind::Combo, "", {64, 174, 238, 250}, tpl_detail::kSearchComboStyles},
};
inline constexpr DialogTemplate kSearch{"SEARCH", "Search Query", {20, 20, 240, 142}, kSearchControls};

// ---- "RESULTS": the results -------------------------------------------------
inline constexpr int kResultsList = 101;
inline constexpr int kResultsView = 103;
inline constexpr int kResultsRule = 104;
inline constexpr int kResultsDivider = 105;
inline constexpr int kResultsPicture = 530;
// Our own: how many messages were found.
inline constexpr int kResultsCount = 106;
inline constexpr std::array kResultsControls{
    ControlRow{kResultsCount, ControlKind::Static, "", {16, 3, 170, 8}},
    ControlRow{kResultsRule, ControlKind::Shade, "", {0, 102, 200, 2}},
    ControlRow{kResultsDivider, ControlKind::Shade, "", {34, 102, 2, 28}},
    ControlRow{kResultsPicture, ControlKind::BitmapButton, "", {10, 108, 16, 17}},
    ControlRow{kResultsView, ControlKind::PushButton, "View", {48, 108, 44, 18}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {98, 108, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {148, 108, 44, 18}},
    // The list of results, made with the dialog at its pixel place.
    ControlRow{kResultsList,
               ControlKind::ListBox,
               "",
               {32, 24, 334, 164},
               style::kPixels | style::kBorder | style::kVScroll | style::kNotify},
};
inline constexpr DialogTemplate kResults{"RESULTS", "Search Results", {20, 20, 200, 130}, kResultsControls};

// ---- "THREAD": a thread (our own) --------------------------------------------
inline constexpr int kThreadList = 101;
inline constexpr int kThreadRule = 104;
inline constexpr int kThreadPicture = 530;
inline constexpr std::array kThreadControls{
    ControlRow{kThreadRule, ControlKind::Shade, "", {0, 102, 200, 2}},
    ControlRow{kThreadPicture, ControlKind::BitmapButton, "", {10, 108, 16, 17}},
    ControlRow{kIdOk, ControlKind::PushButton, "OK", {98, 108, 44, 18}, style::kDefault},
    ControlRow{kIdCancel, ControlKind::PushButton, "Cancel", {148, 108, 44, 18}},
    // The messages of the thread, each under the one it answers and indented.
    ControlRow{kThreadList,
               ControlKind::ListBox,
               "",
               {16, 12, 368, 176},
               style::kPixels | style::kBorder | style::kVScroll | style::kNotify},
};
inline constexpr DialogTemplate kThread{"THREAD", "Thread", {20, 20, 200, 130}, kThreadControls};

inline constexpr std::array kSearchTemplates{&kSearch, &kResults, &kThread};

}  // namespace resources
