// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Command and control identifiers shared by the menu, the templates and the handlers.
namespace resources {

namespace cmd {
inline constexpr int kOpenQwk = 101;
inline constexpr int kImportAscii = 102;
inline constexpr int kSaveAscii = 103;
inline constexpr int kPrintBuffer = 104;
inline constexpr int kExit = 105;
// Our own: the print of Print Buffer into a PDF file.
inline constexpr int kPrintToPdf = 106;
// Our own: the message base's commands.
inline constexpr int kImportOldPackets = 107;
inline constexpr int kFindInBase = 108;
inline constexpr int kUndo = 201;
inline constexpr int kCut = 202;
inline constexpr int kCopy = 203;
inline constexpr int kPaste = 204;
inline constexpr int kSelectAll = 205;
inline constexpr int kPacketInfo = 250;
inline constexpr int kCharacterPicker = 251;
inline constexpr int kWelcome = 252;
inline constexpr int kBulletins = 253;
inline constexpr int kNewFiles = 254;
inline constexpr int kGoodbye = 255;
inline constexpr int kPersonal = 256;
inline constexpr int kAll = 257;
inline constexpr int kColorText = 258;
inline constexpr int kEditBox = 259;
inline constexpr int kOther = 260;
// Our own: the next message not read yet, the thread of the shown message, the message it answers.
inline constexpr int kNextUnread = 261;
inline constexpr int kThread = 262;
inline constexpr int kReferenced = 263;
// Our own: the kludge lines shown or hidden.
inline constexpr int kKludgeLines = 264;
inline constexpr int kSetupPaths = 301;
inline constexpr int kSetupSystem = 302;
inline constexpr int kSetupConferences = 303;
inline constexpr int kSetupDatabase = 304;
inline constexpr int kSetupSounds = 305;
inline constexpr int kSetupTaglines = 308;
inline constexpr int kSetupTwits = 309;
inline constexpr int kSetupSpelling = 310;
inline constexpr int kSetupColors = 311;
inline constexpr int kSetupNames = 312;
inline constexpr int kHelpIndex = 901;
inline constexpr int kHelpAbout = 902;
}  // namespace cmd

// Child controls of the main window.
namespace ctl {
inline constexpr int kMessageArea = 461;
inline constexpr int kNext = 501;
inline constexpr int kLast = 502;
inline constexpr int kReply = 503;
inline constexpr int kNew = 504;
inline constexpr int kSend = 505;
inline constexpr int kTrash = 506;
inline constexpr int kSave = 507;
inline constexpr int kLoad = 508;
inline constexpr int kSteal = 509;
inline constexpr int kResults = 510;
inline constexpr int kExitButton = 511;
inline constexpr int kUnk = 512;
inline constexpr int kQuery = 513;
inline constexpr int kConfDescList = 530;
inline constexpr int kConfNumList = 531;
inline constexpr int kConferenceList = 532;
inline constexpr int kFirstMessageList = 533;
inline constexpr int kMessageList = 534;
inline constexpr int kOffsetList = 535;
inline constexpr int kNamesList = 536;
inline constexpr int kSubjectsList = 537;
inline constexpr int kPersonalList = 538;
inline constexpr int kSourceList = 539;
inline constexpr int kDictionaryList = 570;
inline constexpr int kPersonalButton = 580;
inline constexpr int kAllButton = 581;
inline constexpr int kOtherButton = 582;
}  // namespace ctl

// Ids every dialog shares.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

}  // namespace resources
