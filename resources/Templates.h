#pragma once

#include <array>
#include <string_view>

#include "resources/TemplateTypes.h"

// Dialog templates. Boxes are in dialog units unless a row says kPixels.
namespace resources {

using K = ControlKind;
namespace st = style;

// ---- Setup Paths ----------------------------------------------------------
inline constexpr int kPathFieldFirst = 601;
inline constexpr int kPathHelp = 188;
inline constexpr int kPathDefaults = 189;
inline constexpr int kPathFieldLimit = 67;

namespace tpl_detail {
constexpr ControlRow pathLabel(int row, std::string_view text) {
    return {0, K::Static, text, {10, 12 + 14 * row, 132, 9}};
}
constexpr ControlRow pathEdit(int row) {
    return {kPathFieldFirst + row, K::Edit, "", {146, 10 + 14 * row, 176, 12}, st::kBorder, kPathFieldLimit};
}
}  // namespace tpl_detail

inline constexpr std::array kSetupControls{
    ControlRow{0, K::Shade, "Paths", {4, 2, 324, 148}, st::kGroupFrame},
    tpl_detail::pathLabel(0, "Path to QWK packets"),
    tpl_detail::pathEdit(0),
    tpl_detail::pathLabel(1, "Path to REP packets"),
    tpl_detail::pathEdit(1),
    tpl_detail::pathLabel(2, "Path to WORK dir"),
    tpl_detail::pathEdit(2),
    tpl_detail::pathLabel(3, "Path to BACKUPS dir"),
    tpl_detail::pathEdit(3),
    tpl_detail::pathLabel(4, "Path to DATABASE dir"),
    tpl_detail::pathEdit(4),
    tpl_detail::pathLabel(5, "Path/Name-commands to Archive util"),
    tpl_detail::pathEdit(5),
    tpl_detail::pathLabel(6, "Path/Name-commands to UnArchive util"),
    tpl_detail::pathEdit(6),
    tpl_detail::pathLabel(7, "Path/Name-commands to TERM program"),
    tpl_detail::pathEdit(7),
    tpl_detail::pathLabel(8, "<reserved>"),
    tpl_detail::pathEdit(8),
    tpl_detail::pathLabel(9, "Path/Name to LOG file"),
    tpl_detail::pathEdit(9),
    ControlRow{0, K::Shade, "", {0, 154, 332, 2}},
    ControlRow{1, K::PushButton, "OK", {96, 160, 50, 18}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {152, 160, 50, 18}},
    ControlRow{kPathHelp, K::PushButton, "Help", {208, 160, 50, 18}},
    ControlRow{kPathDefaults, K::PushButton, "Defaults", {264, 160, 60, 18}},
};
inline constexpr DialogTemplate kSetup{"SETUP", "Setup Quorvale", {20, 20, 332, 184}, kSetupControls};

// ---- Setup Sounds ---------------------------------------------------------
inline constexpr int kSoundsHelp = 112;
inline constexpr int kSoundsDefaults = 113;
inline constexpr int kSoundsCheckFirst = 120;
inline constexpr int kSoundsEditFirst = 130;

namespace tpl_detail {
constexpr ControlRow soundCheck(int row, std::string_view text) {
    return {kSoundsCheckFirst + row, K::CheckBox, text, {12, 14 + 14 * row, 56, 10}};
}
constexpr ControlRow soundEdit(int row) {
    return {kSoundsEditFirst + row, K::Edit, "", {72, 13 + 14 * row, 110, 12}, st::kBorder, 15};
}
}  // namespace tpl_detail

inline constexpr std::array kSoundsControls{
    ControlRow{0, K::Shade, "Sounds", {4, 2, 186, 122}, st::kGroupFrame},
    tpl_detail::soundCheck(0, "Paths"),
    tpl_detail::soundEdit(0),
    tpl_detail::soundCheck(1, "System"),
    tpl_detail::soundEdit(1),
    tpl_detail::soundCheck(2, "Taglines"),
    tpl_detail::soundEdit(2),
    tpl_detail::soundCheck(3, "Twits"),
    tpl_detail::soundEdit(3),
    tpl_detail::soundCheck(4, "Spelling"),
    tpl_detail::soundEdit(4),
    tpl_detail::soundCheck(5, "Query"),
    tpl_detail::soundEdit(5),
    tpl_detail::soundCheck(6, "Info"),
    tpl_detail::soundEdit(6),
    tpl_detail::soundCheck(7, "Steal"),
    tpl_detail::soundEdit(7),
    ControlRow{0, K::Shade, "", {0, 128, 194, 2}},
    ControlRow{1, K::PushButton, "OK", {6, 134, 40, 18}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {52, 134, 40, 18}},
    ControlRow{kSoundsHelp, K::PushButton, "Help", {98, 134, 40, 18}},
    ControlRow{kSoundsDefaults, K::PushButton, "Defaults", {144, 134, 44, 18}},
};
inline constexpr DialogTemplate kSounds{"SOUNDS", "Setup Sounds", {20, 20, 194, 158}, kSoundsControls};

// ---- Loader ---------------------------------------------------------------
inline constexpr int kLoaderFrame = 101;
inline constexpr std::array kParuseControls{
    ControlRow{kLoaderFrame, K::Shade, "", {7, 8, 265, 38}},
    ControlRow{1, K::PushButton, "OK", {119, 54, 40, 18}, st::kHidden | st::kDefault},
};
inline constexpr DialogTemplate kParuse{
    "PARUSE", "Quorvale: Loading the database...and creating lists...", {40, 60, 280, 78}, kParuseControls};

// ---- Packet information -----------------------------------------------------
inline constexpr int kInfoFirstValue = 701;
namespace tpl_detail {
constexpr ControlRow infoLabel(int row, std::string_view text) {
    return {0, K::Static, text, {5, 5 + 10 * row, 66, 8}};
}
constexpr ControlRow infoValue(int row) {
    return {kInfoFirstValue + row, K::Static, "", {83, 5 + 10 * row, 66, 8}};
}
}  // namespace tpl_detail
inline constexpr std::array kInfoControls{
    ControlRow{103, K::Shade, "", {4, 3, 146, 92}},
    tpl_detail::infoLabel(0, "BBS Name"),
    tpl_detail::infoValue(0),
    tpl_detail::infoLabel(1, "Location"),
    tpl_detail::infoValue(1),
    tpl_detail::infoLabel(2, "Data Number"),
    tpl_detail::infoValue(2),
    tpl_detail::infoLabel(3, "SysOp Name"),
    tpl_detail::infoValue(3),
    tpl_detail::infoLabel(4, "Packet ID"),
    tpl_detail::infoValue(4),
    tpl_detail::infoLabel(5, "Creation"),
    tpl_detail::infoValue(5),
    tpl_detail::infoLabel(6, "User Name"),
    tpl_detail::infoValue(6),
    tpl_detail::infoLabel(7, "Messages"),
    tpl_detail::infoValue(7),
    tpl_detail::infoLabel(8, "Conferences"),
    tpl_detail::infoValue(8),
    ControlRow{101, K::Shade, "", {0, 98, 153, 2}},
    ControlRow{102, K::Shade, "", {77, 98, 6, 30}},
    ControlRow{1, K::PushButton, "OK", {99, 103, 32, 20}, st::kDefault},
    ControlRow{550, K::BitmapButton, "", {11, 105, 16, 17}},
};
inline constexpr DialogTemplate kInfo{"INFO", "Mail Packet Info", {18, 18, 153, 127}, kInfoControls};

// ---- Send Message -----------------------------------------------------------
inline constexpr int kMsgTo = 586;
inline constexpr int kMsgConf = 585;
inline constexpr int kMsgSubject = 587;
inline constexpr int kMsgPublic = 581;
inline constexpr int kMsgPrivate = 582;
inline constexpr int kMsgNext = 4;
inline constexpr int kMsgTagline = 584;
inline constexpr int kMsgTaglineText = 588;
inline constexpr std::array kMessageControls{
    ControlRow{0, K::Static, "To", {8, 8, 30, 9}},
    ControlRow{0, K::Static, "Conf", {8, 28, 30, 9}},
    ControlRow{0, K::Static, "Subject", {8, 48, 30, 9}},
    ControlRow{0, K::Shade, "Type", {142, 2, 76, 42}, st::kGroupFrame},
    ControlRow{kMsgPublic, K::Radio, "Public", {150, 14, 60, 10}},
    ControlRow{kMsgPrivate, K::Radio, "Private", {150, 28, 60, 10}},
    ControlRow{kMsgNext, K::PushButton, "Next", {150, 50, 60, 16}},
    ControlRow{kMsgTagline, K::PushButton, "Tagline", {150, 70, 60, 16}},
    ControlRow{0, K::Shade, "Tagline", {4, 92, 214, 36}, st::kGroupFrame},
    ControlRow{kMsgTaglineText, K::Static, "", {10, 104, 202, 20}},
    ControlRow{0, K::Shade, "", {0, 132, 222, 2}},
    ControlRow{540, K::BitmapButton, "", {8, 137, 16, 17}},
    ControlRow{1, K::PushButton, "OK", {122, 137, 44, 18}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {172, 137, 44, 18}},
};
inline constexpr DialogTemplate kMessage{"MESSAGE", "Send Message", {20, 20, 222, 160}, kMessageControls};

// ---- Folders ----------------------------------------------------------------
inline constexpr int kFolderList = 735;
inline constexpr int kFolderNew = 731;
inline constexpr int kFolderOpen = 734;
inline constexpr int kFolderRename = 732;
inline constexpr int kFolderDelete = 733;
inline constexpr int kFolderHelp = 730;
inline constexpr int kFolderAppend = 553;
inline constexpr std::array kDatabaseControls{
    ControlRow{11, K::Shade, "Folders", {5, 4, 116, 104}, st::kGroupFrame},
    ControlRow{kFolderNew, K::PushButton, "&New", {128, 16, 52, 16}},
    ControlRow{kFolderOpen, K::PushButton, "&Open", {128, 38, 52, 16}},
    ControlRow{kFolderRename, K::PushButton, "&Rename", {128, 60, 52, 16}},
    ControlRow{kFolderDelete, K::PushButton, "D&elete", {128, 82, 52, 16}},
    ControlRow{107, K::Shade, "", {0, 112, 188, 2}},
    ControlRow{12, K::Shade, "", {34, 112, 2, 26}},
    ControlRow{550, K::BitmapButton, "", {10, 118, 16, 17}},
    ControlRow{kFolderHelp, K::PushButton, "&Help!", {42, 118, 44, 18}},
    ControlRow{kFolderAppend, K::PushButton, "&Mess+", {90, 118, 44, 18}},
    ControlRow{1, K::PushButton, "&Done", {138, 118, 44, 18}, st::kDefault},
};
inline constexpr DialogTemplate kDatabase{
    "DATABASE", "Setup Database", {20, 20, 188, 140}, kDatabaseControls};

// ---- Search query -----------------------------------------------------------
inline constexpr int kSearchFrom = 763;
inline constexpr int kSearchTo = 764;
inline constexpr int kSearchSubject = 765;
inline constexpr int kSearchBody = 766;
inline constexpr int kSearchAll = 762;
inline constexpr int kSearchAnd = 760;
inline constexpr int kSearchOr = 761;
inline constexpr int kSearchHelp = 771;
inline constexpr std::array kSearchControls{
    ControlRow{101, K::Shade, "", {4, 4, 232, 104}},
    ControlRow{0, K::Static, "From User", {32, 9, 100, 8}},
    ControlRow{767, K::CheckBox, "", {158, 18, 10, 10}},
    ControlRow{0, K::Static, "To User", {32, 31, 100, 8}},
    ControlRow{768, K::CheckBox, "", {158, 40, 10, 10}},
    ControlRow{0, K::Static, "Subject", {32, 55, 100, 8}},
    ControlRow{769, K::CheckBox, "", {158, 64, 10, 10}},
    ControlRow{0, K::Static, "Message Body", {32, 79, 100, 8}},
    ControlRow{770, K::CheckBox, "", {158, 88, 10, 10}},
    ControlRow{kSearchAll, K::CheckBox, "     Search ALL", {174, 14, 60, 10}},
    ControlRow{kSearchAnd, K::Radio, "And", {178, 34, 40, 10}},
    ControlRow{kSearchOr, K::Radio, "Or", {178, 48, 40, 10}},
    ControlRow{kSearchHelp, K::PushButton, "Help", {180, 84, 44, 16}},
    ControlRow{102, K::Shade, "", {0, 112, 240, 2}},
    ControlRow{105, K::Shade, "", {34, 112, 2, 28}},
    ControlRow{540, K::BitmapButton, "", {10, 118, 16, 17}},
    ControlRow{1, K::BitmapButton, "OK", {130, 118, 44, 18}, st::kDefault},
    ControlRow{2, K::BitmapButton, "Cancel", {182, 118, 44, 18}},
};
inline constexpr DialogTemplate kSearch{"SEARCH", "Search Query", {20, 20, 240, 142}, kSearchControls};

// ---- Search results ---------------------------------------------------------
inline constexpr int kResultsList = 101;
inline constexpr int kResultsView = 103;
inline constexpr std::array kResultsControls{
    ControlRow{104, K::Shade, "", {0, 102, 200, 2}},
    ControlRow{105, K::Shade, "", {34, 102, 2, 28}},
    ControlRow{530, K::BitmapButton, "", {10, 108, 16, 17}},
    ControlRow{kResultsView, K::PushButton, "View", {48, 108, 44, 18}},
    ControlRow{1, K::PushButton, "OK", {98, 108, 44, 18}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {148, 108, 44, 18}},
};
inline constexpr DialogTemplate kResults{"RESULTS", "Search Results", {20, 20, 200, 130}, kResultsControls};

// ---- File and input dialogs -------------------------------------------------
inline constexpr int kFileName = 100;
inline constexpr int kFileDirText = 101;
inline constexpr int kFileList = 102;
inline constexpr int kFileDirList = 103;
inline constexpr int kFileNameLimit = 79;
inline constexpr std::array kFileControls{
    ControlRow{0, K::Static, "File &Name:", {6, 6, 90, 9}},
    ControlRow{kFileName, K::Edit, "", {6, 16, 100, 12}, st::kBorder, kFileNameLimit},
    ControlRow{0, K::Static, "Directory:", {112, 6, 40, 9}},
    ControlRow{kFileDirText, K::Static, "", {112, 16, 130, 9}},
    ControlRow{kFileList, K::ListBox, "", {6, 32, 100, 90}, st::kBorder | st::kVScroll | st::kNotify},
    ControlRow{0, K::Static, "Directories:", {112, 24, 60, 9}},
    ControlRow{kFileDirList, K::ListBox, "", {112, 32, 90, 90}, st::kBorder | st::kVScroll | st::kNotify},
    ControlRow{1, K::PushButton, "OK", {208, 32, 40, 16}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {208, 52, 40, 16}},
};
inline constexpr DialogTemplate kFileOpen{"FILEOPEN", "File Open", {30, 30, 254, 128}, kFileControls};
inline constexpr DialogTemplate kFileSave{"FILESAVE", "File Save As", {30, 30, 254, 128}, kFileControls};

inline constexpr int kInputPrompt = 100;
inline constexpr int kInputEdit = 101;
inline constexpr std::array kInputControls{
    ControlRow{kInputPrompt, K::Static, "", {6, 6, 188, 9}},
    ControlRow{kInputEdit, K::Edit, "", {6, 18, 188, 12}, st::kBorder},
    ControlRow{1, K::PushButton, "OK", {96, 36, 44, 16}, st::kDefault},
    ControlRow{2, K::PushButton, "Cancel", {148, 36, 44, 16}},
};
inline constexpr DialogTemplate kInput{"INPUT", "", {40, 40, 200, 58}, kInputControls};

}  // namespace resources

namespace resources {
// The template of that name, or nullptr.
const DialogTemplate* findTemplate(std::string_view name);
}  // namespace resources
