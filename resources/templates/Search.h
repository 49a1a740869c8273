// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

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
// Each check box has the id of its drop-down plus 4: 763 and 767 for From, up to 766 and 770 for
// the body. Keep the two runs in the same order.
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

// Captions and check boxes are in units, the drop-downs in pixels. The From drop-down at pixel 34
// is at 17 units, between its caption at 9 and its check box at 18; its right edge, pixel 302, is
// at 151 units, short of the box at 158. A field moved by 1 unit needs its drop-down moved by 2.
// The last drop-down reaches 174 + 250 = 424, past the dialog's 284 pixels, because the height
// counts the list that opens and not what shows when it is closed.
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
// The list has no kSorted, so results stay in the order they are added, and a selected position
// can be matched to the result added there. In units it starts at 12, just below the count line,
// which ends at 11, and it ends at 94, above the rule at 102. View has an id of its own beside OK,
// so the two can be handled differently.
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
// 101, 104 and 530 name the list, the rule and the picture in the results dialog too; code shared
// by both still has to know which dialog it serves.
inline constexpr int kThreadRule = 104;
inline constexpr int kThreadPicture = 530;
// The order of the lines carries the meaning here, as an answer belongs to the message above it.
// The list therefore must not get kSorted, which would order the lines by text and part answers
// from their messages.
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

// ---- "FINDBASE": Find in Base (our own) --------------------------------------
inline constexpr int kFindWords = 101;
inline constexpr int kFindFrom = 102;
inline constexpr int kFindTo = 103;
inline constexpr int kFindSubject = 104;
inline constexpr int kFindBoard = 105;
inline constexpr int kFindConference = 106;
inline constexpr int kFindSince = 107;
inline constexpr int kFindUntil = 108;
// This button, and not the one with kIdOk, carries kDefault below, so the default action is to
// search; opening a hit is a separate button.
inline constexpr int kFindGo = 109;
inline constexpr int kFindStatus = 110;
inline constexpr int kFindHits = 111;
inline constexpr int kFindHelp = 112;
inline constexpr int kFindRule = 113;
namespace tpl_detail {
// Note the order of the parameters: y comes before x, the reverse of the box. findLabel(22, 146,
// "To") gives the box {146, 24, 40, 8}. The 2 added to y centres a label 8 high on an edit 12
// high, so a label and its edit are given the same y.
constexpr ControlRow findLabel(int y, int x, std::string_view text) {
    return {0, ControlKind::Static, text, {x, y + 2, 40, 8}};
}
// Here too y comes before x: findEdit(kFindTo, 22, 168, 70, 80) gives the box {168, 22, 70, 12}
// and a text limit of 80. The last two numbers are both plain ints, so a swapped width and limit
// would compile without a word.
constexpr ControlRow findEdit(int id, int y, int x, int width, int limit) {
    return {id, ControlKind::Edit, "", {x, y, width, 12}, style::kBorder, limit};
}
}  // namespace tpl_detail
// The limits fit what is typed: 10 for the dates is the length of YYYY-MM-DD, and 5 for the
// conference allows numbers up to 99999. A limit checks only length, so the text still has to be
// parsed. The list of hits is in pixels, 196 to 396, or 98 to 198 units: it starts below the
// status line, which ends at 95, and ends where the rule begins. It has no kSorted, since sorting
// by text would undo the date order and part a hit from the line under it.
inline constexpr std::array kFindControls{
    tpl_detail::findLabel(6, 6, "Words"),
    tpl_detail::findEdit(kFindWords, 6, 48, 190, 255),
    ControlRow{kFindGo, ControlKind::PushButton, "Find", {246, 5, 48, 14}, style::kDefault},
    tpl_detail::findLabel(22, 6, "From"),
    tpl_detail::findEdit(kFindFrom, 22, 48, 90, 80),
    tpl_detail::findLabel(22, 146, "To"),
    tpl_detail::findEdit(kFindTo, 22, 168, 70, 80),
    ControlRow{kFindHelp, ControlKind::PushButton, "Help", {246, 21, 48, 14}},
    tpl_detail::findLabel(38, 6, "Subject"),
    tpl_detail::findEdit(kFindSubject, 38, 48, 190, 80),
    tpl_detail::findLabel(54, 6, "Board"),
    ControlRow{kFindBoard, ControlKind::DropList, "", {48, 54, 90, 80}},
    tpl_detail::findLabel(54, 146, "Conf."),
    tpl_detail::findEdit(kFindConference, 54, 176, 30, 5),
    tpl_detail::findLabel(70, 6, "Since"),
    tpl_detail::findEdit(kFindSince, 70, 48, 56, 10),
    tpl_detail::findLabel(70, 112, "Until"),
    tpl_detail::findEdit(kFindUntil, 70, 136, 56, 10),
    ControlRow{0, ControlKind::Static, "(YYYY-MM-DD)", {198, 72, 60, 8}},
    ControlRow{kFindStatus, ControlKind::Static, "", {6, 87, 288, 8}},
    // The messages found, newest first; the line under one is where its words stand.
    ControlRow{kFindHits,
               ControlKind::ListBox,
               "",
               {12, 196, 576, 200},
               style::kPixels | style::kBorder | style::kVScroll | style::kNotify},
    ControlRow{kFindRule, ControlKind::Shade, "", {0, 198, 300, 2}},
    ControlRow{kIdOk, ControlKind::PushButton, "Open", {190, 203, 48, 16}},
    ControlRow{kIdCancel, ControlKind::PushButton, "Close", {246, 203, 48, 16}},
};
inline constexpr DialogTemplate kFindInBase{"FINDBASE", "Find in Base", {20, 10, 300, 222}, kFindControls};

// All four dialogs have to stand here to be found through this array. The addresses stay valid for
// the whole program, as the templates have static storage.
inline constexpr std::array kSearchTemplates{&kSearch, &kResults, &kThread, &kFindInBase};

}  // namespace resources
