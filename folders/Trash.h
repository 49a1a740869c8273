// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "folders/FolderHost.h"
#include "packet/CurrentScan.h"
#include "platform/CuePlayer.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/WindowHost.h"

namespace folders {

// Takes the message shown out of the current file: the file is written anew without it and
// scanned again, quietly, and the reader's place moves to the message that followed it (or
// to the new last one). False when there was nothing there to delete, or when the write failed:
// the user is told, and the file and the lists are as they were.
bool deleteShownMessage(const packet::CurrentSource& run, platform::Files& files, platform::Ui& ui);

// The Trash button: asks, deletes the message shown and shows the one now in its place.
void trash(const packet::CurrentSource& run, const platform::Services& services, platform::CuePlayer& cues,
           platform::WindowHost& window, FolderHost& host);

}  // namespace folders
